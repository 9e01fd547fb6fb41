#!/usr/bin/env bash
# CI: dependencies run one way, tools -> shell and lv2 (side by side) -> instrument -> editor -> kits -> programs -> engine -> samples
# -> platform. A file in one of these folders may include its own folder's headers and
# those of the folders below it, and a library made in one may link only libraries made
# in its own folder or below; any include or link that goes upward is named with its line.
set -euo pipefail
cd "$(dirname "$0")/../.."

layers=(platform resources samples engine programs kits editor instrument shell lv2 tools) # bottom first
rank() {
    local i
    # The two plug-in faces stand side by side: neither reaches the other.
    [ "$1" = lv2 ] && set -- shell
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
        if [ "$theirs" -gt "$own" ] || { [ "$theirs" -eq "$own" ] && [ "$top" != "${file%%/*}" ]; }; then
            echo "$file:$line: includes $target, which is above ${file%%/*}/ or beside it"
            upward=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1 \2/')
done < <(git ls-files -- "${layers[@]/%//}" | grep -E '\.(h|hpp|cpp|cc|c)$')

# The folder each library is made in, by both its names: "tbx_gui platform".
declare -A made_in
while IFS= read -r file; do
    while read -r name; do
        made_in[$name]=${file%%/*}
    done < <(sed -nE 's/^[[:space:]]*add_library\([[:space:]]*([A-Za-z0-9_:]+).*/\1/p' "$file")
done < <(git ls-files -- "${layers[@]/%//}" | grep -E '(^|/)CMakeLists\.txt$')

# Each target_link_libraries call, comments dropped and its lines joined, with the line it
# starts on: "12 tbx_gui PUBLIC tbx::platform". Generator expressions are split into words,
# so a library named inside one counts as well.
link_calls() {
    awk '{
        sub(/#.*/, "")
        if (!open && match($0, /target_link_libraries[[:space:]]*\(/)) {
            open = 1; start = NR; text = substr($0, RSTART + RLENGTH)
        } else if (open) {
            text = text " " $0
        }
        if (open && index(text, ")")) {
            text = substr(text, 1, index(text, ")") - 1)
            gsub(/[$<>,;]/, " ", text)
            print start, text
            open = 0
        }
    }' "$1"
}

while IFS= read -r file; do
    own=$(rank "${file%%/*}")
    while read -r line words; do
        for name in $words; do
            name=${name##*[A-Z_]:} # LINK_ONLY:tbx::x, TARGET_OBJECTS:tbx_x
            folder=${made_in[$name]:-}
            [ -n "$folder" ] || continue # the system's, or a flag target outside the layers
            theirs=$(rank "$folder")
            if [ "$theirs" -gt "$own" ] || { [ "$theirs" -eq "$own" ] && [ "$folder" != "${file%%/*}" ]; }; then
                echo "$file:$line: links $name, which is made in $folder/, above ${file%%/*}/"
                upward=1
            fi
        done
    done < <(link_calls "$file")
done < <(git ls-files -- "${layers[@]/%//}" | grep -E '(^|/)CMakeLists\.txt$')

if [ "$upward" -ne 0 ]; then
    echo "includes: some includes or links go upward (see above)" >&2
    exit 1
fi
echo "includes: every include and link goes down or stays in its folder"
