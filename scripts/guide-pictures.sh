#!/bin/sh
# Takes the pictures of the user guide (data/help/images) from the real window, on the offscreen
# platform unless QT_QPA_PLATFORM says otherwise. Needs a build in build/.
set -e
cd "$(dirname "$0")/.."
cmake --build build --target shell_tests
ARDENO_GUIDE_PICTURES="$PWD/data/help/images" build/tests/shell_tests --gtest_filter='GuidePictures.*'
ls -l data/help/images
