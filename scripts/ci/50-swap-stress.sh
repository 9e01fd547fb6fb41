#!/usr/bin/env bash
# CI: the sample-swap and editor-threads stress tests for several seconds under
# ThreadSanitizer (a build of its own) and under AddressSanitizer (the build the
# sanitizer run made), with the shared sample blocks' tests beside them (instances made,
# loaded and closed from several threads at once), and the sample loader's tests and the LV2 face's patch properties
# (their worker and look-up threads beside run) under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${STRESS_SECONDS:-5}
tsan=build-tsan
cmake -S . -B "$tsan" -DTBX_WERROR=ON -DTBX_SANITIZE=thread -DTBX_BENCHMARKS=OFF >/dev/null
cmake --build "$tsan" -j "$(nproc)" --target swap_stress_test programs_unit_test \
    lv2_patch_test >/dev/null

# ThreadSanitizer needs the address layout it knows; newer kernels randomise more of it.
run() { setarch "$(uname -m)" -R "$@"; }
export XDG_DATA_HOME DISPLAY= WAYLAND_DISPLAY= TBX_STRESS_SECONDS=$seconds
XDG_DATA_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_DATA_HOME"' EXIT

echo "stress: ${seconds} s under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1 run "$tsan/tests/shell/swap_stress_test" --gtest_brief=1
echo "stress: the sample loader's own tests under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1 run "$tsan/tests/programs/programs_unit_test" --gtest_brief=1
echo "stress: the LV2 patch properties under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1 run "$tsan/tests/lv2/lv2_patch_test" --gtest_brief=1
if [ -x build-asan/tests/shell/swap_stress_test ]; then
    echo "stress: ${seconds} s under AddressSanitizer"
    ASAN_OPTIONS=allocator_may_return_null=1 build-asan/tests/shell/swap_stress_test --gtest_brief=1
fi
