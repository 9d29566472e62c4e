#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Ardeno needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev           # the desktop program (Widgets, PrintSupport, Test)
  libxlsxwriter-dev                                   # workbook export
  libhpdf-dev                                         # PDF report
  libreoffice-calc-nogui                              # legacy .xls export (LibreOffice converts the workbook)
  unixodbc unixodbc-dev odbcinst libsqliteodbc sqlite3  # database writer and its default SQLite data source
  postgresql odbc-postgresql                          # database tests: a PostgreSQL server they start, psqlODBC
  libgtest-dev libgmock-dev libbenchmark-dev          # tests and benchmarks
  nlohmann-json3-dev                                  # JSON output of ardeno-cli, read back by the tests
  libudev-dev                                         # ardeno-cli watch learns of plugged-in loggers from udev
  clang libclang-rt-14-dev                            # sanitizer build and libFuzzer
  xvfb xauth                                          # running the desktop program without a display
  shared-mime-info                                    # checking the .ardx file type the desktop program installs
  fonts-liberation2                                   # "Arial"-compatible chart font
  poppler-utils python3-openpyxl python3-xlrd         # reading exported PDF and workbook files back in tests
  man-db bash-completion                              # testing the manual pages and the completion as users see them
  dpkg-dev file lintian                               # the Debian package: its dependencies, and checking it
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
