// The kit file: one line per channel, "CHANNEL PATH [key=value ...]", # comments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::kits {

// One channel line; the settings a line leaves out are those of the Init program.
struct KitChannel {
    int line = 0;    // in the kit file, from 1
    int channel = 0; // 0..47 (the file counts 1..48)
    std::string pathAsWritten;
    std::filesystem::path path; // relative paths resolved against the kit's folder
    float volume = 1.0f;
    float pan = 0.5f;
    int32_t muteGroup = 0;
    int32_t output = 0;
    int32_t rootFwd = 0; // 36 + channel unless given
    int32_t rootRvs = 0;
    std::string label; // made from the file name unless given
};

struct Kit {
    std::string file;
    std::vector<KitChannel> channels; // in file order
};

// The largest kit file read: 48 lines with long paths and comments take a few kilobytes.
constexpr std::size_t kLargestKitFile = 1u << 20;

// What is wrong with a kit file, whole: "KITFILE:LINE: problem", or "KITFILE: problem".
class KitFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// KitFileError for a line that does not parse, a file that is not UTF-8 text or names no
// channel. A UTF-8 byte-order mark is passed over.
Kit parseKit(std::string_view text, const std::string& kitFile);

// The label a sample gets from its file name: the part before the first "." after
// any leading dots (".kick.wav" gives "kick"), the whole name where that is empty,
// kept to 8 characters with "~" marking a cut ("bassdrum1.wav" gives "bassdru~").
std::string labelFromFileName(const std::string& fileName);

// "kit.txt:3: " for messages about a kit line.
std::string kitLinePrefix(const std::string& kitFile, int line);

} // namespace tbx::kits
