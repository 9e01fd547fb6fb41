/*
 * Turns a chosen sound into a path the plug-in's reader can load at the host's rate, and a kit
 * into a list of planned channels. prepare() offers a fitting sound to the reader untouched, then
 * tries a conversion into the cache, and builds a message only when neither works. readKit() picks
 * between two kit readers by the file's ending. Both kit readers hand back a failure in the plan
 * itself, and set kit.read only once there are channels or a parsed file to show.
 */
#include "kits/sound_preparation.h"

#include "kits/conversion_cache.h"
#include "kits/decoded_sound.h"
#include "kits/kit_file.h"
#include "kits/kit_import.h"
#include "kits/kit_source.h"
#include "kits/sound_file_names.h"
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tbx::kits {
namespace {

namespace fs = std::filesystem;

constexpr float kLoudestVolume = 16.0f;

// The plug-in's reader, on a slot of its own: kWavLoaded when it takes the file as it is.
int32_t readerAnswer(const std::string& path) {
    SampleSlot probe; // frees what it read when the check is done
    return probe.readWav(path.c_str());
}

platform::ErrorMessage kitFailure(const std::string& text) {
    return {kWavLoadErrorCaption, "Could not load kit:\n" + text};
}

PlannedKit readKitFile(const std::string& path) {
    PlannedKit kit;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        kit.failure = kitFailure(path + ": is no file");
        return kit;
    }
    // Checked before the file is read whole into memory. error is looked at first, since a failed
    // file_size gives no usable size.
    const auto size = fs::file_size(path, error);
    if (error || size > kLargestKitFile) {
        kit.failure = kitFailure(path + ": is no kit file, or larger than any kit file");
        return kit;
    }
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // A file that would not open leaves the stream failed without reaching its end, and is caught
    // here.
    if (!file && !file.eof()) {
        kit.failure = kitFailure(path + ": cannot be read");
        return kit;
    }
    Kit parsed;
    // parseKit reports a bad file by throwing; the catch turns its words into a failure like the
    // others.
    try {
        parsed = parseKit(text, path);
    } catch (const KitFileError& failure) {
        kit.failure = kitFailure(failure.what());
        return kit;
    }
    kit.read = true;
    // A kit file is named after its folder: "/kits/Rock/kit.txt" gives "Rock".
    kit.name = fs::path(path).parent_path().filename().string();
    for (const KitChannel& line : parsed.channels) {
        PlannedKitChannel channel;
        // The number comes from the parsed line, not from a count as in readOtherKit, so channels
        // need not follow one another.
        channel.channel = line.channel;
        channel.source = line.path.string();
        channel.label = line.label;
        channel.volume = line.volume;
        channel.pan = line.pan;
        channel.muteGroup = line.muteGroup;
        channel.output = line.output;
        channel.rootFwd = line.rootFwd;
        channel.rootRvs = line.rootRvs;
        kit.channels.push_back(std::move(channel));
    }
    return kit;
}

// As the kit import lays a plan out: the kit's order from channel 1, up to 48.
PlannedKit readOtherKit(const std::string& path) {
    PlannedKit kit;
    KitSource source = readKitSource(path);
    if (source.reading.failure != KitReadFailure::none) {
        kit.failure = kitFailure(source.reading.message);
        return kit;
    }
    const KitPlan& plan = source.reading.plan;
    // A kit may be read without failure and still have no channel to show for it.
    if (plan.channels.empty()) {
        kit.failure = kitFailure(path + ": none of the kit's sounds will play");
        return kit;
    }
    kit.read = true;
    kit.name = plan.name;
    kit.leftOut = plan.leftOut;
    int32_t channel = 0;
    for (const PlannedChannel& planned : plan.channels) {
        const std::string shownName =
            planned.name.empty() ? fs::path(planned.samplePath).stem().string() : planned.name;
        // Goes on past the last channel instead of stopping, so each sound left over is named:
        // with 50 sounds and 48 channels, the last two end up in leftOut.
        if (channel == kNumChannels) {
            kit.leftOut.push_back(shownName + ": left out, no channel is left after " +
                                  std::to_string(kNumChannels));
            continue;
        }
        PlannedKitChannel c;
        c.channel = channel;
        // For an archive this path lies in the unpacked copy, so the key below leaves that folder
        // out: with the copy at /tmp/x, the sample /tmp/x/snare/1.wav is keyed by the archive's
        // path, a newline and "snare/1.wav".
        c.source = planned.samplePath;
        // An archive's sounds go with its unpacked copy: they are kept by where they came from.
        if (source.unpacked != nullptr)
            c.sourceKey =
                path + "\n" +
                fs::path(planned.samplePath).lexically_relative(source.unpacked->path()).string();
        c.label = labelFromName(shownName);
        // Values out of range go to the nearest end instead of failing the kit: note 130 becomes
        // 127, and a volume of 20 becomes 16.
        c.rootFwd = std::clamp(planned.rootNote, 0, 127);
        c.rootRvs = 0;
        c.muteGroup = std::clamp(planned.muteGroup, 0, 3);
        c.volume = static_cast<float>(std::clamp(planned.volume, 0.0, double{kLoudestVolume}));
        c.pan = static_cast<float>(std::clamp(planned.pan, 0.0, 1.0));
        kit.channels.push_back(std::move(c));
        ++channel;
    }
    // source ends with this function while the channels' paths still point into the unpacked copy,
    // so the plan takes a hold on it.
    kit.keepAlive = source.unpacked;
    return kit;
}

// end must be given in lower case, as only text is folded: "KIT.TXT" ends with ".txt", but nothing
// ends with ".TXT". Only A to Z are folded, whatever the locale.
bool endsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        const char c = text[text.size() - end.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i]) return false;
    }
    return true;
}

} // namespace

