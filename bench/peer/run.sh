#!/usr/bin/env bash
# Side by side with a peer: two MIDI files over the same samples (8 notes of 2 s
# stereo 16-bit samples, 60 s each) rendered by tbx-render and by Debian's drumgizmo
# command-line renderer, both to float WAV:
#   dense: a hit every 31.25 ms, so 64 hits overlap;
#   light: a groove of eighth notes at 120 BPM, so 8 hits overlap.
# For each material the two renderers run alternately RUNS times, pinned to one core
# (CORE); whole-process CPU time (user + system) of each run, then the medians, their
# ratio and the spread of the run-by-run ratios. A benchmark, not a test:
#   RUNS=15 CORE=3 BUILD=build bench/peer/run.sh
# TIMES=FILE also appends every run's figures to FILE, so that several sessions can be
# pooled: bench/peer/run.sh --pool FILE prints the figures of all runs in FILE.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
BUILD=${BUILD:-build}
RUNS=${RUNS:-15}
CORE=${CORE:-3}
cd "$root"

# Medians and spread of the runs read from standard input, lines of
# "MATERIAL OURS_SECONDS PEER_SECONDS".
summarise() {
    awk '
    function median(a, n,   i, j, t) {
        for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function quartile(a, n, q,   at, low) { at = 1 + (n - 1) * q; low = int(at); return low >= n ? a[n] : a[low] + (at - low) * (a[low + 1] - a[low]) }
    { n[$1]++; ours[$1, n[$1]] = $2; peer[$1, n[$1]] = $3; if (!($1 in seen)) { seen[$1] = 1; order[++materials] = $1 } }
    END {
        goal["dense"] = 0.25; goal["light"] = 0.5
        for (m = 1; m <= materials; ++m) {
            name = order[m]; k = n[name]
            for (i = 1; i <= k; ++i) { o[i] = ours[name, i]; p[i] = peer[name, i]; r[i] = ours[name, i] / peer[name, i] }
            om = median(o, k); pm = median(p, k); rm = median(r, k)
            printf "%s, %d runs each: tbx-render %.3f s (%.0fx realtime), drumgizmo %.3f s (%.0fx realtime)\n", name, k, om, 60 / om, pm, 60 / pm
            printf "  ratio of the medians %.3f; run by run %.3f median, %.3f-%.3f quartiles, %.3f-%.3f range", om / pm, rm, quartile(r, k, 0.25), quartile(r, k, 0.75), r[1], r[k]
            if (name in goal) printf " (goal: at most %.2f)", goal[name]
            printf "\n"
        }
    }'
}

if [ "${1:-}" = --pool ]; then
    summarise <"$2"
    exit 0
fi

[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target tamborix tbx-render tbx-peer-material >/dev/null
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
    taskset -c "$CORE" "$BUILD/tbx-render" --kit "$work/kit.txt" --midi "$work/$1.mid" \
        -o "$work/ours.wav" --mix
}
# drumgizmo 0.9.20 places MIDI-file events at twice their time unless given speed=2;
# it writes the pair as one float WAV per channel.
peer() {
    (cd "$work" && taskset -c "$CORE" drumgizmo -i midifile \
        -I file="$1.mid",midimap=midimap.xml,speed=2 -o wavfile -O file="$work/peer",srate=44100 \
        drumkit.xml)
}
# User plus system seconds of a command and everything it started.
cpu_seconds() {
    local TIMEFORMAT='%3U %3S' times
    times=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk '{ printf "%.3f", $1 + $2 }' <<<"$times"
}

runs=$work/runs.txt
: >"$runs"
for material in dense light; do
    ours "$material" | sed 's/^/  /'
    for ((run = 1; run <= RUNS; ++run)); do
        o=$(cpu_seconds ours "$material")
        p=$(cpu_seconds peer "$material")
        echo "$material run $run: tbx-render $o s, drumgizmo $p s"
        echo "$material $o $p" >>"$runs"
    done
done
[ -z "${TIMES:-}" ] || cat "$runs" >>"$TIMES"
summarise <"$runs"
