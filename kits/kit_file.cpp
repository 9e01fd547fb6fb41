/*
 * Reads a kit written as text, one channel to a line: its number, its sample file, then key=value
 * settings. parseKit() cuts the text into lines, splitWords() cuts a line into words, and
 * parseLine() makes a channel of them with applySetting() for the words after the second. These
 * helpers throw a LineError that says only what is wrong; parseKit() adds the file and line and
 * throws it on as a KitFileError, so the first faulty line ends the reading.
 */
#include "kits/kit_file.h"

#include "engine/capacities.h"
#include "kits/channel_ranges.h"
#include "platform/gui/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace tbx::kits {
namespace {

constexpr std::size_t kMaxRegistryText = 511; // the registry keeps 512 bytes with the terminator

// Carries no place, as the helpers that throw it do not know the line number. It must not leave
// parseKit().
struct LineError {
    std::string problem;
};

// Splits a line into words: blanks separate, "..." keeps blanks (\" and \\ inside),
// # outside quotes ends the line. key="a b" is one word.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        // A carriage return counts as a blank, so lines ending in CR LF read the same.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        // Quotes may open in the middle of a word, which is how label="Low Tom" becomes the single
        // word label=Low Tom. A # ends the word even with no blank before it, so a file name that
        // holds one has to be quoted.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
               line[i] != '#') {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character stays as it is, so "C:\kits\a.wav" needs
                // no doubling.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                word += c;
            }
            if (!closed) throw LineError{"a quote is not closed"};
        }
        // Pushed even when empty: a bare "" is a word, which parseLine() can then refuse as an
        // empty file name.
        words.push_back(std::move(word));
    }
    return words;
}

// The whole text must be the number: "36x", " 36", "+36", an empty text and a value too large for
// long all give nothing.
std::optional<long> wholeNumber(std::string_view text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<float> decimalNumber(std::string_view text) {
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", hence the test for a finite value.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The range must lie within int32_t, as the cast at the end relies on it. The key is used only in
// the message.
int32_t wholeSetting(const std::string& key, std::string_view text, long low, long high) {
    std::optional<long> value = wholeNumber(text);
    if (!value || *value < low || *value > high)
        throw LineError{key + "=" + std::string(text) + " is not a whole number from " +
                        std::to_string(low) + " to " + std::to_string(high)};
    return static_cast<int32_t>(*value);
}

void applySetting(KitChannel& channel, const std::string& word) {
    // Split at the first equals sign, so a value may hold more of them: label=a=b gives the label
    // "a=b". When a key is repeated on a line, the last one stands.
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0)
        throw LineError{"\"" + word + "\" is not a key=value setting"};
    const std::string key = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    if (key == "volume") {
        std::optional<float> v = decimalNumber(value);
        if (!v || *v < 0.0f || *v > kLoudestVolume)
            throw LineError{"volume=" + value + " is not a gain from 0 to 16 (+24 dB)"};
        channel.volume = *v;
    } else if (key == "pan") {
        std::optional<float> v = decimalNumber(value);
        if (!v || *v < 0.0f || *v > 1.0f)
            throw LineError{"pan=" + value + " is not a number from 0 to 1"};
        channel.pan = *v;
    } else if (key == "mute") {
        channel.muteGroup = wholeSetting(key, value, 0, kLastMuteGroup);
    } else if (key == "out") {
        channel.output = wholeSetting(key, value, 0, kLastOutputPair);
    } else if (key == "fwd") {
        channel.rootFwd = wholeSetting(key, value, 0, kLastNote);
    } else if (key == "rvs") {
        channel.rootRvs = wholeSetting(key, value, 0, kLastNote);
    } else if (key == "label") {
        if (value.empty()) throw LineError{"label= is empty"};
        // Measured in bytes, so a label in accented or non-Latin letters reaches the limit with
        // fewer characters.
        if (value.size() > kMaxRegistryText) throw LineError{"the label is too long"};
        channel.label = value;
    } else {
        throw LineError{"unknown setting \"" + key +
                        "\" (known: volume, pan, mute, out, fwd, rvs, label)"};
    }
}

// Needs at least one word; parseKit() skips lines that have none.
KitChannel parseLine(const std::vector<std::string>& words, const std::filesystem::path& folder) {
    KitChannel channel;
    std::optional<long> number = wholeNumber(words[0]);
    if (!number || *number < 1 || *number > kNumChannels)
        throw LineError{"\"" + words[0] + "\" is not a channel number from 1 to " +
                        std::to_string(kNumChannels)};
    // Numbered from 1 in the file and from 0 in the program.
    channel.channel = static_cast<int>(*number - 1);
    if (words.size() < 2) throw LineError{"channel " + words[0] + " has no sample file"};
    channel.pathAsWritten = words[1];
    if (channel.pathAsWritten.empty()) throw LineError{"the sample file name is empty"};
    std::filesystem::path path(channel.pathAsWritten);
    // An absolute path is kept, and any other starts at the kit file's folder. "." and ".." steps
    // are resolved in the text alone, without looking at the disk.
    channel.path = (path.is_absolute() ? path : folder / path).lexically_normal();
    // The default root note, set before the settings so that fwd= can replace it: channel 3 is
    // stored as 2 and gets note 38.
    channel.rootFwd = 36 + channel.channel;
    for (std::size_t i = 2; i < words.size(); ++i)
        applySetting(channel, words[i]);
    // Done after the settings, so a label= wins; as that cannot be empty, an empty label here
    // means none was given.
    if (channel.label.empty()) channel.label = labelFromFileName(path.filename().string());
    return channel;
}

} // namespace

