/*
 * Builds the chooser's filters from the extensions given; every sound and kit pattern goes through
 * bothCases, and an empty list narrows both filters.
 */
#include "editor/load_request.h"

namespace tbx {
namespace {

std::string upper(std::string text) {
    // Only ASCII letters change, whatever the locale; the bytes of other UTF-8 characters pass
    // through.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Each pattern as it is and in upper case: choosers on Linux match names case by case.
std::vector<std::string> bothCases(const std::vector<std::string>& patterns) {
    std::vector<std::string> both;
    for (const std::string& pattern : patterns) {
        both.push_back(pattern);
        // "*.wav" gives "*.wav" and "*.WAV"; a pattern with no lower-case letter is added once.
        if (upper(pattern) != pattern) both.push_back(upper(pattern));
    }
    return both;
}

} // namespace

platform::FileRequest loadRequest(const std::vector<std::string>& soundExtensions) {
    const bool kitLibrary = !soundExtensions.empty();
    std::vector<std::string> sounds;
    for (const std::string& extension :
         kitLibrary ? soundExtensions : std::vector<std::string>{"wav"})
        sounds.push_back("*." + extension);
    const std::vector<std::string> kits =
        kitLibrary ? std::vector<std::string>{"drumkit.xml", "*.h2drumkit", "*.fxb", "*.txt"}
                   : std::vector<std::string>{"*.fxb"};
    // "*" also reaches mixed-case names such as "Kick.Wav", which neither form matches where case
    // counts.
    return {"Select Sample",
            {{"Samples", bothCases(sounds)}, {"Drum kits", bothCases(kits)}, {"All files", {"*"}}},
            true,
            319};
}

} // namespace tbx
