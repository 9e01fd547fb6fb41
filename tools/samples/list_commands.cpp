// list and missing: the dictionary read in one view, then each sample file checked.
#include "tools/samples/commands.h"
#include "tools/samples/console_text.h"
#include "tools/samples/dictionary.h"
#include "tools/samples/sample_status.h"
#include "tools/samples/store_access.h"
#include "tools/samples/text_escape.h"

#include <iomanip>
#include <ostream>

namespace tbx::sampletool {
namespace {

// The ids in the order of the entries, as idWidth wants them.
std::vector<int32_t> idsOf(const std::vector<Entry>& entries) {
    std::vector<int32_t> ids;
    for (const Entry& entry : entries)
        ids.push_back(entry.id);
    return ids;
}

// The remark about an empty dictionary goes to the error stream, so standard output carries
// nothing but the listing. Having no labels is not a failure.
int listLabels(const Dictionary& dictionary, Console& console) {
    const std::vector<Entry> labels = entriesOf(dictionary, EntryKind::kSampleLabel);
    if (labels.empty()) console.err << "tbx-samples: the dictionary holds no labels\n";
    const int width = idWidth(idsOf(labels));
    for (const Entry& label : labels) {
        console.out << std::right << std::setw(width) << label.id << "  " << escapeText(label.text)
                    << '\n';
    }
    return kExitOk;
}

// The samples with their status; only those the plug-in does not load when onlyFailing.
int listSamples(const Dictionary& dictionary, bool onlyFailing, Console& console) {
    const std::vector<Entry> samples = entriesOf(dictionary, EntryKind::kSamplePath);
    // Runs parallel to samples, one status per entry whether shown or not, so that the same index
    // serves both in the second loop.
    std::vector<SampleStatus> statuses;
    std::vector<int32_t> shownIds;
    for (const Entry& sample : samples) {
        // Each file is checked once, in this first pass. Printing has to wait for it, because the
        // width of the id column depends on which samples will be shown.
        statuses.push_back(checkSample(sample.text));
        if (!onlyFailing || statuses.back().state != SampleState::kOk)
            shownIds.push_back(sample.id);
    }
    const int width = idWidth(shownIds);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Must skip the same samples that were left out of shownIds above, or the column width
        // would not match the lines.
        if (onlyFailing && statuses[i].state == SampleState::kOk) continue;
        printSampleLine(console.out, width, samples[i].id, statuses[i], samples[i].text);
    }
    if (samples.empty()) console.err << "tbx-samples: the dictionary holds no sample paths\n";
    if (!onlyFailing) return kExitOk;
    // An empty dictionary ends here as well: with no samples there is nothing that fails to load,
    // so missing answers kExitOk.
    if (shownIds.empty()) return kExitOk;
    // Counts the failures against all samples, as in "2 of 9 samples do not load", and goes to the
    // error stream so that the list itself can be piped on.
    console.err << "tbx-samples: " << shownIds.size() << " of " << samples.size()
                << " samples do not load; \"tbx-samples relocate OLD_FOLDER NEW_FOLDER\" "
                   "repoints the paths of a folder that moved\n";
    return kExitMissing;
}

} // namespace

// Both listings work on the copy loaded here. Values with unusable names are noted first, on the
// error stream, and do not affect the exit status.
int listEntries(bool labels, Console& console) {
    Dictionary dictionary;
    std::string problem;
    if (!loadDictionary(dictionary, problem)) return fail(console.err, problem);
    noteOtherValues(console.err, dictionary);
    return labels ? listLabels(dictionary, console) : listSamples(dictionary, false, console);
}

// The same listing as for list, narrowed to the failing samples; this is the call that can answer
// kExitMissing.
int listMissing(Console& console) {
    Dictionary dictionary;
    std::string problem;
    if (!loadDictionary(dictionary, problem)) return fail(console.err, problem);
    return listSamples(dictionary, true, console);
}

} // namespace tbx::sampletool
