// What the chooser tests ask for, and the small files they write and read back.
#pragma once

#include "platform/dialogs/file_chooser.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tbx::testing {

inline const platform::FileRequest kSampleRequest{
    "Select Sample", {{"WAV Samples", {"*.wav"}}}, false, 319};
// The filters' order counts: the tests expect it kept, with the first one in force when the
// chooser opens.
inline const platform::FileRequest kKitRequest{"Select Samples or a Kit",
                                               {{"Samples", {"*.wav", "*.WAV", "*.flac"}},
                                                {"Drum kits", {"drumkit.xml", "*.h2drumkit"}},
                                                {"All files", {"*"}}},
                                               true,
                                               319};

// A file that cannot be opened reads as empty, the same as an empty one.
inline std::string contentsOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& file, const std::string& contents, mode_t mode = 0644) {
    // The temporary stream closes here, so the contents are written before chmod sets the mode.
    std::ofstream(file, std::ios::binary) << contents;
    ::chmod(file.c_str(), mode);
}

} // namespace tbx::testing
