#!/usr/bin/env bash
# CI: fuzzes the WAV reader for a bounded time (FUZZ_SECONDS, 60 by default) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer. A clang build of its own beside the
# others, so `make test` never needs clang. Findings land in build-fuzz-wav/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."

out=build-fuzz-wav
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out/corpus" "$out/findings"

echo "fuzz: building $out/fuzz/wav_fuzzer"
cmake -S . -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTBX_WERROR=ON -DTBX_FUZZ=ON -DTBX_TESTS=OFF -DTBX_BENCHMARKS=OFF \
    -DTBX_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
cmake --build "$out" -j "$(nproc)" --target wav_fuzzer >/dev/null

# New inputs go to the build folder's corpus; the seeds in the tree are only read.
# The target writes each input to a file in TMPDIR.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo "fuzz: running for ${seconds} s"
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 TMPDIR=$scratch \
"$out/fuzz/wav_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict=fuzz/wav.dict -artifact_prefix="$out/findings/" -print_final_stats=1 \
    "$out/corpus" fuzz/corpus
