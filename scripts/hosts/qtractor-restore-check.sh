#!/usr/bin/env bash
# Does a Tamborix session saved in Qtractor come back the same when it is opened again?
# Qtractor's GUI runs on a virtual X display with a dummy JACK server. A session of one
# MIDI track that plays the demo groove into the plug-in, set to the demo kit, is opened;
# Qtractor exports it (Track > Export Tracks > Audio, 32-bit float), saves it and quits.
# A new Qtractor process opens the saved session, exports and saves it again. Passes
# (exit 0) when both saved sessions keep the kit's 384 values and the second export
# sounds and equals the first sample for sample; otherwise prints what differs (exit 1).
#
# Qtractor starts its engine only with an ALSA sequencer. Without /dev/snd/seq the script
# loads the snd-seq-dummy kernel module where it can; where it cannot (a container), a
# small stand-in for the sequencer calls Qtractor makes, preloaded into it, answers
# instead: Qtractor plays its MIDI clips into plug-ins itself.
#
# Usage: scripts/hosts/qtractor-restore-check.sh [PLUGIN.so]   (default $BUILD/tamborix.so)
#   BUILD=DIR    build folder (default build); the plug-in and tools are built if missing
#   SEQ=standin  use the stand-in even where a sequencer could be had
#   KEEP=1       keep the temporary folder (sessions, exports, logs, screenshots)
# Run by hand, not by CI; your own Qtractor settings, plug-ins and registry are not used.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/scripts/hosts
helpers=$here/qtractor
build=$(realpath -m "${BUILD:-$root/build}")
rate=48000   # the session's rate, and the JACK server's
say() { echo "qtractor-restore-check: $*"; }
die() { say "$*" >&2; exit 1; }
# shellcheck source=shared/gui_host.sh
source "$here/shared/gui_host.sh"
case ${SEQ:-auto} in auto | standin) ;; *) die "SEQ is standin or unset, not $SEQ" ;; esac

# --- tools -----------------------------------------------------------------
mapfile -t need < <(packages_for_missing qtractor:qtractor jackd:jackd2 jack_lsp:jackd2 \
    Xvfb:xvfb xdotool:xdotool import:imagemagick cc:gcc python3:python3)
compgen -G '/usr/lib/*/libasound.so.2' >/dev/null ||
    need+=(libasound2)
install_packages "${need[@]}"

