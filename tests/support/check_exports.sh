#!/usr/bin/env bash
# A plug-in binary exports exactly its entry points and nothing else, and needs no C++ runtime
# from the host unless it was built for the sanitizers.
#   check_exports.sh PLUGIN "ENTRY ..."   (the entry points in sorted order)
set -euo pipefail
plugin=$1
expected="$2 "
exported=$(nm -D --defined-only "$plugin" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$exported" != "$expected" ]; then
    echo "unexpected exports: $exported" >&2
    exit 1
fi
# Read whole before matching: grep -q stopping early would fail the pipe under pipefail.
symbols=$(nm -D "$plugin")
needed=$(readelf -d "$plugin")
if ! grep -q __asan_ <<<"$symbols" && grep -q 'libstdc++' <<<"$needed"; then
    echo "the plug-in needs the host's libstdc++" >&2
    exit 1
fi
echo "exports: $exported"
