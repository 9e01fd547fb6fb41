#!/usr/bin/env bash
# Does the Tamborix editor open in Ardour's own window, at its size, and close and
# open again, as a user works it? Ardour's GUI runs on a virtual X display with a
# window manager and the Dummy audio back end, on a session with a MIDI track that
# holds Tamborix set to the demo kit. In the mixer the script double-clicks the
# plug-in's entry, checks Ardour's window holds a 630 x 300 child showing the same
# picture tbx-snapshot draws offscreen, closes it with Alt+F4, checks it is gone,
# and opens it again; in the last one it clicks a channel's lamp, which must
# change.
# Then it works the editor as a user does, with the pointer and the keys: it picks
# the empty channel 19, loads a WAV file onto it through the load button and the
# desktop's file chooser (zenity), sets mute group m2, output 3/4, the fader to
# -12 dB, pan, and the forward root note C3 on the popup keyboard, turns on the
# keyboard button of Ardour's plug-in window and renames the channel in its name
# field. After every step the window must show what tbx-snapshot draws of that
# state. It saves the session with Ctrl+S and quits Ardour with the window open.
# Last it checks what the host kept: the channel's values in the saved session
# file (and that the kept sample and label ids stand for the file and the name in
# the sample registry), and an export of the saved session by headless Ardour, a
# note 60 played into the plug-in with its outputs 5/6 (the pair 3/4 of the
# editor's sub pairs) on the track's outputs: silent before the note, heard from it.
# Passes (exit 0) when every step does; otherwise names the failed step (exit 1).
#
# Usage: scripts/hosts/ardour-editor-check.sh [PLUGIN.so]   (default $BUILD/tamborix.so)
#   BUILD=DIR    build folder (default build); the plug-in and tools are built if missing
#   OPENS=N      how many times the editor is opened (default 3)
#   CLOSE=hide   keep Ardour's default of only hiding a closed plug-in window, instead
#                of destroying it (which makes Ardour close the plug-in's editor)
#   WORK=0       only open, close and click: no work on a channel, no save, no export
#   KEEP=1       keep the temporary folder (Ardour's log, the session, its settings)
# Screenshots go to $SHOTS (default /tmp/ardour-editor). Run by hand, not by CI;
# your own Ardour settings, plug-ins and registry are not used.
set -euo pipefail
started=$(date +%s)
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/scripts/hosts
build=$(realpath -m "${BUILD:-$root/build}")
shots=${SHOTS:-/tmp/ardour-editor}
opens=${OPENS:-3}
close_mode=${CLOSE:-destroy}
work_mode=${WORK:-1}
tries=3           # Ardour 7.3 aborts now and then tearing down: a GUI run that dies at quit is retried
width=630 height=300
session_name=editor-check
say() { echo "ardour-editor-check: $*"; }
# Lines of Ardour's log that may concern the plug-in or its window.
about_plugin() { grep -E 'Tamborix|VST|[Xx] ?[Ee]rror|Bad(Window|Drawable|Match|Access|Value)|FATAL|CRITICAL|[Aa]bort|Segmentation|[Aa]ssert' "$1"; }
die() { say "$*" >&2; exit 1; }
# shellcheck source=ardour/common.sh
source "$here/ardour/common.sh"
# shellcheck source=shared/gui_host.sh
source "$here/shared/gui_host.sh"
case $close_mode in destroy | hide) ;; *) die "CLOSE is destroy or hide, not $close_mode" ;; esac
[[ $opens =~ ^[1-9][0-9]*$ ]] || die "OPENS is a count, not $opens"
case $work_mode in 0 | 1) ;; *) die "WORK is 0 or 1, not $work_mode" ;; esac

# --- tools -----------------------------------------------------------------
mapfile -t need < <(packages_for_missing Xvfb:xvfb openbox:openbox xdotool:xdotool \
    xwininfo:x11-utils import:imagemagick compare:imagemagick ss:iproute2 python3:python3)
# The file chooser the plug-in runs, found only in these folders.
[ "$work_mode" = 0 ] || [ -x /usr/local/bin/zenity ] || [ -x /usr/bin/zenity ] ||
    [ -x /bin/zenity ] || need+=(zenity)
