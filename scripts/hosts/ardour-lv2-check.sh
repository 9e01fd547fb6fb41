#!/usr/bin/env bash
# Does an Ardour session with the LV2 plug-in keep its kit by path, so that it sounds the same
# on another machine? Headless Ardour (its Lua session tool, Dummy backend) creates a session
# with a MIDI track that plays the demo groove into the LV2 plug-in, sets the demo kit from an
# LV2 preset that holds the kit's paths, exports, saves and quits. Then the session folder and
# the kit's samples are moved to another folder together, and a new process with a fresh HOME
# (an empty sample dictionary: another machine) opens the session and exports again. Passes
# (exit 0) when the second export sounds and equals the first sample for sample; 1 otherwise.
#
# Usage: scripts/hosts/ardour-lv2-check.sh [BUNDLE]   (default build/tamborix.lv2)
# Run by hand, not by CI. Everything happens in a temporary folder, removed at the end unless
# KEEP=1; your own Ardour settings, plug-ins and sample dictionary are not used.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
helpers=$root/scripts/hosts/ardour
kit=$root/build/examples/demo-kit
state_tool=$root/build/tbx-lv2-state
rate=48000   # the session rate ardour/session.lua creates
say() { echo "ardour-lv2-check: $*"; }
die() { say "$*" >&2; exit 1; }
# shellcheck source=ardour/common.sh
source "$helpers/common.sh"

if [ ! -x "$state_tool" ] || [ ! -f "$kit/kit.txt" ] || [ ! -f "$root/build/tamborix.lv2/tamborix.so" ]; then
    say "building (make build)"
    make -C "$root" build >/dev/null
fi
bundle=$(realpath -e "${1:-$root/build/tamborix.lv2}" 2>/dev/null) || die "no bundle ${1:-}"

compgen -G '/usr/bin/ardour[0-9]*-lua' >/dev/null || "$root/scripts/install-deps.sh" <(echo ardour)
lua=$(compgen -G '/usr/bin/ardour[0-9]*-lua' | sort -V | tail -n 1 || true)
[ -n "$lua" ] || die "Ardour is installed but has no ardourN-lua"
ardour=ardour$(basename "$lua" -lua | tr -dc 0-9)   # ardour7: names its folders
say "bundle $bundle, host $("$lua" --version 2>/dev/null | head -n 1 || basename "$lua")"

work=$(cd "$(mktemp -d -t tamborix-ardour-lv2.XXXXXX)" && pwd -P)
cleanup() {
    local rc=$?
    if [ "${KEEP:-0}" = 1 ]; then say "kept $work"; return; fi
    rm -rf "$work"
    [ $rc -eq 0 ] || say "KEEP=1 keeps the work folder, with Ardour's logs"
}
trap cleanup EXIT

machine() {  # NAME: a fresh home of its own, as a user on another computer has
    export HOME=$work/$1/home XDG_DATA_HOME=$work/$1/data XDG_CONFIG_HOME=$work/$1/config \
        XDG_CACHE_HOME=$work/$1/cache XDG_STATE_HOME=$work/$1/state
    export LV2_PATH=$HOME/.lv2
    config=$XDG_CONFIG_HOME/$ardour
    mkdir -p "$HOME/.lv2" "$config"/{scripts,export}
    cp -r "$bundle" "$HOME/.lv2/tamborix.lv2"
    python3 "$helpers/groove_player.py" "$kit/groove.mid" "$rate" "$config/scripts/tamborix_groove.lua" >/dev/null
    write_float_export_preset "$config/export/restore-check.preset" \
        5d0c3a9e-7b41-4f7e-9c2a-7a6d1f3e0b01 restore-check
}
export DISPLAY='' WAYLAND_DISPLAY='' TAMBORIX_FORMAT=LV2
length=$(python3 "$helpers/groove_player.py" "$kit/groove.mid" "$rate" /dev/null)

# The project: the session and the kit's samples side by side, as a user keeps them.
mkdir -p "$work/first/project"
cp -r "$kit" "$work/first/project/kit"
machine first
"$state_tool" --bundle "$HOME/.lv2/tamborix.lv2" --kit "$work/first/project/kit/kit.txt" \
    --preset demo-kit -o "$HOME/.lv2/tamborix-demo-kit.lv2" >/dev/null
say "LV2 preset demo-kit written with the kit's paths"

session() {  # MODE SESSION_DIR EXPORT_DIR [LABEL]: one Ardour process (two when the first
    # dies of SIGABRT or SIGSEGV); its log is shown when it fails
    local mode=$1 dir=$2 out=$3
    shift 3
    run_session "$work/$mode.log" fresh "$mode" "$dir" "$out" -- \
        timeout 300 "$lua" "$helpers/session.lua" "$mode" "$dir" "$out" "$length" "$@" ||
        { cat "$work/$mode.log" >&2; die "Ardour failed ($mode)"; }
    sed -n "s/^@ /  $mode: /p" "$work/$mode.log"
    compgen -G "$out/*.wav" >/dev/null || die "no export ($mode)"
}
fresh() {  # MODE SESSION_DIR EXPORT_DIR: nothing of an earlier run of the mode left
    rm -rf "$3"
    mkdir -p "$3"
    [ "$1" != create ] || rm -rf "$2"
}
say "creating the session, exporting, saving"
session create "$work/first/project/session" "$work/export-first" demo-kit

# Another machine: the project moved whole to another folder, another home without the
# preset, and an empty sample dictionary.
mkdir -p "$work/second"
mv "$work/first/project" "$work/second/project"
machine second
say "reopening the moved session on a fresh home, exporting"
session reopen "$work/second/project/session" "$work/export-reopened"
[ ! -e "$XDG_DATA_HOME/tamborix" ] || say "the second machine's dictionary: $(find "$XDG_DATA_HOME/tamborix" -type f | wc -l) file(s)"

if python3 "$root/scripts/hosts/shared/wavcmp.py" "$work"/export-first/*.wav "$work"/export-reopened/*.wav; then
    say "PASS: the moved session sounds on a fresh home as it did when it was saved"
else
    say "FAIL (see above)"
    exit 1
fi
