# Shared by the by-hand Ardour checks; sourced, after they define $work, $ardour and die.

# Ardour's Lua session tool scans no plug-ins: it only reads Ardour's cache, keyed by the
# plug-in's absolute path and ignored when the file is newer than its entry. So a copy in
# FOLDER, dated back a few minutes, is scanned into the cache.
scan_into_cache() {  # PLUGIN FOLDER
    cp "$1" "$2/tamborix.so"
    touch -d '-5 min' "$2/tamborix.so"
    LD_LIBRARY_PATH=/usr/lib/$ardour "/usr/lib/$ardour/ardour-vst-scanner" -f "$2/tamborix.so" \
        >"$work/scan.log" 2>&1 || { cat "$work/scan.log" >&2; die "Ardour's scanner failed"; }
    grep -q "Found Plugin" "$work/scan.log" ||
        { cat "$work/scan.log" >&2; die "Ardour's scanner found no plug-in"; }
}

# An export preset of 32-bit float WAV (Ardour's own "BWAV 32float" format), no dither and
# no normalising, into the session's export folder.
write_float_export_preset() {  # FILE ID NAME
    cat >"$1" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$2" name="$3">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="1"/>
  </ExportFilename>
</ExportPreset>
XML
}
