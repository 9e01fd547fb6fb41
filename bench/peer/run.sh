#!/usr/bin/env bash
# Side by side with a peer: one dense MIDI file (60 s, a hit every 31.25 ms over
# 8 notes, 2 s stereo 16-bit samples, so 64 hits overlap) rendered with the same
# samples by tbx-render and by Debian's drumgizmo command-line renderer, both to
# float WAV, run alternately; whole-process CPU time, medians and their ratio.
# A benchmark, not a test: RUNS=9 BUILD=build bench/peer/run.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
BUILD=${BUILD:-build}
RUNS=${RUNS:-7}
cd "$root"

make build BUILD="$BUILD" >/dev/null
if ! command -v drumgizmo >/dev/null; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "peer: installing drumgizmo"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends drumgizmo >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD/tbx-peer-material" "$work"
# Our sample paths go into a registry of this run only.
export XDG_DATA_HOME="$work/data" DISPLAY= WAYLAND_DISPLAY=

ours() {
    "$BUILD/tbx-render" --kit "$work/kit.txt" --midi "$work/dense.mid" -o "$work/ours.wav" --mix
}
# drumgizmo 0.9.20 places MIDI-file events at twice their time unless given speed=2;
# it writes the pair as one float WAV per channel.
peer() {
    (cd "$work" && drumgizmo -i midifile -I file=dense.mid,midimap=midimap.xml,speed=2 \
        -o wavfile -O file="$work/peer",srate=44100 drumkit.xml)
}
# User plus system seconds of a command and everything it started.
cpu_seconds() {
    local TIMEFORMAT='%3U %3S' times
    times=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk '{ printf "%.3f", $1 + $2 }' <<<"$times"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ours_times=() peer_times=()
for ((run = 1; run <= RUNS; ++run)); do
    ours_times+=("$(cpu_seconds ours)")
    peer_times+=("$(cpu_seconds peer)")
    echo "run $run: tbx-render ${ours_times[-1]} s, drumgizmo ${peer_times[-1]} s"
done
ours_median=$(median "${ours_times[@]}")
peer_median=$(median "${peer_times[@]}")
ours | sed 's/^/  /'
awk -v o="$ours_median" -v p="$peer_median" 'BEGIN {
    printf "median CPU: tbx-render %.3f s (%.0fx realtime), drumgizmo %.3f s (%.0fx realtime)\n", o, 60 / o, p, 60 / p
    printf "tbx-render needs %.3f of drumgizmo'"'"'s CPU time (goal: at most 0.333)\n", o / p
}'
