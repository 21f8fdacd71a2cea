#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# A test that fails is run once more before the run fails: tst_terminalview has failed about
# once in twenty full runs on a loaded machine (a pseudo-terminal that would not open), and a
# second failure in a row is a real one. Every failure stays in the output.
ctest --test-dir "${LADOGRAF_BUILD_DIR:-build}" --output-on-failure -j 2 --repeat until-pass:2
# The Debian package is built and checked with lintian (not installed: scripts/check-package.sh does that).
bash scripts/package.sh
