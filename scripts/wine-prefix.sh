#!/usr/bin/env bash
# Makes the wine prefix the Windows tests run in (a folder of the build, never ~/.wine), once.
# Usage: scripts/wine-prefix.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "$1")
export WINEPREFIX=$prefix WINEDEBUG=-all DISPLAY=
if [ ! -f "$prefix/system.reg" ]; then
    echo "wine-prefix: making $prefix"
    mkdir -p "$prefix"
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait
    [ -f "$prefix/system.reg" ] || { echo "wine-prefix: wineboot made no prefix in $prefix" >&2; exit 1; }
fi
# Without a window manager on the test's virtual display, wine waits about two seconds for
# each top-level window it destroys unless its windows are its own to manage.
if ! grep -q '"Managed"="N"' "$prefix/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver --wait
fi
