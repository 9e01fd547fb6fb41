/*
 * Writes an imported kit as text: two comment lines, then one line per channel in the order given.
 * kitText builds the whole string; free text goes through oneLine in the comments and through
 * kitWord in the channel lines, so that neither can break the line format.
 */
#include "kits/kit_text.h"

#include <charconv>

namespace tbx::kits {
namespace {

// The shortest text that reads back as the same float, so the file and the bank agree.
std::string exact(float value) {
    // to_chars ignores the locale and writes no terminating zero, hence the string built from the
    // end pointer; 1.0f gives "1".
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// A comment line holds no line break.
std::string oneLine(std::string text) {
    // Without this, what follows a line break in a name would be read as a channel line.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

} // namespace

std::string kitWord(const std::string& text) {
    // Empty text is quoted too, as it would otherwise vanish from the line.
    if (!text.empty() && text.find_first_of(" \t\"#\\") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string kitText(const std::string& kitName, const std::string& source,
                    const std::vector<ImportedChannel>& channels) {
    std::string text = "# " + oneLine(kitName) + ", imported by tbx-kit from " + oneLine(source) +
                       "\n# channel  file  settings\n";
    for (const ImportedChannel& c : channels) {
        // Channels count from 0 in memory and from 1 in the file: channel 0 gives 1 "01 Kick.wav"
        // volume=1 pan=0.5 and so on.
        text += std::to_string(c.channel + 1) + " " + kitWord(c.fileName) +
                " volume=" + exact(c.volume) + " pan=" + exact(c.pan) +
                " mute=" + std::to_string(c.muteGroup) + " out=" + std::to_string(c.output) +
                " fwd=" + std::to_string(c.rootNote) + " label=" + kitWord(c.label) + "\n";
    }
    return text;
}

} // namespace tbx::kits