compgen -G '/usr/bin/ardour[0-9]*-lua' >/dev/null && [ -x /usr/bin/ardour ] || need+=(ardour)
install_packages "${need[@]}"
lua=$(compgen -G '/usr/bin/ardour[0-9]*-lua' | sort -V | tail -n 1)
major=$(basename "$lua" -lua | tr -dc 0-9)
ardour=ardour$major   # names Ardour's folders

# --- the plug-in and the kit -------------------------------------------------
kit=$build/examples/demo-kit
targets=()
[ $# -gt 0 ] || [ -f "$build/tamborix.so" ] || targets+=(tamborix)
[ -x "$build/tbx-render" ] || targets+=(tbx-render)
[ -x "$build/tbx-snapshot" ] || targets+=(tbx-snapshot)
[ -f "$kit/kit.txt" ] || targets+=(demo-kit)
if [ ${#targets[@]} -gt 0 ]; then
    say "building ${targets[*]} in $build"
    [ -f "$build/CMakeCache.txt" ] ||
        cmake -S "$root" -B "$build" -DTBX_BENCHMARKS=OFF -DTBX_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
fi
plugin=$(realpath -e "${1:-$build/tamborix.so}" 2>/dev/null) || die "no plug-in ${1:-}"
say "plug-in $plugin, host $("$lua" --version 2>/dev/null | head -n 1 || basename "$lua")"

work=$(cd "$(mktemp -d -t tbx-ardour-editor.XXXXXX)" && pwd -P)
xvfb_pid='' wm_pid='' gui_pid=''
cleanup() {
    local rc=$?
    stop "$gui_pid"
    stop "$wm_pid" "$xvfb_pid"
    if [ "${KEEP:-0}" = 1 ]; then say "kept $work"; return; fi
    rm -rf "$work"
    [ $rc -eq 0 ] || say "KEEP=1 keeps the work folder, with Ardour's log"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export DISPLAY='' WAYLAND_DISPLAY='' LXVST_PATH=$work/vst VST_PATH=$work/vst
config=$XDG_CONFIG_HOME/$ardour
mkdir -p "$HOME" "$LXVST_PATH" "$config/presets" "$shots"
rm -f "$shots"/{editor,closed,window,work}-*.png "$shots/failed.png"

# The kit's sample paths go into the (temporary) registry, its settings into a
# user preset the session takes them from.
"$build/tbx-render" --plugin "$plugin" --kit "$kit/kit.txt" --save-bank "$work/kit.fxb" >/dev/null
python3 "$here/ardour/bank_preset.py" "$work/kit.fxb" "$config/presets" demo-kit
# What the window must show: the same kit drawn offscreen, channel 1 selected.
"$build/tbx-snapshot" --bank "$work/kit.fxb" --select 1 -o "$work/expected.png" >/dev/null

# --- the work on a channel -------------------------------------------------------
# What the user does to channel 19, empty in the demo kit, and how the window must
# look after each step: the kit with a kit line for the channel that grows step by
# step, drawn offscreen. The pictures come from a copy of the registry, so the
# host's registry holds only what the plug-in stores in it.
work_channel=19
sample=$work/samples/cowbell2.wav   # the chooser's folder holds just this file
sample_name=cowbell2                # the file's name, given to a channel without one
new_name=agogo                      # typed into the name field
fader_drag=40                       # pixels down from the top (0 dB), ~ -12 dB
pan_drag=9                          # pixels right from the centre: a quarter of the way
note=60                             # C3, the first key of the keyboard's lower row
note_at=2                           # seconds into the export where the note plays
registry=$XDG_DATA_HOME/tamborix/registry.sqlite3
if [ "$work_mode" = 1 ]; then
    mkdir -p "$work/samples" "$work/expect-data/tamborix" "$work/expect"
    cp "$kit/cowbell.wav" "$sample"
    python3 -c 'import sqlite3, sys; sqlite3.connect(sys.argv[1]).backup(sqlite3.connect(sys.argv[2]))' \
        "$registry" "$work/expect-data/tamborix/registry.sqlite3"
    # The slider sets its value in steps of its travel (108 and 36 pixels), in float,
    # and the volume is the cube of the fader's value.
    volume=$(python3 -c 'import struct, sys
f = lambda x: struct.unpack("f", struct.pack("f", x))[0]
print("%.9g" % f(f(1 - int(sys.argv[1]) / 108) ** 3))' "$fader_drag")
    pan=$(python3 -c 'import sys; print("%.9g" % (0.5 - int(sys.argv[1]) / 36))' "$pan_drag")
    expect() {  # NAME KIT_LINE [SNAPSHOT_OPTION...]: $work/expect/NAME.png, the strip on the channel
        local name=$1 line=$2 bank=$work/kit.fxb
        shift 2
        if [ -n "$line" ]; then
            printf '%s\n' "$line" >"$work/expect/$name.txt"
            bank=$work/expect/$name.fxb
            XDG_DATA_HOME=$work/expect-data "$build/tbx-render" --plugin "$plugin" --bank "$work/kit.fxb" \
                --kit "$work/expect/$name.txt" --save-bank "$bank" >/dev/null
        fi
        XDG_DATA_HOME=$work/expect-data "$build/tbx-snapshot" --bank "$bank" --select $work_channel "$@" \
            -o "$work/expect/$name.png" >/dev/null
    }
    line="$work_channel \"$sample\""
    expect select ''
    expect load "$line"
    expect mute "${line} mute=2"
    expect output "${line} mute=2 out=2"
    expect fader "${line} mute=2 out=2 volume=$volume"
    expect pan "${line} mute=2 out=2 volume=$volume pan=$pan"
    expect keyboard "${line} mute=2 out=2 volume=$volume pan=$pan" --popup fwd
    expect note "${line} mute=2 out=2 volume=$volume pan=$pan fwd=$note"
    expect name "${line} mute=2 out=2 volume=$volume pan=$pan fwd=$note label=$new_name"
fi

scan_into_cache "$plugin" "$LXVST_PATH"

say "creating the session (headless Ardour)"
fresh_session() { rm -rf "$work/session"; }
rc=0
run_session "$work/session.log" fresh_session -- \
    timeout 120 "$lua" "$here/ardour-editor-session.lua" "$work/session" "$session_name" demo-kit ||
    rc=$?
if [ $rc -ne 0 ] || [ ! -f "$work/session/$session_name.ardour" ]; then
    cat "$work/session.log" >&2
    die "could not create the session (exit code $rc)"
fi
sed -n 's/^@ /  /p' "$work/session.log"
cp -a "$work/session" "$work/session.made"

# --- Ardour's settings ---------------------------------------------------------
# Written afresh for every run: Ardour keeps its windows' state in them at quit.
settings() {
    rm -rf "$config"/{config,ui_config,instant.xml}
    touch "$config/.a$major"   # not a first start: no welcome wizard
    # The Dummy back end, hidden in the GUI by default, started without asking.
    cat >"$config/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="discover-plugins-on-start" value="0"/>
    <Option name="plugin-path-lxvst" value="$LXVST_PATH"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML
    # "Closing a plug-in GUI window" destroys it (Ardour then closes the plug-in's
    # editor) unless CLOSE=hide; no scan window.
    local behaviour=PluginGUIDestroyVST
    [ "$close_mode" = hide ] && behaviour=PluginGUIHide
    cat >"$config/ui_config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <UI>
    <Option name="plugin-gui-behavior" value="$behaviour"/>
    <Option name="show-plugin-scan-window" value="0"/>
  </UI>
</Ardour>
XML
    # The main window at a known place and size.
    cat >"$config/instant.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <Main x="0" y="0" w="1400" h="900"/>
</instant>
XML
}

# --- helpers for one run -------------------------------------------------------
step=''
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
fail() {  # MESSAGE: the current step failed; a screenshot shows how the screen looked
    import -window root "$shots/failed.png" 2>/dev/null || true
    say "FAIL at step \"$step\": $*"
    [ -f "$shots/failed.png" ] && say "  the screen then: $shots/failed.png"
    say "  Ardour's log: $work/gui.log (KEEP=1 keeps it)"
    about_plugin "$work/gui.log" 2>/dev/null | sed 's/^/  log: /' | tail -n 20 >&2 || true
    exit 1
}
begin() { step=$1; }
gui_alive() { [ -n "$gui_pid" ] && kill -0 "$gui_pid" 2>/dev/null; }
crashed() {  # Ardour died while the plug-in's window was being worked: no retry for that
    local rc=0
    wait "$gui_pid" || rc=$?
    gui_pid=''
    fail "Ardour died (exit code $rc)"
}
poll() {  # SECONDS COMMAND...: retries COMMAND every 0.1 s; Ardour dying ends the run
    local until=$(($(date +%s) + $1))
    shift
    while ! "$@" >/dev/null 2>&1; do
        gui_alive || crashed
        [ "$(date +%s)" -lt "$until" ] || return 1
        sleep 0.1
    done
}
visible_named() { xdotool search --onlyvisible --name "$1" | head -n 1 | grep .; }
x_clients() { ss -xp 2>/dev/null | grep -c "\"Xvfb\",pid=$xvfb_pid," || true; }
# The plug-in's window: a child of exactly its size somewhere under Ardour's window.
child_of() { xwininfo -id "$1" -tree | awk -v s="${width}x${height}+" 'index($0, s) { print $1; exit }' | grep .; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
gone_or_hidden() { ! viewable "$1"; }
plugin_window() { visible_named "^Drums: Tamborix"; }
no_plugin_window() { ! plugin_window; }

dialogs() {  # MAIN: the names of the other visible windows of some size
    local w geometry wide high
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        [ "$w" != "$1" ] || continue
        geometry=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w + 0, h + 0 }')
        read -r wide high <<<"$geometry"
        if [ "$wide" -lt 50 ] || [ "$high" -lt 50 ]; then continue; fi
        echo "\"$(xdotool getwindowname "$w")\" (${wide}x$high)"
    done | tr '\n' ' '
}

find_entry() {  # sets entry_x entry_y from a screenshot of the mixer
    import -window root "$work/mixer.png" && convert "$work/mixer.png" "$work/mixer.ppm" || return 1
    local xy
    xy=$(python3 "$here/ardour-editor-entry.py" "$work/mixer.ppm") || return 1
    read -r entry_x entry_y <<<"$xy"
}

open_editor() {  # N: double-click the entry, find the window, check it, screenshot it
    local n=$1 clicked top child size shown diff
    begin "open the editor ($n)"
    poll 20 find_entry || fail "no Tamborix entry in the mixer strip"
    clicked=$(now)
    xdotool mousemove "$entry_x" "$entry_y" click --repeat 2 --delay 80 1
    poll 20 plugin_window || fail "no Tamborix window 20 s after a double-click on its entry at $entry_x,$entry_y"
    top=$(plugin_window)
    poll 10 child_of "$top" || fail "Ardour's Tamborix window holds no ${width}x${height} window: $(xwininfo -id "$top" -tree | grep -E '^ +0x' | sed 's/^ */[/;s/$/]/' | tr -d '\n')"
    child=$(child_of "$top")
    poll 10 viewable "$child" || fail "the ${width}x${height} window $child is not shown"
    shown=$(since "$clicked")
    xdotool mousemove 1590 990   # off the window, so no pointer or tooltip sits on it
    sleep 1                       # a few idle calls: the whole picture drawn
    viewable "$child" || fail "the window went away again"
    size=$(xwininfo -id "$top" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    import -window root "$shots/editor-$n.png"
    import -window "$child" "$work/window-$n.png"
    # Exact on a 24-bit display; a tolerance only for rounding in other set-ups.
    diff=$(compare -metric AE -fuzz 2% "$work/expected.png" "$work/window-$n.png" "$work/diff-$n.png" 2>&1 || true)
    say "  open $n: window $child ${width}x${height} in Ardour's $(printf 0x%x "$top") ($size), shown $shown s after the double-click; X connections +$(($(x_clients) - clients_before))"
    if [ "$diff" != 0 ]; then
        cp "$work/window-$n.png" "$shots/window-$n.png"
        cp "$work/diff-$n.png" "$shots/window-$n-diff.png"
        fail "the window does not show the editor's picture: $diff pixels differ from tbx-snapshot ($shots/window-$n.png, $shots/window-$n-diff.png)"
    fi
    open_top=$top open_child=$child
}

close_editor() {  # N: close the window as a user does, check it is gone
    local n=$1 pressed gone
    begin "close the editor ($n)"
    xdotool windowactivate --sync "$open_top" 2>/dev/null || xdotool windowfocus --sync "$open_top"
    pressed=$(now)
    xdotool key alt+F4
    poll 10 no_plugin_window || fail "Ardour's Tamborix window is still shown 10 s after Alt+F4"
    poll 10 gone_or_hidden "$open_child" || fail "the editor's window $open_child is still shown"
    gone=$(since "$pressed")
    if [ "$close_mode" = destroy ]; then
        # Ardour closed the editor: the plug-in's own X connection must be closed too.
        sleep 0.5
        [ "$(x_clients)" = "$clients_before" ] ||
            fail "$(($(x_clients) - clients_before)) X connection(s) more than before the editor opened"
        say "  close $n: window gone $gone s after Alt+F4, the plug-in's X connection closed"
    else
        xwininfo -id "$open_child" >/dev/null 2>&1 || fail "the hidden editor's window $open_child was destroyed"
        say "  close $n: window hidden $gone s after Alt+F4"
    fi
    sleep 0.5
    import -window root "$shots/closed-$n.png"
}

click_lamp() {  # a press in the window reaches the editor: channel 5's lamp changes
    local lamp=28x20+264+10   # the lamp's rectangle in the window
    begin "click into the editor"
    local x y
    read -r x y < <(xwininfo -id "$open_child" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
    xdotool mousemove $((x + 278)) $((y + 20)) click 1
    xdotool mousemove 1590 990
    sleep 0.5
    import -window "$open_child" "$work/clicked.png"
    local changed
    convert "$work/window-$opens.png" -crop "$lamp" +repage "$work/lamp-before.png"
    convert "$work/clicked.png" -crop "$lamp" +repage "$work/lamp-after.png"
    changed=$(compare -metric AE -fuzz 2% "$work/lamp-before.png" "$work/lamp-after.png" null: 2>&1 || true)
    [ "$changed" != 0 ] || fail "a click on channel 5's lamp changed nothing in the window"
    import -window root "$shots/editor-clicked.png"
    say "  click on channel 5's lamp: $changed of its 560 pixels changed"
}

# --- working the editor as a user does -------------------------------------------
# Places are window pixels of the editor (its controls' rectangles), turned into
# screen positions from where its window is.
origin() {  # sets ox oy: the editor window's top left corner on the screen
    read -r ox oy < <(xwininfo -id "$open_child" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
}
at() { xdotool mousemove $((ox + $1)) $((oy + $2)); }
click_at() { at "$1" "$2" && xdotool click 1 && away; }
away() { xdotool mousemove 1590 990; }   # no pointer on what is compared
drag_at() {  # X Y DX DY: press there, move by DX DY in steps as a hand does, release
    local x=$1 y=$2 dx=$3 dy=$4 i steps=8
    at "$x" "$y"
    xdotool mousedown 1
    for i in $(seq 1 $steps); do
        at $((x + dx * i / steps)) $((y + dy * i / steps))
        sleep 0.03
    done
    sleep 0.1
    xdotool mouseup 1
    away
}
shows() {  # PICTURE: the editor's window shows it now (exact on a 24-bit display)
    import -window "$open_child" "$work/now.png" 2>/dev/null &&
        [ "$(compare -metric AE -fuzz 2% "$1" "$work/now.png" null: 2>&1)" = 0 ]
}
work_shot=0
expect_window() {  # NAME: within 5 s the window shows $work/expect/NAME.png; a screenshot of it
    local name=$1 where diff
    if ! poll 5 shows "$work/expect/$name.png"; then
        cp "$work/now.png" "$shots/work-$name-window.png"
        cp "$work/expect/$name.png" "$shots/work-$name-expected.png"
        diff=$(compare -metric AE -fuzz 2% "$work/expect/$name.png" "$work/now.png" "$shots/work-$name-diff.png" 2>&1 || true)
        where=$(convert "$work/expect/$name.png" "$work/now.png" -compose difference -composite \
            -threshold 2% -format %@ info: 2>/dev/null || echo '?')
        fail "the window does not show what tbx-snapshot draws of it: $diff pixels differ, within $where (WxH+X+Y; $shots/work-$name-window.png, -expected.png, -diff.png)"
    fi
    work_shot=$((work_shot + 1))
    import -window root "$shots/work-$work_shot-$name.png"
}
visible_exactly() { xdotool search --onlyvisible --name "^$1\$" | head -n 1 | grep .; }
no_visible_exactly() { ! visible_exactly "$1"; }
green_pixels() {  # SCREENSHOT GEOMETRY: how many clearly green pixels the part holds
    convert "$1" -crop "$2" +repage -fx 'g > r + 0.15 && g > b + 0.15' -format '%[fx:round(mean*w*h)]' info:
}
button_lit() {  # X Y: the toolbar button there is green
    import -window root "$work/keys-on.png" &&
        [ "$(green_pixels "$work/keys-on.png" 32x24+$(($1 - 16))+$(($2 - 12)))" -ge 50 ]
}
file_time() { stat -c %y "$1"; }
saved_since() {  # FILE TIME WINDOW: FILE written after TIME, and WINDOW's title no longer marked
    [ "$(file_time "$1")" != "$2" ] && ! xdotool getwindowname "$3" | grep -q '^\*'
}

work_on_channel() {  # MAIN_WINDOW: the user's work on channel 19, then Ctrl+S
    local main=$1 t0 chooser closed before title tx ty top_x top_y top_w
    local row=$(((work_channel - 1) / 8)) col=$(((work_channel - 1) % 8))
    origin

    begin "select channel $work_channel"
    click_at $((54 + 56 * col)) $((20 + 46 * row))   # the middle of its lamp
    expect_window select
    say "  channel $work_channel selected: its lamp lit, the strip shows it"

    begin "load a sample onto channel $work_channel"
    click_at 512 270   # the load button
    t0=$(now)
    poll 20 visible_exactly "Select Sample" || fail "no file chooser \"Select Sample\" 20 s after a click on the load button; shown: $(dialogs none)"
    chooser=$(visible_exactly "Select Sample")
    say "  the file chooser is up $(since "$t0") s after the click on the load button"
    sleep 0.5   # its widgets drawn and ready for keys
    xdotool windowactivate --sync "$chooser" 2>/dev/null || xdotool windowfocus --sync "$chooser"
    xdotool key ctrl+l   # the location field
    sleep 0.3
    xdotool type --delay 20 "$sample"
    sleep 0.3
    work_shot=$((work_shot + 1))
    import -window root "$shots/work-$work_shot-chooser.png"
    xdotool key Return
    t0=$(now)
    poll 10 no_visible_exactly "Select Sample" || fail "the file chooser is still open 10 s after Enter on $sample"
    closed=$(since "$t0")
    expect_window load
    say "  chose $sample: the chooser closed $closed s and the name field reads \"$sample_name\" $(since "$t0") s after Enter"

    begin "set mute group m2"
    click_at 558 41
    expect_window mute
    say "  m2 lit"

    begin "set output 3/4"
    click_at 558 221
    expect_window output
    say "  3/4 lit, m dark"

    begin "drag the fader to about -12 dB"
    # The channel is at 0 dB: the handle's top at 28, 30 pixels high. Grabbed in its
    # middle, moved down by $fader_drag of its 108 pixels of travel.
    drag_at 520 43 0 "$fader_drag"
    expect_window fader
    say "  the fader dragged $fader_drag pixels down: volume $volume ($(awk -v v="$volume" 'BEGIN { printf "%.2f", 20 * log(v) / log(10) }') dB)"

    begin "drag pan"
    # Centred: the handle's left at 567, 12 pixels wide; 36 pixels of travel.
    drag_at 573 157 "$pan_drag" 0
    expect_window pan
    say "  pan dragged $pan_drag pixels right: $pan"

    begin "open the forward root keyboard"
    click_at 573 78
    expect_window keyboard
    say "  the keyboard is shown over the strip"

    begin "pick C3 on the keyboard's lower row"
    click_at 188 146   # picture (180,70): the C key of the lower row, below the black keys
    expect_window note
    say "  note $note picked: the keyboard closed, fwd reads C3"

    begin "turn on the keyboard button of Ardour's plug-in window"
    # The last button of the toolbar above the editor: a keyboard, green when on.
    read -r top_x top_y top_w < <(xwininfo -id "$open_top" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } END { print x, y, w }')
    tx=$((top_x + top_w - 24)) ty=$(((top_y + oy) / 2))
    ! button_lit "$tx" "$ty" || fail "the keyboard button at $tx,$ty is on already"
    xdotool mousemove "$tx" "$ty" click 1
    away
    poll 3 button_lit "$tx" "$ty" || fail "a click on the keyboard button at $tx,$ty did not turn it on (green)"
    work_shot=$((work_shot + 1))
    cp "$work/keys-on.png" "$shots/work-$work_shot-keys-on.png"
    say "  the keyboard button at $tx,$ty is on"

    begin "rename channel $work_channel in its name field"
    click_at $((54 + 56 * col)) $((40 + 46 * row))   # the middle of its name field
    sleep 0.2
    xdotool key End
    xdotool key --repeat ${#sample_name} --delay 30 BackSpace
    xdotool type --delay 30 "$new_name"
    sleep 0.2
    work_shot=$((work_shot + 1))
    import -window root "$shots/work-$work_shot-typed.png"
    xdotool key Return
    t0=$(now)
    expect_window name
    say "  typed End, ${#sample_name} x BackSpace, \"$new_name\", Enter: the field reads \"$new_name\" $(since "$t0") s after Enter"

    begin "save the session with Ctrl+S"
    title=$(xdotool getwindowname "$main")
    [ "${title:0:1}" = '*' ] || say "  note: Ardour's title does not mark the session changed before saving: \"$title\""
    before=$(file_time "$work/session/$session_name.ardour")
    xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
    t0=$(now)
    xdotool key ctrl+s
    poll 10 saved_since "$work/session/$session_name.ardour" "$before" "$main" ||
        fail "the session file was not written, or Ardour's title still marks it changed, 10 s after Ctrl+S"
    say "  saved $(since "$t0") s after Ctrl+S (title \"$title\" became \"$(xdotool getwindowname "$main")\")"
}

run() {  # one Ardour run from start to quit; exit 3 when Ardour died quitting
    local t0 n rc main_window
    trap 'stop "$gui_pid"; stop "$wm_pid" "$xvfb_pid"' EXIT
    settings
    rm -rf "$work/session"
    cp -a "$work/session.made" "$work/session"

    begin "start a virtual display and a window manager"
    start_virtual_display "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    local until=$(($(date +%s) + 10))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$(date +%s)" -lt $until ] || fail "openbox did not start: $(cat "$work/openbox.log")"
        sleep 0.1
    done

    begin "start Ardour on the session"
    t0=$(now)
    ardour -n -a "$work/session/$session_name.ardour" >"$work/gui.log" 2>&1 &
    gui_pid=$!
    poll 60 visible_named "^$session_name - Ardour" ||
        fail "no main window of Ardour on the session after 60 s; it shows $(dialogs none)"
    main_window=$(visible_named "^$session_name - Ardour")
    # Nothing else may ask the user anything (engine set-up, warnings).
    sleep 2
    local others
    others=$(dialogs "$main_window")
    [ -z "$others" ] || fail "Ardour shows a dialog: $others"
    say "  Ardour is up on the session after $(since "$t0") s"
    clients_before=$(x_clients)

    begin "show the mixer"
    xdotool windowactivate --sync "$main_window" 2>/dev/null || true
    xdotool key alt+m   # Window > Mixer > Show
    poll 20 find_entry || fail "no Tamborix entry in a mixer strip 20 s after Alt+M"

    for n in $(seq 1 "$opens"); do
        open_editor "$n"
        [ "$n" = "$opens" ] || close_editor "$n"
    done
    click_lamp
    [ "$work_mode" = 0 ] || work_on_channel "$main_window"

    begin "quit Ardour with the editor open"
    t0=$(now)
    xdotool windowactivate --sync "$main_window" 2>/dev/null || true
    xdotool key ctrl+q
    until=$(($(date +%s) + 60))
    while gui_alive; do
        if [ "$(date +%s)" -ge $until ]; then
            fail "Ardour still runs 60 s after Ctrl+Q; it shows $(dialogs none)"
        fi
        sleep 0.2
    done
    rc=0
    wait "$gui_pid" || rc=$?
    gui_pid=''
    if [ $rc -ne 0 ]; then
        say "Ardour ended with exit code $rc while quitting"
        about_plugin "$work/gui.log" | sed 's/^/  log: /' | tail -n 20 || true
        exit 3
    fi
    say "  Ardour quit cleanly after $(since "$t0") s"
    stop "$wm_pid" "$xvfb_pid"
    wm_pid='' xvfb_pid=''
}

say "starting Ardour's GUI (close mode: $close_mode, $opens opens)"
died=0
for try in $(seq 1 $tries); do
    # A subshell of its own: errexit holds inside it, and its exit code tells a
    # failed step (1) from Ardour dying at quit (3).
    set +e
    (
        set -e
        run
    )
    rc=$?
    set -e
    [ $rc -eq 3 ] || break
    died=$((died + 1))
    cp "$work/gui.log" "$work/gui-died-$try.log" 2>/dev/null || true
    if [ "$try" -lt $tries ]; then say "retrying (try $((try + 1)) of $tries)"; fi
done
[ "$rc" -ne 3 ] || die "FAIL: Ardour died at quit in all $tries runs (KEEP=1 keeps their logs)"
[ "$rc" -eq 0 ] || exit 1
[ $died -eq 0 ] || say "note: Ardour died at quit in $died run(s) before this one (see above)"

if [ "$work_mode" = 1 ]; then
    after_fail() { say "FAIL at step \"$step\": $*"; exit 1; }

    step="read what the saved session keeps of channel $work_channel"
    say "what the saved session file keeps:"
    # About -12 dB is -13 to -11 dB; pan within 0.05 of where it was dragged.
    python3 "$here/ardour-editor-saved.py" "$work/session/$session_name.ardour" "$registry" "$work_channel" \
        volume=0.2239:0.2818 "pan=$(awk -v p="$pan" 'BEGIN { printf "%g:%g", p - 0.05, p + 0.05 }')" \
        mute=2 out=2 fwd=$note rvs=0 sample="$sample" label="$new_name" | sed 's/^/  /' ||
        after_fail "the saved session does not keep what was set in the editor (above)"

    step="export the saved session with note $note (headless Ardour)"
    say "exporting the saved session, note $note at $note_at s, the plug-in's outputs 5/6 on the track"
    # A note player before the plug-in, its outputs 5/6 (the sub pair the editor
    # calls 3/4) on the track, 32-bit float WAV (Ardour's "BWAV 32float") without
    # dither or normalising; nothing of it is saved.
    export_preset=8b1f3c52-0d6e-4a7b-9e24-3c5a71d0f6e2
    mkdir -p "$config/scripts" "$config/export"
    cp "$here/ardour-editor-note.lua" "$config/scripts/tamborix_check_note.lua"
    write_float_export_preset "$config/export/editor-check.preset" "$export_preset" editor-check
    rate=48000     # the session's, as ardour-editor-session.lua creates it
    first_pin=4    # 0-based: the plug-in's outputs 5 and 6
    fresh_export() { rm -rf "$work/export" && mkdir -p "$work/export"; }
    t0=$(now)
    rc=0
    run_session "$work/export.log" fresh_export -- \
        timeout 120 "$lua" "$here/ardour-editor-export.lua" "$work/session" "$session_name" "$work/export" \
        $(((note_at + 2) * rate)) "$export_preset" $first_pin || rc=$?
    exported=$(compgen -G "$work/export/*.wav" | head -n 1 || true)
    if [ -z "$exported" ] || ! grep -q '^@ exported' "$work/export.log"; then
        cat "$work/export.log" >&2
        after_fail "headless Ardour did not export (exit code $rc; KEEP=1 keeps its logs)"
    fi
    # A finished export counts: Ardour 7.3's Lua tool may die tearing down after it.
    [ $rc -eq 0 ] || say "  note: headless Ardour ended with exit code $rc after the export"
    sed -n 's/^@ /  /p' "$work/export.log"
    say "  exported in $(since "$t0") s"

    step="hear the loaded sample in the export"
    python3 "$here/ardour-editor-sound.py" "$exported" "$note_at" | sed 's/^/  /' ||
        after_fail "the export does not hold channel $work_channel's sound where note $note plays (above)"
fi

say "Ardour's log about the plug-in:"
about_plugin "$work/gui.log" | sed 's/^/  /' || say "  (nothing)"
say "screenshots in $shots: $(cd "$shots" && echo editor-[0-9]*.png closed-*.png editor-clicked.png)"
[ "$work_mode" = 0 ] || say "  and of the work on channel $work_channel: $(cd "$shots" && printf '%s\n' work-[0-9]*.png | sort -V | tr '\n' ' ')"
if [ "$work_mode" = 1 ]; then
    say "PASS: the editor opened $opens times in Ardour at ${width}x${height} and closed in between; channel $work_channel, worked in it, was saved by Ardour and sounds in its export ($(($(date +%s) - started)) s)"
else
    say "PASS: the editor opened $opens times in Ardour at ${width}x${height} and closed in between ($(($(date +%s) - started)) s)"
fi
