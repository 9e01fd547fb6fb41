/*
 * Makes a kit plan from a folder of loose sound files. readSampleFolder gathers the names, sorts
 * them with namesInOrder so that channels follow the order a person expects, and gives each
 * playable file the next channel. Root notes come last, in a pass over all the accepted channels,
 * because the notes have to be compared with one another. The vectors of that pass run parallel to
 * plan.channels, so nothing may be added or reordered between its steps.
 */
#include "kits/sample_folder_kit.h"

#include "engine/capacities.h"
#include "kits/general_midi_roots.h"
#include "kits/sound_file_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tbx::kits {

namespace fs = std::filesystem;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Orders names without regard to case and with digits as numbers, so "tom2" comes before "Tom10".
bool namesInOrder(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Runs of digits compare as numbers: leading zeros aside, the longer is larger.
            const std::size_t aStart = a.find_first_not_of('0', i),
                              bStart = b.find_first_not_of('0', j);
            std::size_t aEnd = i, bEnd = j;
            while (aEnd < a.size() && isDigit(a[aEnd]))
                ++aEnd;
            while (bEnd < b.size() && isDigit(b[bEnd]))
                ++bEnd;
            // The search for a nonzero digit can run past the digits, or find nothing, when a run
            // is all zeros. Held to the run's end, "000" becomes an empty number, smaller than
            // "1".
            const std::size_t aFrom = std::min(aStart, aEnd), bFrom = std::min(bStart, bEnd);
            if (aEnd - aFrom != bEnd - bFrom) return aEnd - aFrom < bEnd - bFrom;
            // At equal length, comparing as text gives the numeric order, and no run of digits is
            // too long for it.
            const int order = a.compare(aFrom, aEnd - aFrom, b, bFrom, bEnd - bFrom);
            if (order != 0) return order < 0;
            // Equal numbers may differ in width, as "01" and "1" do, so i and j can drift apart;
            // that is why the end compares what remains and not the whole sizes.
            i = aEnd;
            j = bEnd;
            continue;
        }
        // tolower is undefined for negative values, which a signed char holds for non-ASCII bytes.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Names equal but for case or zeros still need one order.
    return a < b;
}

KitReading readSampleFolder(const std::string& folder, const SampleProblem& problem) {
    std::error_code error;
    const fs::path where = fs::absolute(folder, error);
    if (error) return failedReading(KitReadFailure::unreadable, folder + ": " + error.message());
    std::vector<std::string> names;
    fs::directory_iterator entries(where, error);
    if (error)
        return failedReading(KitReadFailure::unreadable,
                             folder + ": cannot be read: " + error.message());
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') || !isSoundFileName(name)) continue;
        // A folder may be named like a sound file, so the name alone is not enough.
        if (!entry.is_regular_file(error)) continue;
        names.push_back(name);
    }
    if (names.empty())
        return failedReading(KitReadFailure::notKit,
                             folder +
                                 ": holds no sound files (nor a drumkit.xml) to make a kit of");
    // A directory is listed in no particular order; without the sort, channels could differ from
    // one run to the next.
    std::sort(names.begin(), names.end(), namesInOrder);

    KitReading reading;
    KitPlan& plan = reading.plan;
    // A path with a slash at its end has an empty file name: "kits/rock/" takes "rock" from its
    // parent path.
    plan.name = where.filename().empty() ? where.parent_path().filename().string()
                                         : where.filename().string();
    for (const std::string& name : names) {
        const std::string path = (where / name).string();
        // Tested before the channel limit, so a faulty file uses up no channel and is reported
        // with its own fault even when all are taken.
        if (const std::string fault = problem(path); !fault.empty()) {
            plan.leftOut.push_back(name + ": left out, it " + fault);
            continue;
        }
        if (std::ssize(plan.channels) == kNumChannels) {
            plan.leftOut.push_back(name + ": left out, all " + std::to_string(kNumChannels) +
                                   " channels are taken");
            continue;
        }
        PlannedChannel channel;
        channel.name = fs::path(name).stem().string();
        channel.samplePath = path;
        plan.channels.push_back(std::move(channel));
    }

    std::vector<SoundNames> sounds;
    for (const PlannedChannel& channel : plan.channels)
        sounds.push_back({channel.name, fs::path(channel.samplePath).filename().string()});
    const std::vector<std::optional<int>> roots = generalMidiRoots(sounds);
    std::vector<int> notes;
    // A sound without a General MIDI root gets a note by its position: the third channel gets
    // kFallbackRoot + 2.
    for (std::size_t i = 0; i < plan.channels.size(); ++i)
        notes.push_back(roots[i].value_or(kFallbackRoot + static_cast<int>(i)));
    // A note given by position can coincide with another channel's root, so the whole list is
    // passed on before the notes are stored.
    separateNotes(notes);
    for (std::size_t i = 0; i < plan.channels.size(); ++i)
        plan.channels[i].rootNote = notes[i];
    return reading;
}

} // namespace tbx::kits
