#!/usr/bin/env bash
# CI: dependencies run one way, tools -> shell -> instrument -> editor -> kits -> programs -> engine -> samples
# -> platform. A file in one of these folders may include its own folder's headers and
# those of the folders below it; any include that goes upward is named with its line.
set -euo pipefail
cd "$(dirname "$0")/../.."

layers=(platform resources samples engine programs kits editor instrument shell tools) # bottom first
rank() {
    local i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

upward=0
while IFS= read -r file; do
    own=$(rank "${file%%/*}")
    # Each quoted include with its line number: "12 engine/voice.h".
    while read -r line target; do
        [ -n "$target" ] || continue
        top=${target%%/*}
        [ "$top" != "$target" ] || continue # a header beside the file
        theirs=$(rank "$top")
        if [ "$theirs" -gt "$own" ]; then
            echo "$file:$line: includes $target, which is above ${file%%/*}/"
            upward=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1 \2/')
done < <(git ls-files -- "${layers[@]/%//}" | grep -E '\.(h|hpp|cpp|cc|c)$')

if [ "$upward" -ne 0 ]; then
    echo "includes: some includes go upward (see above)" >&2
    exit 1
fi
echo "includes: every include goes down or stays in its folder"