# --- the plug-in and the kit -------------------------------------------------
kit=$build/examples/demo-kit
targets=()
[ $# -gt 0 ] || [ -f "$build/tamborix.so" ] || targets+=(tamborix)
[ -x "$build/tbx-render" ] || targets+=(tbx-render)
[ -f "$kit/kit.txt" ] || targets+=(demo-kit)
if [ ${#targets[@]} -gt 0 ]; then
    say "building ${targets[*]} in $build"
    [ -f "$build/CMakeCache.txt" ] ||
        cmake -S "$root" -B "$build" -DTBX_BENCHMARKS=OFF -DTBX_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
fi
plugin=$(realpath -e "${1:-$build/tamborix.so}" 2>/dev/null) || die "no plug-in ${1:-}"
say "plug-in $plugin, host Qtractor $(dpkg-query -W -f='${Version}' qtractor 2>/dev/null)"

work=$(cd "$(mktemp -d -t tbx-qtractor.XXXXXX)" && pwd -P)
xvfb_pid='' jack_pid='' host_pid=''
cleanup() {
    local rc=$?
    stop "$host_pid"
    stop "$jack_pid" "$xvfb_pid"
    if [ "${KEEP:-0}" = 1 ]; then say "kept $work"; return; fi
    rm -rf "$work"
    [ $rc -eq 0 ] || say "KEEP=1 keeps the work folder, with the logs and screenshots"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime DISPLAY='' WAYLAND_DISPLAY='' LXVST_PATH=$work/vst VST_PATH=$work/vst
mkdir -p "$HOME" "$LXVST_PATH" "$XDG_CONFIG_HOME" "$work/session" "$work/shots"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$plugin" "$LXVST_PATH/tamborix.so"

# The kit's sample paths go into the (temporary) registry, its settings into a bank
# whose current program the session is set to.
"$build/tbx-render" --plugin "$plugin" --kit "$kit/kit.txt" --save-bank "$work/kit.fxb" >/dev/null
# The groove's length with two seconds for the sound to end (an Ardour script is made too,
# unused here).
length=$(python3 "$here/ardour/groove_player.py" "$kit/groove.mid" "$rate" "$work/unused.lua")
session=$work/session/restore-check.qtr
python3 "$helpers/session.py" write "$session" "$LXVST_PATH/tamborix.so" "$work/kit.fxb" \
    "$kit/groove.mid" "$length"

# --- display, JACK and the sequencer ------------------------------------------
start_virtual_display "$work" || die "Xvfb did not start: $(cat "$work/xvfb.log")"
# A server of our own name, so no other JACK server on the machine is used or disturbed.
JACK_DEFAULT_SERVER=tbx-qtractor-$$
export JACK_DEFAULT_SERVER
jackd -r -n "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p 1024 >"$work/jackd.log" 2>&1 &
jack_pid=$!
for _ in $(seq 100); do
    jack_lsp >/dev/null 2>&1 && break
    kill -0 "$jack_pid" 2>/dev/null || die "jackd did not start: $(cat "$work/jackd.log")"
    sleep 0.1
done
jack_lsp >/dev/null 2>&1 || die "jackd did not answer in 10 s: $(cat "$work/jackd.log")"

preload=''
if [ "${SEQ:-auto}" = auto ] && [ ! -e /dev/snd/seq ] && command -v modprobe >/dev/null; then
    modprobe snd-seq-dummy 2>"$work/modprobe.log" ||
        say "modprobe snd-seq-dummy failed: $(tr '\n' ' ' <"$work/modprobe.log")"
fi
if [ "${SEQ:-auto}" = auto ] && [ -e /dev/snd/seq ]; then
    say "ALSA sequencer: /dev/snd/seq"
else
    libasound=$(compgen -G '/usr/lib/*/libasound.so.2' | head -n 1)
    cc -shared -fPIC -O2 -Wall -Wextra -Werror -o "$work/alsa_seq_standin.so" \
        "$helpers/alsa_seq_standin.c" "$libasound" || die "could not build the sequencer stand-in"
    preload=$work/alsa_seq_standin.so
    say "ALSA sequencer: none here; Qtractor gets the stand-in ($helpers/alsa_seq_standin.c)"
fi

# --- one Qtractor run ----------------------------------------------------------
now() { date +%s.%N; }
shot() { import -window root "$work/shots/$1.png" 2>/dev/null || true; }
host_alive() { [ -n "$host_pid" ] && kill -0 "$host_pid" 2>/dev/null; }
fail() {  # MESSAGE: the run failed; a screenshot shows how the screen looked
    shot failed
    say "FAIL: $*"
    say "  the screen then: $work/shots/failed.png; Qtractor's output: $work/qtractor-$run.log (KEEP=1 keeps them)"
    exit 1
}
poll() {  # SECONDS COMMAND...: retries COMMAND every 0.1 s; Qtractor dying ends the run
    local until=$(($(date +%s) + $1))
    shift
    while ! "$@" >/dev/null 2>&1; do
        if ! host_alive; then
            local rc=0
            wait "$host_pid" || rc=$?
            host_pid=''
            fail "Qtractor died (exit code $rc)"
        fi
        [ "$(date +%s)" -lt "$until" ] || return 1
        sleep 0.1
    done
}
visible_named() { xdotool search --onlyvisible --name "$1" | head -n 1 | grep .; }
main_window() {  # Qtractor's main window on the session, named "SESSION.qtr - Qtractor"
    local w
    for w in $(xdotool search --onlyvisible --name Qtractor 2>/dev/null); do
        [[ $(xdotool getwindowname "$w") == "$session "*Qtractor ]] || continue
        echo "$w"
        return 0
    done
    return 1
}
export_dialog() { visible_named "^Export Audio Tracks"; }
no_export_dialog() { ! export_dialog; }
modified_since() { [ "$(stat -c %y "$1")" != "$2" ]; }
settled() {  # FILE: there, and of the same size for a second
    local size
    size=$(stat -c %s "$1" 2>/dev/null) && [ "$size" -gt 0 ] || return 1
    sleep 1
    [ "$(stat -c %s "$1")" = "$size" ]
}
# The other windows Qtractor shows (a message box, a question), by name.
dialogs() {
    local w
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        [ "$w" != "$1" ] || continue
        echo "\"$(xdotool getwindowname "$w")\""
    done | tr '\n' ' '
}
no_box() { [ -z "$(dialogs "$1")" ]; }
answer_boxes() {  # MAIN: Return into each window but MAIN, until none is left (10 s)
    local w
    for _ in 1 2 3; do
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            [ "$w" != "$1" ] || continue
            xdotool windowfocus --sync "$w" 2>/dev/null || true
            xdotool key --window "$w" Return 2>/dev/null || true
        done
        poll 3 no_box "$1" && return 0
    done
    return 1
}
keys() {  # WINDOW KEY...: one key after another into the window, as a user types them
    local window=$1 key
    shift
    for key in "$@"; do
        xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool key "$key"
        sleep 0.4
    done
}

session_run() {  # NAME EXPORT.wav: open the session, export, save, quit
    run=$1
    local out=$2 main dialog before t0 rc
    say "Qtractor ($run): opening $session"
    t0=$(now)
    env ${preload:+LD_PRELOAD="$preload"} qtractor "$session" >"$work/qtractor-$run.log" 2>&1 &
    host_pid=$!
    poll 60 main_window || fail "no Qtractor window on the session after 60 s; it shows $(dialogs none)"
    main=$(main_window)
    sleep 2   # the engine started, the plug-in restored
    # A box shown now (the plug-in's, about samples it could not load, or Qtractor's) is a
    # fault; it is answered so the run goes on and the values can be read.
    local others
    others=$(dialogs "$main")
    if [ -n "$others" ]; then
        shot "box-$run"
        say "  a box is shown: $others (screenshot $work/shots/box-$run.png)"
        boxes+=("$run: $others")
        answer_boxes "$main" || fail "the box does not go away: $(dialogs "$main")"
    fi
    say "  up after $(awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }') s"

    # Track > Export Tracks > Audio: its dialog names a file; 32-bit float; the Master bus.
    keys "$main" alt+t x a
    poll 10 export_dialog || fail "no export dialog after Track > Export Tracks > Audio"
    dialog=$(export_dialog)
    xdotool key ctrl+a type "$out"
    # The sample format box (Qtractor keeps the last one chosen): its list, from the top
    # to its first "Float" entry.
    xdotool mousemove --window "$dialog" 174 93 click 1
    sleep 0.5
    xdotool key Home
    xdotool type F
    xdotool key Return
    sleep 0.3
    xdotool mousemove --window "$dialog" 265 147 click 1   # Master in the outputs' list
    sleep 0.3
    shot "export-$run"
    xdotool key Return
    poll 120 no_export_dialog || fail "the export dialog is still open 120 s after OK"
    poll 120 settled "$out" || fail "no export written to $out"
    say "  exported $(basename "$out") ($(stat -c %s "$out") bytes)"

    before=$(stat -c %y "$session")
    keys "$main" ctrl+s
    poll 20 modified_since "$session" "$before" || fail "the session was not saved 20 s after Ctrl+S"
    say "  saved"
    keys "$main" alt+f x   # File > Exit
    t0=$(date +%s)
    while host_alive; do
        [ $(($(date +%s) - t0)) -lt 60 ] || fail "Qtractor still runs 60 s after File > Exit; it shows $(dialogs none)"
        sleep 0.2
    done
    rc=0
    wait "$host_pid" || rc=$?
    host_pid=''
    [ $rc -eq 0 ] || say "  note: Qtractor ended with exit code $rc"
    say "  quit"
}

boxes=()
session_run first "$work/first.wav"
cp "$session" "$work/saved-first.qtr"
session_run reopened "$work/reopened.wav"
cp "$session" "$work/saved-reopened.qtr"

ok=1
say "the plug-in's values in the saved sessions:"
python3 "$helpers/session.py" compare "$work/kit.fxb" "$work/saved-first.qtr" \
    "$work/saved-reopened.qtr" | sed 's/^/  /' || ok=0
say "the exports:"
python3 "$here/shared/wavcmp.py" "$work/first.wav" "$work/reopened.wav" | sed 's/^/  /' || ok=0
if [ ${#boxes[@]} -gt 0 ]; then
    ok=0
    say "boxes were shown on opening:"
    printf '  %s\n' "${boxes[@]}"
fi
if [ $ok = 1 ]; then
    say "PASS: the reopened session keeps the kit's values and sounds as it did when it was saved"
else
    say "FAIL (see above)"
    exit 1
fi
