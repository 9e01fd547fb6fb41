#!/usr/bin/env bash
# The LV2 binary exports its descriptor and nothing else, and needs no C++ runtime from the
# host unless it was built for the sanitizers.
set -euo pipefail
plugin=$1
exported=$(nm -D --defined-only "$plugin" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$exported" != "lv2_descriptor " ]; then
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