std::string kitLinePrefix(const std::string& kitFile, int line) {
    return kitFile + ":" + std::to_string(line) + ": ";
}

// Takes the name up to its first dot and at most 8 characters of it: "kick.808.wav" gives "kick",
// and "SnareDrum.wav", with 9 characters before the dot, gives "SnareDr~".
std::string labelFromFileName(const std::string& fileName) {
    // The dots that start a hidden file's name are no part of its label.
    const std::size_t start = std::min(fileName.find_first_not_of('.'), fileName.size());
    std::string label = fileName.substr(start, fileName.find('.', start) - start);
    // A name made only of dots leaves nothing, so it is used whole.
    if (label.empty()) label = fileName;
    // Counted in characters and cut between them, as the editor names a loaded file.
    if (characterCount(label) > 8)
        label = label.substr(0, wholeCharacters(label, SIZE_MAX, 7)) + "~";
    return label;
}

Kit parseKit(std::string_view text, const std::string& kitFile) {
    // Editors that save UTF-16 put a byte-order mark first; such a file reads as
    // a NUL between every two characters.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        throw KitFileError(kitFile + ": is UTF-16 text; save it as UTF-8 (or plain ASCII)");
    // A UTF-8 byte-order mark is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Kit kit;
    kit.file = kitFile;
    // Made absolute first, as a bare file name has no parent folder to put before the sample
    // paths.
    const std::filesystem::path folder =
        std::filesystem::absolute(std::filesystem::path(kitFile)).parent_path();
    // The line on which each channel was set; 0 means not yet, which works because lines are
    // counted from 1.
    int firstLineOf[kNumChannels] = {};
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        try {
            if (line.find('\0') != std::string_view::npos)
                throw LineError{"holds a NUL byte, which no text line has (a UTF-16 or binary "
                                "file?)"};
            std::vector<std::string> words = splitWords(line);
            // Blank and comment lines still count in lineNumber, so messages match what an editor
            // shows. After a blank last line, start is already past the end and the loop stops.
            if (words.empty()) continue;
            KitChannel channel = parseLine(words, folder);
            channel.line = lineNumber;
            int& first = firstLineOf[channel.channel];
            if (first != 0)
                throw LineError{"channel " + std::to_string(channel.channel + 1) +
                                " is already set on line " + std::to_string(first)};
            first = lineNumber;
            kit.channels.push_back(std::move(channel));
        } catch (const LineError& error) {
            throw KitFileError(kitLinePrefix(kitFile, lineNumber) + error.problem);
        }
        if (end == text.size()) break;
    }
    // An empty text, or one with nothing but comments, ends here, so a returned Kit has at least
    // one channel.
    if (kit.channels.empty()) throw KitFileError(kitFile + ": names no channel");
    return kit;
}

} // namespace tbx::kits
