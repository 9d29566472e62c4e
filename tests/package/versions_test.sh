#!/usr/bin/env bash
# Each program prints the project's version and the commit it was built from with --version, on one
# line, and needs no display for it.
# Usage: versions_test.sh VERSION COMMIT PROGRAM...
set -uo pipefail
version=$1 commit=$2
shift 2
failures=0
for program in "$@"; do
    name=$(basename "$program")
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version 2>&1)
    status=$?
    expected="$name $version (commit $commit)"
    if [[ $status -ne 0 || $output != "$expected" ]]; then
        echo "FAIL: $name --version gave status $status and '$output', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] || exit 1
echo "versions: $# programs print '$version'"
