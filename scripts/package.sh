#!/usr/bin/env bash
# Builds the Debian package build/ardeno_VERSION_ARCH.deb: sets up what is missing, builds
# everything, and lets CPack collect what `cmake --install` installs under /usr.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
rm -f build/ardeno_*.deb
(cd build && cpack -G DEB)
ls build/ardeno_*.deb