// Asks the simplest question first. A path that cannot be looked up counts as not there, because
// the error_code forms return false instead of throwing.
std::string soundDescription(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return "not there";
    if (!fs::is_regular_file(path, error)) return "not a file";
    SoundReader reader;
    if (reader.open(path).failure != ReadFailure::none) return "not an audio file";
    return reader.sourceFormat() + ", " + std::to_string(reader.rate()) + " Hz";
}

PreparedSound KitSoundPreparer::prepare(const std::string& source, const std::string& sourceKey,
                                        int32_t rate) {
    PreparedSound prepared;
    // Also stands for "the reader has not been asked", which the failure path further down relies
    // on.
    int32_t answer = kWavOtherFailure;
    {
        // Lives only in this block, so it is gone before the conversion starts.
        SoundReader reader;
        const bool sound = reader.open(source).failure == ReadFailure::none;
        // Files that stay, at the host's rate, that the reader takes: loaded as they are.
        if (sound && sourceKey.empty() && reader.rate() == rate) {
            // An answer other than kWavLoaded is not reported yet: the conversion may still
            // succeed, and the answer is kept for the message if it does not.
            answer = readerAnswer(source);
            if (answer == kWavLoaded) {
                prepared.path = source;
                return prepared;
            }
        }
    }
    const CachedConversion cached =
        convertIntoCache(source, sourceKey, rate, folder_.empty() ? convertedFolder() : folder_);
    if (!cached.path.empty()) {
        prepared.path = cached.path;
        prepared.converted = true;
        // The gain that undoes the conversion's attenuation, from decibels to a factor: 0 dB gives
        // 1, and 20 dB gives 10.
        prepared.makeUpGain = std::pow(10.0, cached.conversion.attenuationDb / 20.0);
        return prepared;
    }
    // Asks the reader now if the sound was skipped above, for its rate or its key, so that the
    // message carries a real answer where there is one.
    if (answer == kWavOtherFailure) answer = readerAnswer(source);
    if (answer == kWavLoaded) answer = kWavWrongFormat; // taken, but not at the host's rate
    prepared.failure = wavLoadErrorMessage(answer, source.c_str());
    std::string third = soundDescription(source);
    // A source that is no sound gets the description alone; other failures add their reason to it.
    if (cached.conversion.failure != ConversionFailure::notSound)
        third +=
            ", which " + failureText(cached.conversion.failure) + ": " + cached.conversion.detail;
    // The reader's two lines, and what the file is.
    std::string& text = prepared.failure.text;
    // Trailing line ends go first, so the third line follows without a blank one between.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    text += "\n" + third;
    return prepared;
}

PlannedKit KitSoundPreparer::readKit(const std::string& path) {
    if (endsWithNoCase(path, ".txt")) return readKitFile(path);
    return readOtherKit(path);
}

std::vector<std::string> KitSoundPreparer::soundExtensions() const { return soundFileExtensions(); }

} // namespace tbx::kits
