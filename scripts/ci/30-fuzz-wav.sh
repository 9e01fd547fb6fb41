#!/usr/bin/env bash
# CI: fuzzes the WAV reader for a bounded time (FUZZ_SECONDS, 60 by default) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer. A clang build of its own, beside the
# CMake one, so `make test` never needs clang. Findings land in build-fuzz-wav/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."

out=build-fuzz-wav
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out/corpus" "$out/findings"

# The reader and the platform pieces it stands on, nothing else of the plug-in.
sources=(
    fuzz/wav_fuzzer.cpp
    samples/wav_reader.cpp
    samples/sample_slot.cpp
    samples/pcm_conversion.cpp
    platform/riff/riff_file_posix.cpp
    platform/memory/sample_memory_posix.cpp
    platform/dialogs/message_box_posix.cpp
)
echo "fuzz: building $out/wav_fuzzer"
clang++ -std=c++20 -O1 -g -Wall -Wextra -Werror -I. -pthread \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
    "${sources[@]}" -o "$out/wav_fuzzer"

# New inputs go to the build folder's corpus; the seeds in the tree are only read.
# The target writes each input to a file in TMPDIR.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo "fuzz: running for ${seconds} s"
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 TMPDIR=$scratch \
"$out/wav_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict=fuzz/wav.dict -artifact_prefix="$out/findings/" -print_final_stats=1 \
    "$out/corpus" fuzz/corpus
