#!/usr/bin/env bash
# Does the LV2 Tamborix editor work in Ardour's own window, keys included, as a user works
# it? Headless Ardour makes a session with a MIDI track holding the LV2 plug-in, set to the
# demo kit's samples by path from an LV2 preset the script writes; Ardour's GUI opens it on a virtual X display with a
# window manager and the Dummy audio back end, and a fresh HOME with the bundle in ~/.lv2.
# In the mixer the script double-clicks the plug-in's entry, checks Ardour's window holds a
# 630 x 300 child showing the same picture tbx-snapshot draws offscreen, closes it (Ardour
# set to destroy a closed plug-in window, so the UI is made anew), and opens it again. It
# drags channel 1's fader down, types a new name into channel 1's name field, first as it
# is and then, if the keys did not reach the field, with the keyboard button of Ardour's
# plug-in window on, saves with Ctrl+S and quits. Last it checks the saved session: the
# volume_1 control's value is the dragged one, and the plug-in's state (state.ttl in the
# session's plugins/ folder) keeps the typed name under urn:korvane:tamborix#name_1.
# Passes (exit 0) when every step does; otherwise names the failed step (exit 1).
#
# Usage: scripts/hosts/ardour-lv2-editor-check.sh [BUNDLE]   (default $BUILD/tamborix.lv2)
#   BUILD=DIR    build folder (default build); what is missing is built
#   KEEP=1       keep the temporary folder (Ardour's log, the session, its settings)
# Screenshots go to $SHOTS (default /tmp/ardour-lv2-editor). Run by hand, not by CI;
# your own Ardour settings, plug-ins and sample dictionary are not used.
set -euo pipefail
started=$(date +%s)
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/scripts/hosts
build=$(realpath -m "${BUILD:-$root/build}")
shots=${SHOTS:-/tmp/ardour-lv2-editor}
width=630 height=300
session_name=lv2-editor-check
new_name=agogo   # typed into channel 1's name field
fader_drag=40    # pixels down from where channel 1's fader handle is
name_field=44x16+32+32   # channel 1's name field in the window
say() { echo "ardour-lv2-editor-check: $*"; }
die() { say "$*" >&2; exit 1; }
# Lines of Ardour's log that may concern the plug-in, its UI or its window.
about_plugin() { grep -E 'Tamborix|LV2|suil|[Xx] ?[Ee]rror|Bad(Window|Drawable|Match|Access|Value)|FATAL|CRITICAL|[Aa]bort|Segmentation|[Aa]ssert' "$1"; }
# shellcheck source=ardour/common.sh
source "$here/ardour/common.sh"
# shellcheck source=shared/gui_host.sh
source "$here/shared/gui_host.sh"

# --- tools, the bundle and the kit ------------------------------------------------
mapfile -t need < <(packages_for_missing Xvfb:xvfb openbox:openbox xdotool:xdotool \
    xwininfo:x11-utils import:imagemagick compare:imagemagick sordi:sordi python3:python3)
compgen -G '/usr/bin/ardour[0-9]*-lua' >/dev/null && [ -x /usr/bin/ardour ] || need+=(ardour)
install_packages "${need[@]}"
lua=$(compgen -G '/usr/bin/ardour[0-9]*-lua' | sort -V | tail -n 1)
major=$(basename "$lua" -lua | tr -dc 0-9)
ardour=ardour$major   # names Ardour's folders

