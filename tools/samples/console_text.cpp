/*
 * Formats what the sample commands tell their user. A caller first gets the column width from the
 * ids it will show, then passes it with each line so that the ids align. Sample lines go to the
 * stream the caller names, and stored texts and value names are escaped on the way out.
 */
#include "tools/samples/console_text.h"

#include "tools/samples/commands.h"
#include "tools/samples/text_escape.h"

#include <algorithm>
#include <iomanip>

namespace tbx::sampletool {

int fail(std::ostream& err, const std::string& message) {
    err << "tbx-samples: " << message << '\n';
    return kExitFailed;
}

int idWidth(const std::vector<int32_t>& ids) {
    // Starts at 1 so that an empty list still gives a usable width; a minus sign counts, so -12
    // needs 3.
    std::size_t width = 1;
    for (int32_t id : ids)
        width = std::max(width, std::to_string(id).size());
    return int(width);
}

void printSampleLine(std::ostream& out, int width, int32_t id, const SampleStatus& status,
                     const std::string& text, const std::string& after) {
    // setw holds for one output only, but left and right persist, so the alignment is set anew for
    // each column. The text is escaped here while "after" goes out as given: callers escape it
    // themselves.
    out << std::right << std::setw(width) << id << "  " << std::left << std::setw(7)
        << stateName(status.state) << "  " << (text.empty() ? "(no path)" : escapeText(text))
        << after;
    if (!status.reason.empty()) out << ": " << status.reason;
    out << '\n';
}

void noteOtherValues(std::ostream& err, const Dictionary& dictionary) {
    for (const std::string& name : dictionary.otherValues) {
        err << "tbx-samples: note: the value \"" << escapeText(name)
            << "\" under the key names no id the plug-in reads; left alone\n";
    }
}

} // namespace tbx::sampletool
