#!/usr/bin/env bash
# The Windows plug-in exports its two entry points and nothing else, and imports only DLLs
# that every Windows has: no C or C++ runtime, no thread library of the compiler's.
set -euo pipefail
plugin=$1
dump=$(x86_64-w64-mingw32-objdump -p "$plugin")
# The export table's name pointer lines: "[   0] +base[   1]  0000 VSTPluginMain".
exported=$(awk '/\[Ordinal\/Name Pointer\] Table/ {inside = 1; next}
                inside && /^[[:space:]]*\[/ {print $NF; next}
                inside {inside = 0}' <<<"$dump" | sort | tr '\n' ' ')
if [ "$exported" != "VSTPluginMain main " ]; then
    echo "unexpected exports: $exported" >&2
    exit 1
fi
imported=$(awk '/DLL Name:/ {print toupper($3)}' <<<"$dump" | sort -u | tr '\n' ' ')
for dll in $imported; do
    case $dll in
        KERNEL32.DLL | USER32.DLL | GDI32.DLL | ADVAPI32.DLL | WINMM.DLL | COMDLG32.DLL | \
            MSVCRT.DLL | API-MS-WIN-CRT-*) ;;
        *)
            echo "the plug-in needs $dll, which Windows does not bring: $imported" >&2
            exit 1
            ;;
    esac
done
echo "exports: $exported imports: $imported"