kit=$build/examples/demo-kit
targets=()
[ $# -gt 0 ] || [ -f "$build/tamborix.lv2/tamborix.so" ] || targets+=(tamborix_lv2_bundle)
[ -x "$build/tbx-snapshot" ] || targets+=(tbx-snapshot)
[ -f "$kit/kit.txt" ] || targets+=(demo-kit)
if [ ${#targets[@]} -gt 0 ]; then
    say "building ${targets[*]} in $build"
    [ -f "$build/CMakeCache.txt" ] ||
        cmake -S "$root" -B "$build" -DTBX_BENCHMARKS=OFF -DTBX_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
fi
bundle=$(realpath -e "${1:-$build/tamborix.lv2}" 2>/dev/null) || die "no bundle ${1:-}"
say "bundle $bundle, host $("$lua" --version 2>/dev/null | head -n 1 || basename "$lua")"

work=$(cd "$(mktemp -d -t tbx-ardour-lv2-editor.XXXXXX)" && pwd -P)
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
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
    XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
export DISPLAY='' WAYLAND_DISPLAY='' LV2_PATH=$HOME/.lv2
config=$XDG_CONFIG_HOME/$ardour
mkdir -p "$LV2_PATH" "$config" "$shots"
rm -f "$shots"/*.png
cp -r "$bundle" "$LV2_PATH/tamborix.lv2"
python3 "$here/ardour-lv2-editor-preset.py" "$kit/kit.txt" "$LV2_PATH/tamborix-demo-kit.lv2" demo-kit \
    "$work/paths-kit.txt"
# What the window must show: the kit's samples drawn offscreen, channel 1 selected (from a
# dictionary of its own, so the host's holds only what the plug-in stores).
XDG_DATA_HOME=$work/expect-data "$build/tbx-snapshot" --kit "$work/paths-kit.txt" --select 1 \
    -o "$work/expected.png" >/dev/null
# The preset sets no control, so channel 1's fader is at 0 dB: the handle's top at 28, 30
# pixels high, 108 of travel; the volume is the cube of the fader's value.
handle_y=43
volume_before=1
# Channel 1's name field once the new name is taken.
{ sed "1s/\$/ label=$new_name/" "$work/paths-kit.txt"; } >"$work/named-kit.txt"
XDG_DATA_HOME=$work/expect-data "$build/tbx-snapshot" --kit "$work/named-kit.txt" --select 1 \
    -o "$work/named.png" >/dev/null
convert "$work/named.png" -crop "$name_field" +repage "$work/field-expected.png"
volume_expected=$(python3 -c 'import sys; print("%.4f" % (1 - int(sys.argv[1]) / 108) ** 3)' "$fader_drag")

say "creating the session (headless Ardour)"
fresh_session() { rm -rf "$work/session"; }
rc=0
run_session "$work/session.log" fresh_session -- \
    timeout 120 "$lua" "$here/ardour-lv2-editor-session.lua" "$work/session" "$session_name" demo-kit ||
    rc=$?
if [ $rc -ne 0 ] || [ ! -f "$work/session/$session_name.ardour" ]; then
    cat "$work/session.log" >&2
    die "could not create the session (exit code $rc)"
fi
sed -n 's/^@ /  /p' "$work/session.log"

# --- Ardour's settings ---------------------------------------------------------
touch "$config/.a$major"   # not a first start: no welcome wizard
# The Dummy back end, hidden in the GUI by default, started without asking.
cat >"$config/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="discover-plugins-on-start" value="0"/>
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
# A closed plug-in window is destroyed, so the next open makes the LV2 UI anew.
cat >"$config/ui_config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <UI>
    <Option name="plugin-gui-behavior" value="PluginGUIDestroyAny"/>
    <Option name="show-plugin-scan-window" value="0"/>
  </UI>
</Ardour>
XML
cat >"$config/instant.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <Main x="0" y="0" w="1400" h="900"/>
</instant>
XML

# --- helpers -------------------------------------------------------------------
step=''
begin() { step=$1; }
fail() {  # MESSAGE: the current step failed; a screenshot shows how the screen looked
    [ -z "${DISPLAY:-}" ] || import -window root "$shots/failed.png" 2>/dev/null || true
    say "FAIL at step \"$step\": $*"
    [ -f "$shots/failed.png" ] && say "  the screen then: $shots/failed.png"
    about_plugin "$work/gui.log" 2>/dev/null | sed 's/^/  log: /' | tail -n 20 >&2 || true
    exit 1
}
gui_alive() { [ -n "$gui_pid" ] && kill -0 "$gui_pid" 2>/dev/null; }
poll() {  # SECONDS COMMAND...: retries COMMAND every 0.1 s; Ardour dying ends the run
    local until=$(($(date +%s) + $1))
    shift
    while ! "$@" >/dev/null 2>&1; do
        gui_alive || fail "Ardour died"
        [ "$(date +%s)" -lt "$until" ] || return 1
        sleep 0.1
    done
}
visible_named() { xdotool search --onlyvisible --name "$1" | head -n 1 | grep .; }
child_of() { xwininfo -id "$1" -tree | awk -v s="${width}x${height}+" 'index($0, s) { print $1; exit }' | grep .; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
plugin_window() { visible_named "^Drums: Tamborix"; }
no_plugin_window() { ! plugin_window; }
corner() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } END { print x, y, w }'; }
away() { xdotool mousemove 1590 990; }   # no pointer or tooltip on what is compared
at() { xdotool mousemove $((ox + $1)) $((oy + $2)); }
find_entry() {  # sets entry_x entry_y from a screenshot of the mixer
    import -window root "$work/mixer.png" && convert "$work/mixer.png" "$work/mixer.ppm" || return 1
    read -r entry_x entry_y < <(python3 "$here/ardour-editor-entry.py" "$work/mixer.ppm") || return 1
}
differ() { compare -metric AE -fuzz 2% "$1" "$2" "${3:-null:}" 2>&1 || true; }
crop_of() { convert "$1" -crop "$2" +repage "$3"; }   # PICTURE GEOMETRY OUT
green_pixels() { convert "$1" -crop "$2" +repage -fx 'g > r + 0.15 && g > b + 0.15' -format '%[fx:round(mean*w*h)]' info:; }
button_lit() {  # X Y: the toolbar button there is green
    import -window root "$work/keys.png" &&
        [ "$(green_pixels "$work/keys.png" 32x24+$(($1 - 16))+$(($2 - 12)))" -ge 50 ]
}

open_editor() {  # N: double-click the entry, find the window, check and screenshot it
    local n=$1 top child diff
    begin "open the editor ($n)"
    poll 20 find_entry || fail "no Tamborix entry in the mixer strip"
    xdotool mousemove "$entry_x" "$entry_y" click --repeat 2 --delay 80 1
    poll 20 plugin_window || fail "no Tamborix window 20 s after a double-click on its entry at $entry_x,$entry_y"
    top=$(plugin_window)
    poll 10 child_of "$top" || fail "Ardour's Tamborix window holds no ${width}x${height} window: $(xwininfo -id "$top" -tree | grep -E '^ +0x' | tr -s ' ' | tr '\n' ';')"
    child=$(child_of "$top")
    poll 10 viewable "$child" || fail "the ${width}x${height} window $child is not shown"
    away
    sleep 1   # a few idle calls: the whole picture drawn
    import -window root "$shots/editor-$n.png"
    import -window "$child" "$work/window-$n.png"
    diff=$(differ "$work/expected.png" "$work/window-$n.png" "$work/diff-$n.png")
    say "  open $n: window $child ${width}x${height} in Ardour's $(printf 0x%x "$top") \"$(xdotool getwindowname "$top")\"; $diff pixels differ from tbx-snapshot"
    if [ "$diff" != 0 ]; then
        cp "$work/window-$n.png" "$shots/window-$n.png"
        cp "$work/diff-$n.png" "$shots/window-$n-diff.png"
        fail "the window does not show the editor's picture ($shots/window-$n.png, $shots/window-$n-diff.png)"
    fi
    open_top=$top open_child=$child
    read -r ox oy _ < <(corner "$child")
}

close_editor() {
    begin "close the editor"
    xdotool windowactivate --sync "$open_top" 2>/dev/null || xdotool windowfocus --sync "$open_top"
    xdotool key alt+F4
    poll 10 no_plugin_window || fail "Ardour's Tamborix window is still shown 10 s after Alt+F4"
    xwininfo -id "$open_child" >/dev/null 2>&1 && fail "the editor's window $open_child still exists"
    sleep 0.5
    import -window root "$shots/closed.png"
    say "  closed with Alt+F4: Ardour's window and the editor's are gone"
}

drag_fader() {  # channel 1 is selected: its fader down by $fader_drag pixels
    local i steps=8
    begin "drag channel 1's fader"
    at 520 "$handle_y"
    xdotool mousedown 1
    for i in $(seq 1 $steps); do
        at 520 $((handle_y + fader_drag * i / steps))
        sleep 0.03
    done
    sleep 0.1
    xdotool mouseup 1
    away
    sleep 0.5
    import -window root "$shots/fader.png"
    say "  dragged from 520,$handle_y down $fader_drag pixels (volume $volume_before to about $volume_expected)"
}

type_name() {  # HOW: clicks channel 1's name field, types the new name and Enter; 0 when the
    # field then shows the name as the editor draws it, taken
    local how=$1 differs
    at 54 40
    xdotool click 1
    sleep 0.2
    xdotool key End
    xdotool key --repeat 12 --delay 30 BackSpace
    xdotool type --delay 30 "$new_name"
    sleep 0.3
    import -window root "$shots/typed-$how.png"
    xdotool key Return
    away
    sleep 0.5
    import -window "$open_child" "$work/name-after.png"
    crop_of "$work/name-after.png" "$name_field" "$shots/field-$how.png"
    differs=$(differ "$work/field-expected.png" "$shots/field-$how.png")
    say "  typed $how: the name field ($shots/field-$how.png) differs from \"$new_name\" taken in $differs pixels (the screen before Enter: $shots/typed-$how.png)"
    [ "$differs" = 0 ]
}

keyboard_button() {  # turns on the keyboard button of Ardour's plug-in window
    local top_x top_y top_w tx ty
    read -r top_x top_y top_w < <(corner "$open_top")
    # The last button of the toolbar above the editor: a keyboard, green when on.
    tx=$((top_x + top_w - 24)) ty=$(((top_y + oy) / 2))
    ! button_lit "$tx" "$ty" || fail "the keyboard button at $tx,$ty is on already"
    xdotool mousemove "$tx" "$ty" click 1
    away
    poll 3 button_lit "$tx" "$ty" || fail "a click at $tx,$ty did not turn the keyboard button on (green)"
    cp "$work/keys.png" "$shots/keys-on.png"
    say "  the keyboard button at $tx,$ty is on"
}

# --- Ardour's GUI ----------------------------------------------------------------
begin "start a virtual display and a window manager"
start_virtual_display "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
until=$(($(date +%s) + 10))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ "$(date +%s)" -lt $until ] || fail "openbox did not start: $(cat "$work/openbox.log")"
    sleep 0.1
done

begin "start Ardour on the session"
ardour -n -a "$work/session/$session_name.ardour" >"$work/gui.log" 2>&1 &
gui_pid=$!
poll 60 visible_named "^$session_name - Ardour" || fail "no main window of Ardour on the session after 60 s"
main_window=$(visible_named "^$session_name - Ardour")
sleep 2
say "  Ardour is up on the session"

begin "show the mixer"
xdotool windowactivate --sync "$main_window" 2>/dev/null || true
xdotool key alt+m
poll 20 find_entry || fail "no Tamborix entry in a mixer strip 20 s after Alt+M"

open_editor 1
close_editor
open_editor 2
drag_fader

begin "type channel 1's name"
keys="without the keyboard button"
if ! type_name without-keyboard-button; then
    say "  the name was not taken; once more with the keyboard button of Ardour's window on"
    keys="with Ardour's keyboard button on"
    keyboard_button
    type_name with-keyboard-button || fail "the name field does not show the typed name taken, the keyboard button on as well"
fi

begin "save the session with Ctrl+S"
before=$(stat -c %y "$work/session/$session_name.ardour")
xdotool windowactivate --sync "$main_window" 2>/dev/null || xdotool windowfocus --sync "$main_window"
xdotool key ctrl+s
written() { [ "$(stat -c %y "$work/session/$session_name.ardour")" != "$before" ] && ! xdotool getwindowname "$main_window" | grep -q '^\*'; }
poll 10 written || fail "the session file was not written 10 s after Ctrl+S"
say "  saved"

begin "quit Ardour"
xdotool key ctrl+q
until=$(($(date +%s) + 60))
while gui_alive; do
    [ "$(date +%s)" -lt $until ] || fail "Ardour still runs 60 s after Ctrl+Q"
    sleep 0.2
done
rc=0
wait "$gui_pid" || rc=$?
gui_pid=''
# Ardour 7.3 may die tearing down (see ardour/common.sh): the session is written by then.
if [ $rc -eq 0 ]; then say "  Ardour quit cleanly"; else say "  note: Ardour ended with exit code $rc while quitting"; fi
stop "$wm_pid" "$xvfb_pid"
wm_pid='' xvfb_pid='' DISPLAY=''

# --- what the saved session keeps ---------------------------------------------------
begin "read channel 1's volume in the saved session"
volume_saved=$(python3 "$here/ardour-lv2-editor-saved.py" "$work/session/$session_name.ardour" volume_1) ||
    fail "the session keeps no value of the plug-in's volume_1 control"
say "  volume_1: $volume_saved in the session (was $volume_before, about $volume_expected expected)"
python3 -c 'import sys; sys.exit(abs(float(sys.argv[1]) - float(sys.argv[2])) > 0.02)' "$volume_saved" "$volume_expected" ||
    fail "volume_1 is $volume_saved, not about $volume_expected"

begin "read channel 1's name in the saved plug-in state"
mapfile -t states < <(find "$work/session/plugins" -name state.ttl 2>/dev/null | sort -V)
[ ${#states[@]} -gt 0 ] || fail "no state.ttl under the session's plugins/ folder"
state=${states[-1]}
name_line=$(sordi -i turtle "$state" "file://$state" | grep -F '<urn:korvane:tamborix#name_1>' || true)
say "  $state: ${name_line:-no name_1}"
grep -qF "<urn:korvane:tamborix#name_1> \"$new_name\"" <<<"$name_line" ||
    fail "the plug-in's state does not keep \"$new_name\" under urn:korvane:tamborix#name_1"

say "Ardour's log about the plug-in:"
about_plugin "$work/gui.log" | sed 's/^/  /' || say "  (nothing)"
say "screenshots in $shots: $(cd "$shots" && echo *.png)"
say "PASS: the LV2 editor opened twice in Ardour at ${width}x${height}; the fader's drag and the name typed $keys were saved ($(($(date +%s) - started)) s)"
