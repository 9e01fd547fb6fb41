#!/usr/bin/env bash
# CI: the LV2 bundle's Turtle files checked by lv2_validate against the system's LV2
# specifications. Any error fails, and so does any warning the bundle brings: the warnings
# of a run on the specifications alone are the system's own and are only shown.
# Usage: 70-lv2-validate.sh [BUNDLE]   (build/tamborix.lv2 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
bundle=${1:-build/tamborix.lv2}

fail() { echo "lv2 validate: $*" >&2; exit 1; }
command -v lv2_validate >/dev/null && command -v sord_validate >/dev/null ||
    fail "needs lv2_validate (Debian lv2-dev) and sord_validate (sordi)"
shopt -s nullglob
files=("$bundle"/*.ttl)
[ -f "$bundle/manifest.ttl" ] || fail "no $bundle/manifest.ttl"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A file that states nothing, so that the specifications alone are checked.
echo '@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .' >"$scratch/nothing.ttl"

# Each message with the lines indented under it (the statement it is about) as one line,
# blank node names made alike so that the two runs' messages compare.
messages() {
    awk '/^[^ \t]/ { if (m != "") print m; m = $0; next }
         { sub(/^[ \t]+/, ""); m = m " | " $0 }
         END { if (m != "") print m }' |
        sed -E 's/(^|[ |])b[0-9]+( |$)/\1_:b\2/g' | sort
}

status=0
lv2_validate "${files[@]}" >"$scratch/ours.out" 2>&1 || status=$?
lv2_validate "$scratch/nothing.ttl" >"$scratch/system.out" 2>&1 || true
messages <"$scratch/ours.out" >"$scratch/ours.txt"
messages <"$scratch/system.out" >"$scratch/system.txt"

system_warnings=$(grep -ai 'warn' "$scratch/system.txt" || true)
[ -z "$system_warnings" ] || printf 'the specifications'"'"' own warnings:\n%s\n' "$system_warnings"
errors=$(grep -ai '^error' "$scratch/ours.txt" || true)
ours=$(comm -23 "$scratch/ours.txt" "$scratch/system.txt" | grep -ai 'warn' || true)
if [ -n "$errors" ] || [ -n "$ours" ] || [ "$status" -ne 0 ]; then
    cat "$scratch/ours.out" >&2
    fail "$bundle does not validate clean (lv2_validate exit status $status)"
fi
echo "$bundle validates clean: ${files[*]##*/}"
