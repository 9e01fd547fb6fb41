#!/usr/bin/env bash
# CI: the README's main job: `make demo` ends with demo.wav, its picture and the
# editor's picture, and the groove is neither silent nor clipped. The plug-in is installed into the build
# folder and the kit's paths go into a registry there, so the machine's own
# ~/.vst and registry stay as they are.
set -euo pipefail
cd "$(dirname "$0")/../.."

export XDG_DATA_HOME="$PWD/build/ci-demo/data" DISPLAY= WAYLAND_DISPLAY=
rm -f demo.wav demo.png editor.png
summary=$(timeout 600 make demo VST_DIR="$PWD/build/ci-demo/vst")
echo "$summary"

fail() { echo "demo: $*" >&2; exit 1; }
[ -s demo.wav ] || fail "no demo.wav"
for picture in demo.png editor.png; do
    [ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
        fail "$picture is no PNG"
done
grep -q '^  master   peak' <<<"$summary" || fail "the master pair is silent"
! grep -q 'clipped' <<<"$summary" || fail "the mix clips"
echo "demo: demo.wav, demo.png and editor.png written"
