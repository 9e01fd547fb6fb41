/*
 * Turns each planned channel into a numbered WAV file in the folder and an ImportedChannel that
 * describes it. importKit walks the plan in order, hands each sound to convertSample, and derives
 * label and file name from one shown name. The channel counter moves on only after a success, so a
 * sound that fails leaves no gap and the next one takes its number. Sounds that were skipped are
 * named in leftOut, after the plan's own lines.
 */
#include "kits/kit_import.h"

#include "engine/capacities.h"
#include "kits/sample_conversion.h"
#include "platform/gui/text_encoding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace tbx::kits {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLabelCharacters = 8;
constexpr std::size_t kFileNameBytes = 120; // far below any file system's limit
constexpr double kHighestVolume = 16.0;     // +24 dB, the plug-in's top

} // namespace

// Eight characters pass whole; a longer name keeps seven and gains "~", so "bassdrum12" becomes
// "bassdru~".
std::string labelFromName(const std::string& name) {
    if (characterCount(name) <= kLabelCharacters) return name;
    return name.substr(0, wholeCharacters(name, SIZE_MAX, kLabelCharacters - 1)) + "~";
}

std::string fileNameFromName(const std::string& name) {
    std::string safe;
    for (const char c : name) {
        // Where char is signed, the bytes of a non-ASCII character are negative and would pass for
        // control characters; the cast keeps them.
        const auto byte = static_cast<unsigned char>(c);
        safe += (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') ? '_' : c;
    }
    // A name of dots and blanks alone is emptied here (npos erases to the end), and importKit then
    // uses the bare number, "01.wav".
    safe.erase(0, safe.find_first_not_of(". "));
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.'))
        safe.pop_back();
    if (safe.size() > kFileNameBytes) safe.resize(wholeCharacters(safe, kFileNameBytes));
    return safe;
}

KitImport importKit(const KitPlan& plan, const std::string& folder, const ImportOptions& options) {
    KitImport result;
    result.leftOut = plan.leftOut;
    int channel = std::clamp(options.firstChannel, 0, kNumChannels - 1);
    for (const PlannedChannel& planned : plan.channels) {
        const std::string shownName =
            planned.name.empty() ? fs::path(planned.samplePath).stem().string() : planned.name;
        // No break here: every sound past the last channel gets its own line in leftOut.
        if (channel == kNumChannels) {
            result.leftOut.push_back(shownName + ": left out, no channel is left after " +
                                     std::to_string(kNumChannels));
            continue;
        }
        if (options.stop != nullptr && options.stop->load(std::memory_order_relaxed)) {
            result.stopped = true;
            return result;
        }
        char number[8];
        std::snprintf(number, sizeof number, "%02d", channel + 1);
        // The number in front keeps two sounds of the same name in separate files.
        const std::string base = fileNameFromName(shownName);
        const std::string fileName =
            std::string(number) + (base.empty() ? "" : " " + base) + ".wav";
        const Conversion done =
            convertSample(planned.samplePath, (fs::path(folder) / fileName).string(), options.rate);
        if (done.failure != ConversionFailure::none) {
            // A failed conversion may leave part of a file, or none at all, so the outcome of the
            // removal does not matter.
            std::error_code ignored;
            fs::remove(fs::path(folder) / fileName, ignored);
            result.leftOut.push_back(shownName + ": left out, " + planned.samplePath + " " +
                                     failureText(done.failure) + ": " + done.detail);
            continue;
        }
        ImportedChannel imported;
        imported.channel = channel++;
        imported.name = shownName;
        imported.label = labelFromName(shownName);
        imported.fileName = fileName;
        imported.sourcePath = planned.samplePath;
        imported.rootNote = std::clamp(planned.rootNote, 0, 127);
        imported.muteGroup = std::clamp(planned.muteGroup, 0, 3);
        // A sound turned down to fit is turned up again at the mix, which has the headroom.
        const double makeUp = std::pow(10.0, done.attenuationDb / 20.0);
        // An attenuation of 6.02 dB gives a makeUp of about 2, so a planned volume of 1.0 becomes
        // 2.0; a planned 10.0 would stop at 16.0.
        imported.volume =
            static_cast<float>(std::clamp(planned.volume * makeUp, 0.0, kHighestVolume));
        imported.pan = static_cast<float>(std::clamp(planned.pan, 0.0, 1.0));
        imported.done = done.summary;
        result.channels.push_back(std::move(imported));
    }
    return result;
}

} // namespace tbx::kits
