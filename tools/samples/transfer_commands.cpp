// export and import: the dictionary carried to another machine as a text file, ids kept.
#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"
#include "tools/samples/commands.h"
#include "tools/samples/console_text.h"
#include "tools/samples/dictionary.h"
#include "tools/samples/dictionary_file.h"
#include "tools/samples/import_plan.h"
#include "tools/samples/store_access.h"
#include "tools/samples/text_escape.h"

#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>

namespace tbx::sampletool {
namespace {

// A dictionary of every id a program can hold would be larger; this is plenty for any kit.
constexpr std::size_t kLargestDictionaryFile = 64'000'000;

// The count with its noun: 1 takes the singular, 0 and the rest the plural.
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The whole input as one string, with "-" standing for the standard input. Failures are thrown as
// InputError, which importDictionary catches and reports.
std::string readInput(const std::string& file, std::istream& in) {
    if (file != "-") {
        const std::vector<uint8_t> bytes =
            files::readFileBytes(file, kLargestDictionaryFile, "a dictionary file");
        return std::string(bytes.begin(), bytes.end());
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw files::fileError("the standard input", "cannot be read");
    return text;
}

// A store the plug-in never made holds nothing yet; a dry run says what it would add.
bool storeIsMissing() {
    const std::filesystem::path file = platform::registryLocation();
    std::error_code ec;
    // A location that is not absolute is no store path but the text of a problem, so it does not
    // count as missing; openDictionary then reports it.
    return file.is_absolute() && !std::filesystem::exists(file, ec);
}

// Writes the additions in the file's order; false, with the store's writes dropped, when
// one is not taken: the store then keeps none of the file.
bool writeAdditions(platform::RegistryKey& key, const std::vector<Entry>& additions) {
    for (const Entry& entry : additions) {
        // The entry's kind and id make the value's name and its text the value, which is how an id
        // survives the trip between machines.
        if (!key.writeValue(dictionaryValueName(entry.kind, entry.id), entry.text)) {
            key.discard();
            return false;
        }
    }
    return true;
}

} // namespace

// Reads the dictionary and closes the store before any output is written, so a slow reader of the
// output does not hold up other users of the store. Sample paths come first in the file, then
// labels.
int exportDictionary(const std::string& file, Console& console) {
    Dictionary dictionary;
    std::string problem;
    if (!loadDictionary(dictionary, problem)) return fail(console.err, problem);
    noteOtherValues(console.err, dictionary);
    std::vector<Entry> entries = entriesOf(dictionary, EntryKind::kSamplePath);
    // Taken before the labels are appended, as the closing message counts the two kinds apart.
    const std::size_t samples = entries.size();
    const std::vector<Entry> labels = entriesOf(dictionary, EntryKind::kSampleLabel);
    entries.insert(entries.end(), labels.begin(), labels.end());
    const std::string text = formatDictionaryFile(entries);
    if (file == "-") {
        console.out << text;
        // Output is buffered, so a full disk or a closed pipe may show only once it is flushed;
        // the stream is tested after that.
        console.out.flush();
        if (!console.out) return fail(console.err, "the standard output cannot be written");
    } else {
        std::error_code ec;
        // Compares the files themselves, not their names, so a link or another spelling of the
        // store's path is caught too. With ec given, an output file that does not exist yet simply
        // compares unequal instead of throwing.
        if (std::filesystem::equivalent(file, platform::registryLocation(), ec))
            return fail(console.err,
                        escapeText(file) + ": is the store itself; give the export another name");
        try {
            files::writeFileAtomically(
                file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        } catch (const files::InputError& error) {
            return fail(console.err, error.what());
        }
    }
    // Beside an export to the standard output, the count goes where it does not join the file.
    std::ostream& told = file == "-" ? console.err : console.out;
    told << "exported " << counted(samples, "sample path", "sample paths") << " and "
         << counted(labels.size(), "label", "labels")
         << (file == "-" ? "" : " to " + escapeText(file)) << '\n';
    return kExitOk;
}

// Parses the input, plans against the store's present entries, then writes all additions or none.
// For a real import the key stays open from the reading to the last write, so the plan is carried
// out on the same state it was made from. A dry run takes the same path but opens the store only
// to read.
int importDictionary(const std::string& file, bool dryRun, Console& console) {
    std::vector<Entry> entries;
    try {
        // Parsed before the store is opened, so a bad file never touches the store, and a slow
        // standard input does not keep it locked.
        entries = parseDictionaryFile(readInput(file, console.in),
                                      file == "-" ? "the standard input" : file);
    } catch (const files::InputError& error) {
        return fail(console.err, std::string(error.what()) + "; nothing was imported");
    }

    platform::RegistryKey key;
    Dictionary dictionary;
    // A dry run must not create the store. When there is none, the dictionary stays empty and the
    // entries are planned against that.
    if (!(dryRun && storeIsMissing())) {
        std::string problem;
        if (!openDictionary(key, dryRun ? StoreUse::kRead : StoreUse::kAdd, problem))
            return fail(console.err, problem);
        if (!readDictionary(key, dictionary)) {
            key.close();
            return fail(console.err, unreadableValuesProblem());
        }
    }
    const ImportPlan plan = planImport(dictionary, entries);
    if (!plan.refusals.empty()) {
        // Nothing has been written through the key at this point, so closing it leaves the entries
        // as they were.
        key.close();
        for (const std::string& refusal : plan.refusals)
            console.err << "tbx-samples: import: " << refusal << '\n';
        return fail(console.err, "import refused; nothing was changed (an id the store holds "
                                 "keeps its text: programs on this machine use it)");
    }
    const bool written = dryRun || writeAdditions(key, plan.additions);
    // close() can fail too, and the import counts as done only when it succeeds. After a failed
    // write it is skipped, as writeAdditions has already discarded the changes. In a dry run
    // without a store it is called on a key that was never opened, and has to return true there as
    // well.
    if (!written || !key.close())
        return fail(console.err, platform::registryLocation() +
                                     ": the store could not keep the entries (the disk, or "
                                     "another program that did not let go); nothing was "
                                     "changed");

    // Reported only after the close, so "added" is never printed for an entry that was not kept.
    for (const Entry& entry : plan.additions) {
        console.out << (dryRun ? "would add " : "added ") << kindName(entry.kind) << ' ' << entry.id
                    << "  " << escapeText(entry.text) << '\n';
    }
    for (const std::string& note : plan.notes)
        console.out << "note: " << note << '\n';
    // With three additions and two known entries this reads "3 entries added, 2 already there", or
    // "dry run: would add 3 entries, 2 already there; nothing was changed".
    console.out << (dryRun ? "dry run: would add " : "")
                << (dryRun ? counted(plan.additions.size(), "entry", "entries")
                           : counted(plan.additions.size(), "entry added", "entries added"))
                << ", " << plan.kept << " already there"
                << (dryRun ? "; nothing was changed\n" : "\n");
    return kExitOk;
}

} // namespace tbx::sampletool
