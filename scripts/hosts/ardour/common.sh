# Shared by the by-hand Ardour checks; sourced. The functions use the script's $work, $ardour,
# say and die.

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

# Ardour 7.3's headless tool corrupts its own heap at the end of a session now and then (about
# one run in four) with any instrument of more than two outputs, a third-party one as often as
# ours. Such a death is the host's fault, so the session is run once more instead of failing.
died_of() {  # EXIT_CODE: prints SIGABRT or SIGSEGV when the code says the process died of one
    case $1 in
    134) echo SIGABRT ;;
    139) echo SIGSEGV ;;
    *) return 1 ;;
    esac
}

# Runs COMMAND, a headless Ardour session, with its output in LOG (the log of a run that died
# is kept beside it, as NAME-died.log); when Ardour dies of SIGABRT or SIGSEGV it says so and
# runs the session once more. FRESH, a command, runs before each run to remove what an earlier
# one left. Returns the exit code of the last run.
run_session() {  # LOG FRESH... -- COMMAND...
    local log=$1 rc=0 signal
    local -a fresh=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        fresh+=("$1")
        shift
    done
    [ $# -gt 1 ] || die "run_session: no command after --"
    shift
    "${fresh[@]}"
    "$@" >"$log" 2>&1 || rc=$?
    signal=$(died_of $rc) || return $rc
    cp "$log" "${log%.log}-died.log"
    say "Ardour died of $signal (exit code $rc), a fault of its own at the end of a session; running the session once more (its log: ${log%.log}-died.log)"
    "${fresh[@]}"
    rc=0
    "$@" >"$log" 2>&1 || rc=$?
    if signal=$(died_of $rc); then say "Ardour died of $signal again"; fi
    return $rc
}
