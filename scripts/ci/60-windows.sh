#!/usr/bin/env bash
# The Windows build: build-win/tamborix.dll and its suite, cross-built with mingw-w64 and
# run under wine in the build's own prefix (never ~/.wine), warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/../.."
make windows-test CMAKE_ARGS="-DTBX_WERROR=ON"
