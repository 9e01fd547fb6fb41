#!/usr/bin/env bash
# CI: the README's main job: `make demo` ends with demo.wav, its picture and the
# editor's picture, and the groove is neither silent nor clipped. The plug-ins (VST 2 and
# LV2) are installed into the build folder and the kit's paths go into a registry there, so
# the machine's own ~/.vst, ~/.lv2 and registry stay as they are.
set -euo pipefail
cd "$(dirname "$0")/../.."

export XDG_DATA_HOME="$PWD/build/ci-demo/data" DISPLAY= WAYLAND_DISPLAY=
rm -f demo.wav demo.png editor.png
lv2_dir="$PWD/build/ci-demo/lv2"
summary=$(timeout 600 make demo VST_DIR="$PWD/build/ci-demo/vst" LV2_DIR="$lv2_dir")
echo "$summary"

fail() { echo "demo: $*" >&2; exit 1; }
[ -s demo.wav ] || fail "no demo.wav"
for picture in demo.png editor.png; do
    [ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
        fail "$picture is no PNG"
done
grep -q '^  master   peak' <<<"$summary" || fail "the master pair is silent"
! grep -q 'clipped' <<<"$summary" || fail "the mix clips"
grep -qF "LV2 plug-in as $lv2_dir/tamborix.lv2" <<<"$summary" || fail "no word of the LV2 bundle"
diff -r build/tamborix.lv2 "$lv2_dir/tamborix.lv2" || fail "the installed LV2 bundle differs"
# Installed again, the bundle is the build's whole: nothing of the older copy stays.
touch "$lv2_dir/tamborix.lv2/left-over.ttl"
make install VST_DIR="$PWD/build/ci-demo/vst" LV2_DIR="$lv2_dir" >/dev/null
diff -r build/tamborix.lv2 "$lv2_dir/tamborix.lv2" || fail "the older LV2 bundle was not replaced"
[ -z "$(find "$lv2_dir" -mindepth 1 -maxdepth 1 ! -name tamborix.lv2)" ] ||
    fail "the install left files beside the bundle"
echo "demo: demo.wav, demo.png and editor.png written"
