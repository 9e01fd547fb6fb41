# shellcheck shell=bash disable=SC2154
# Shared by the by-hand checks that run a host on a virtual display; sourced. The
# functions use the script's $root.

# The Debian packages of the COMMANDs not found, one a line.
packages_for_missing() {  # COMMAND:PACKAGE...
    local tool
    for tool in "$@"; do
        command -v "${tool%%:*}" >/dev/null || echo "${tool#*:}"
    done
}

install_packages() {  # PACKAGE...: installs with apt those missing (nothing when none given)
    [ $# -eq 0 ] || "$root/scripts/install-deps.sh" <(printf '%s\n' "$@")
}

stop() {  # PID...: ends the given processes of ours (forced after 10 s), and waits for them
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

# Starts Xvfb (1600 x 1000, 24 bits) on a display number it picks itself, so runs side
# by side never meet; its log is DIR/xvfb.log. Sets xvfb_pid and exports DISPLAY; returns
# 1 when it is not up within 10 s.
start_virtual_display() {  # DIR
    local dir=$1 until
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    until=$(($(date +%s) + 10))
    while [ ! -s "$dir/display" ]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$(date +%s)" -ge $until ]; then
            return 1
        fi
        sleep 0.1
    done
    DISPLAY=:$(head -n 1 "$dir/display")
    export DISPLAY
}
