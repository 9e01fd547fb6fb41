#!/usr/bin/env bash
# Does a Tamborix session saved in Ardour sound the same when it is opened again?
# Headless Ardour (its Lua session tool, Dummy backend) creates a session with a
# MIDI track that plays the demo groove into the plug-in, sets the demo kit from
# a preset taken from the kit's bank, exports, saves and quits; a new process
# opens the session and exports again. Passes (exit 0) when the second export
# sounds and equals the first sample for sample; 1 otherwise.
#
# Usage: scripts/hosts/ardour-restore-check.sh [PLUGIN.so]   (default build/tamborix.so)
# Run by hand, not by CI. Everything happens in a temporary folder, removed at
# the end unless KEEP=1; your own Ardour settings, plug-ins and registry are not used.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
helpers=$root/scripts/hosts/ardour
kit=$root/build/examples/demo-kit
render=$root/build/tbx-render
rate=48000   # the session rate ardour/session.lua creates
say() { echo "ardour-restore-check: $*"; }
die() { say "$*" >&2; exit 1; }
# shellcheck source=ardour/common.sh
source "$helpers/common.sh"

if [ ! -x "$render" ] || [ ! -f "$kit/kit.txt" ] || { [ $# -eq 0 ] && [ ! -f "$root/build/tamborix.so" ]; }; then
    say "building (make build)"
    make -C "$root" build >/dev/null
fi
plugin=$(realpath -e "${1:-$root/build/tamborix.so}" 2>/dev/null) || die "no plug-in ${1:-}"

compgen -G '/usr/bin/ardour[0-9]*-lua' >/dev/null || "$root/scripts/install-deps.sh" <(echo ardour)
lua=$(compgen -G '/usr/bin/ardour[0-9]*-lua' | sort -V | tail -n 1 || true)
[ -n "$lua" ] || die "Ardour is installed but has no ardourN-lua"
ardour=ardour$(basename "$lua" -lua | tr -dc 0-9)   # ardour7: names its folders
say "plug-in $plugin, host $("$lua" --version 2>/dev/null | head -n 1 || basename "$lua")"

work=$(cd "$(mktemp -d -t tamborix-ardour.XXXXXX)" && pwd -P)
cleanup() {
    local rc=$?
    if [ "${KEEP:-0}" = 1 ]; then say "kept $work"; return; fi
    rm -rf "$work"
    [ $rc -eq 0 ] || say "KEEP=1 keeps the work folder, with Ardour's logs"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export DISPLAY='' WAYLAND_DISPLAY='' LXVST_PATH=$work/vst VST_PATH=$work/vst
config=$XDG_CONFIG_HOME/$ardour
mkdir -p "$HOME" "$LXVST_PATH" "$config"/{presets,scripts,export} "$work"/export-{first,reopened}

# The kit's sample paths go into the (temporary) registry, its settings into a bank.
"$render" --plugin "$plugin" --kit "$kit/kit.txt" --save-bank "$work/kit.fxb" >/dev/null
python3 "$helpers/bank_preset.py" "$work/kit.fxb" "$config/presets" demo-kit
length=$(python3 "$helpers/groove_player.py" "$kit/groove.mid" "$rate" "$config/scripts/tamborix_groove.lua")
write_float_export_preset "$config/export/restore-check.preset" \
    5d0c3a9e-7b41-4f7e-9c2a-7a6d1f3e0b01 restore-check
scan_into_cache "$plugin" "$LXVST_PATH"
say "scanned into Ardour's plug-in cache"

session() {  # MODE EXPORT_DIR [LABEL]: one Ardour process (two when the first dies of
    # SIGABRT or SIGSEGV); its log is shown when it fails
    local mode=$1 out=$2
    shift 2
    run_session "$work/$mode.log" fresh "$mode" "$out" -- \
        timeout 300 "$lua" "$helpers/session.lua" "$mode" "$work/session" "$out" "$length" "$@" ||
        { cat "$work/$mode.log" >&2; die "Ardour failed ($mode)"; }
    sed -n "s/^@ /  $mode: /p" "$work/$mode.log"
    compgen -G "$out/*.wav" >/dev/null || die "no export ($mode)"
}
fresh() {  # MODE EXPORT_DIR: nothing of an earlier run of the mode left: no export, no new session
    rm -rf "$2"
    mkdir -p "$2"
    [ "$1" != create ] || rm -rf "$work/session"
}
say "creating the session, exporting, saving"
session create "$work/export-first" demo-kit
# Moved away, so the reopened session can only take the kit from its own saved state.
mv "$config/presets" "$work/presets-off"
say "reopening the session in a new process, exporting"
session reopen "$work/export-reopened"

if python3 "$root/scripts/hosts/shared/wavcmp.py" "$work"/export-first/*.wav "$work"/export-reopened/*.wav; then
    say "PASS: the reopened session sounds as it did when it was saved"
else
    say "FAIL (see above)"
    exit 1
fi
