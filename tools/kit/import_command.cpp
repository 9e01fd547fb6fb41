/*
 * Works in the order check, convert, register, describe, commit. The kit is read and refused for
 * whatever can be known early, then its sounds are converted into a pending folder. The registry
 * gives an id for each file's path and label, and those ids go into the bank, so registering has
 * to follow conversion and precede kit.fxb. Every failure leaves by an exception before the
 * commit, and the report is printed after it.
 */
#include "tools/kit/import_command.h"

#include "kits/kit_bank.h"
#include "kits/kit_import.h"
#include "kits/kit_source.h"
#include "kits/kit_text.h"
#include "platform/gui/text_encoding.h"
#include "programs/fxb_bank.h"
#include "samples/sample_dictionary.h"
#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"
#include "tools/files/pending_folder.h"
#include "tools/kit/interruption.h"
#include "tools/render/registry_problem.h"

#include <filesystem>

namespace tbx::kit {
namespace {

namespace fs = std::filesystem;

// What the registry keeps of a path; a file name of the kit's takes at most 128 bytes.
constexpr std::size_t kMaxRegistryText = 511;
constexpr std::size_t kLongestFileName = 128;

// Adds the text and returns its id if the registry reports no failure and gives the same text back
// under that id. The message can say that nothing was written because runImport calls this before
// it commits the folder.
int32_t storeChecked(EntryKind kind, const std::string& text) {
    const DictionaryId stored = addEntry(kind, text);
    // An id comes only with its text committed; read back all the same.
    if (stored.failure == DictionaryFailure::kNone && findEntry(kind, stored.id).text == text)
        return stored.id;
    throw files::InputError(std::string("the sample path registry did not keep ") +
                            (kind == EntryKind::kSamplePath ? "the path " : "the label ") + text +
                            ": the registry " + render::registryProblem(stored.failure) +
                            "; nothing was written");
}

// Text padded with blanks to width characters, for the columns of the channel lines.
std::string padded(const std::string& text, std::size_t width) {
    // Characters are counted rather than bytes, so a name with multi-byte letters still lines up:
    // "Kick" at width 16 gets 12 blanks. A longer text is returned uncut, which also keeps width -
    // count from wrapping round.
    const std::size_t count = characterCount(text);
    return count >= width ? text : text + std::string(width - count, ' ');
}

// Channels count from 0 in the code and from 1 in print: channel 0, "Kick", note 36, mute group 0,
// output 1 starts with " 1  Kick", then gives "note  36  group -  out sub 1/2", the file name and
// what was done.
std::string channelLine(const kits::ImportedChannel& c) {
    static const char* const kPairs[4] = {"master", "sub 1/2", "sub 3/4", "sub 5/6"};
    char head[64];
    std::snprintf(head, sizeof head, "%2d  ", c.channel + 1);
    std::string line = head + padded(c.name, 16);
    // head can be used again because line already holds a copy of it. The string from
    // std::to_string lives until snprintf returns, and & 3 keeps the index inside the four names.
    std::snprintf(head, sizeof head, "  note %3d  group %s  out %-7s  ", c.rootNote,
                  c.muteGroup == 0 ? "-" : std::to_string(c.muteGroup).c_str(),
                  kPairs[c.output & 3]);
    return line + head + c.fileName + ": " + c.done;
}

std::string channelsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " channel" : " channels");
}

} // namespace

void runImport(const ImportOptions& options, std::FILE* out) {
    // reading is a reference into source, so source has to stay in scope to the end.
    kits::KitSource source = kits::readKitSource(options.source);
    const kits::KitReading& reading = source.reading;
    if (reading.failure != kits::KitReadFailure::none) throw files::InputError(reading.message);

    std::vector<files::NamedFile> inputs{{"the kit", options.source}};
    for (const kits::PlannedChannel& channel : reading.plan.channels)
        inputs.push_back({"a sample of the kit", channel.samplePath});
    files::checkFolderOutput({"-o", options.folder}, inputs, options.force);
    std::error_code error;
    // The registry outlives this run, so a path relative to the current directory would be of no
    // use in it.
    const fs::path finalFolder = fs::absolute(options.folder, error).lexically_normal();
    // The 1 is the separator: a folder path of 382 bytes just fits, as 382 + 1 + 128 = 511, and
    // one of 383 is refused.
    if (finalFolder.string().size() + 1 + kLongestFileName > kMaxRegistryText)
        throw files::fileError(options.folder, "the path is too long for the registry to keep "
                                               "the kit's files under it (511 bytes)");
    if (reading.plan.channels.empty())
        throw files::fileError(options.source, "none of the kit's sounds will play; nothing "
                                               "was written");
    // Asked before the conversion, so that a registry problem found here costs no converted files.
    render::requireRegistry(options.source);

    files::PendingFolder folder(options.folder);
    kits::ImportOptions how;
    how.rate = options.rate;
    how.firstChannel = options.firstChannel;
    // The flag the signal handler sets is handed down, so importKit can stop in the middle of a
    // kit.
    how.stop = &stopRequested();
    const kits::KitImport kit = kits::importKit(reading.plan, folder.partialPath(), how);
    // Tested before the empty check: a stop ahead of the first file would otherwise be reported as
    // sounds that could not be converted.
    if (kit.stopped) throw Interrupted{};
    if (kit.channels.empty())
        throw files::fileError(options.source, "none of the kit's sounds could be converted; "
                                               "nothing was written");

    // Entries keep the order of kit.channels, since kitBank is given both lists. The paths name
    // the final folder, where the files will be after the commit, not the partial one they are in
    // now.
    std::vector<kits::ChannelEntries> entries;
    for (const kits::ImportedChannel& channel : kit.channels)
        entries.push_back(
            {storeChecked(EntryKind::kSamplePath, (finalFolder / channel.fileName).string()),
             storeChecked(EntryKind::kSampleLabel, channel.label)});
    const std::string kitName =
        reading.plan.name.empty() ? finalFolder.filename().string() : reading.plan.name;
    const std::string text = kits::kitText(kitName, options.source, kit.channels);
    const fs::path partial = folder.partialPath();
    files::writeFileAtomically((partial / "kit.txt").string(),
                               {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    files::writeFileAtomically((partial / "kit.fxb").string(),
                               encodeBank(kits::kitBank(kitName, kit.channels, entries)));
    // Last look at the flag: a signal during the registering or writing still abandons the folder,
    // while one after the commit changes nothing here.
    if (stopRequested().load(std::memory_order_relaxed)) throw Interrupted{};
    folder.commit();

    for (const kits::ImportedChannel& channel : kit.channels)
        std::fprintf(out, "%s\n", channelLine(channel).c_str());
    const std::string summary = options.folder + ": " + kitName + ", " +
                                channelsText(kit.channels.size()) + ", with kit.txt and kit.fxb";
    if (kit.leftOut.empty()) {
        std::fprintf(out, "%s; nothing left out\n", summary.c_str());
        return;
    }
    std::fprintf(out, "%s; left out:\n", summary.c_str());
    for (const std::string& line : kit.leftOut)
        std::fprintf(out, "  %s\n", line.c_str());
}

} // namespace tbx::kit
