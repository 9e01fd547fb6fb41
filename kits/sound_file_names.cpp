/*
 * Builds one sorted list of lower-case extensions from the formats the linked libsndfile reports,
 * and looks file names up in it. A name is judged by its text alone; no file is opened.
 */
#include "kits/sound_file_names.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace tbx::kits {
namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::vector<std::string> readableExtensions() {
    std::vector<std::string> names;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO format{};
        format.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &format, sizeof format) != 0) continue;
        const std::string name = format.extension == nullptr ? "" : lowerCase(format.extension);
        // Header-less files open only when told their layout: no kit's sample is one.
        if (name.empty() || name == "raw") continue;
        names.push_back(name);
    }
    // The names a format's files go by besides libsndfile's own.
    const struct {
        const char* own;
        const char* other;
    } spellings[] = {{"aiff", "aif"}, {"aiff", "aifc"}, {"wav", "wave"}, {"oga", "ogg"},
                     {"oga", "opus"}, {"au", "snd"},    {"m1a", "mp3"},  {"m1a", "mp2"}};
    // Searched in place of names, whose elements may move as spellings are added. A spelling comes
    // in only where libsndfile lists the format's own extension: without "m1a" there is no "mp3"
    // from here.
    const std::vector<std::string> own = names;
    for (const auto& spelling : spellings)
        if (std::find(own.begin(), own.end(), spelling.own) != own.end())
            names.push_back(spelling.other);
    // unique drops only neighbours that are equal, so the sort comes first; isSoundFileName's
    // binary search needs the same order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

const std::vector<std::string>& soundFileExtensions() {
    static const std::vector<std::string> extensions = readableExtensions();
    return extensions;
}

bool isSoundFileName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    // A leading dot marks a hidden name, so ".wav" has no extension. "kick.WAV" gives "wav", and
    // "kick." gives an empty one, which the list does not hold.
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string extension = lowerCase(fileName.substr(dot + 1));
    const std::vector<std::string>& known = soundFileExtensions();
    return std::binary_search(known.begin(), known.end(), extension);
}

} // namespace tbx::kits
