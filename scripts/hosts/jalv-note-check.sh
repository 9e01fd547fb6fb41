#!/usr/bin/env bash
# Does the LV2 plug-in play a note in jalv? A private JACK server with the dummy driver, jalv
# with the plug-in loaded from a saved state that holds the demo kit by path (written by
# tbx-lv2-state), jack_midiseq playing the kick's note into it, and jack_rec recording its
# master pair. Passes (exit 0) when the recording sounds; 1 otherwise.
#
# Usage: scripts/hosts/jalv-note-check.sh [BUNDLE]   (default build/tamborix.lv2)
# Run by hand, not by CI. Everything happens in a temporary folder, removed at the end unless
# KEEP=1; your own home, plug-ins and sample dictionary are not used.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
kit=$root/build/examples/demo-kit
state_tool=$root/build/tbx-lv2-state
say() { echo "jalv-note-check: $*"; }
die() { say "$*" >&2; exit 1; }

if [ ! -x "$state_tool" ] || [ ! -f "$kit/kit.txt" ] || [ ! -f "$root/build/tamborix.lv2/tamborix.so" ]; then
    say "building (make build)"
    make -C "$root" build >/dev/null
fi
bundle=$(realpath -e "${1:-$root/build/tamborix.lv2}" 2>/dev/null) || die "no bundle ${1:-}"
command -v jalv >/dev/null && command -v jackd >/dev/null ||
    "$root/scripts/install-deps.sh" <(printf 'jalv\njackd2\n')

work=$(cd "$(mktemp -d -t tamborix-jalv.XXXXXX)" && pwd -P)
pids=()
cleanup() {
    local rc=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ "${KEEP:-0}" = 1 ]; then say "kept $work"; return; fi
    rm -rf "$work"
    [ $rc -eq 0 ] || say "KEEP=1 keeps the work folder, with the logs"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
export LV2_PATH=$work/lv2 JACK_DEFAULT_SERVER=tamborix-check-$$ JACK_NO_AUDIO_RESERVATION=1
export DISPLAY='' WAYLAND_DISPLAY=''
mkdir -p "$HOME" "$LV2_PATH"
cp -r "$bundle" "$LV2_PATH/tamborix.lv2"

"$state_tool" --bundle "$LV2_PATH/tamborix.lv2" --kit "$kit/kit.txt" -o "$work/state" >/dev/null
say "state with the demo kit written"

jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
jack_lsp >/dev/null 2>&1 || { cat "$work/jackd.log" >&2; die "jackd did not start"; }

# jalv reads commands on its standard input: it gets a pipe that stays open.
mkfifo "$work/jalv.in"
sleep 600 >"$work/jalv.in" &
pids+=($!)
jalv -n tamborix -l "$work/state" urn:korvane:tamborix <"$work/jalv.in" >"$work/jalv.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do jack_lsp | grep -q '^tamborix:' && break; sleep 0.1; done
jack_lsp | grep -q '^tamborix:' || { cat "$work/jalv.log" >&2; die "jalv did not come up"; }
say "jalv runs the plug-in: $(jack_lsp | grep -c '^tamborix:') ports"
grep -q "ERROR" "$work/jalv.log" && { cat "$work/jalv.log" >&2; die "the plug-in told of an error"; }

events=$(jack_lsp | grep '^tamborix:' | grep -i -m1 'events\|midi\|control' || true)
[ -n "$events" ] || die "no MIDI input among tamborix's ports"
out_l=$(jack_lsp | grep -m1 '^tamborix:master_l') || die "no master_l port"
out_r=$(jack_lsp | grep -m1 '^tamborix:master_r') || die "no master_r port"

# The kick (note 36) at the start of every half second.
jack_midiseq seq 24000 0 36 2000 >"$work/midiseq.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do jack_lsp | grep -q '^seq:' && break; sleep 0.1; done
jack_connect seq:out "$events"
say "notes from jack_midiseq into $events"
jack_rec -f "$work/take.wav" -d 2 -b 32 "$out_l" "$out_r" >"$work/rec.log" 2>&1 ||
    { cat "$work/rec.log" >&2; die "jack_rec failed"; }

if python3 - "$work/take.wav" <<'PY'
import sys, wave, struct, array
w = wave.open(sys.argv[1])
frames = w.readframes(w.getnframes())
width = w.getsampwidth()
if width == 4:
    values = array.array('i', frames)
    scale = 2.0 ** 31
elif width == 2:
    values = array.array('h', frames)
    scale = 2.0 ** 15
else:
    values = [b - 128 for b in frames]
    scale = 128.0
peak = max(abs(v) for v in values) / scale if len(values) else 0.0
print(f"jalv-note-check: peak of the recording {peak:.3f} over {w.getnframes()} frames")
sys.exit(0 if peak > 0.05 else 1)
PY
then
    say "PASS: the note sounds through jalv"
else
    say "FAIL: the recording is silent"
    exit 1
fi
