// Sample paths moved from one folder to another: which entries change and to what, or why
// the move cannot be made. Planned whole before anything is written, so that a refusal
// changes nothing.
#pragma once

#include "tools/samples/dictionary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::sampletool {

// A folder (or a file's path) as it is matched: absolute, against the current folder when it
// is given relative, without trailing slashes; "/" itself becomes "", which every absolute
// path lies under.
std::string folderPrefix(std::string_view given);

// The path under newPrefix of a path under oldPrefix (both from folderPrefix); nullopt when
// path is not oldPrefix itself and does not lie in that folder. "/kits" holds "/kits/a.wav",
// never "/kitsch/a.wav".
std::optional<std::string> movedPath(std::string_view path, std::string_view oldPrefix,
                                     std::string_view newPrefix);

struct PathChange {
    int32_t id = 0;
    std::string from;
    std::string to;
};

struct Relocation {
    std::vector<PathChange> changes;   // by id
    std::vector<std::string> refusals; // why the move cannot be made; empty when it can
};

// The move of every sample path under oldPrefix. Refused when a moved path would be the path
// of another sample that differs from it now (two programs' samples would become one file, and
// the plug-in gives equal paths one id), or longer than the plug-in reads back.
Relocation planRelocation(const Dictionary& dictionary, std::string_view oldPrefix,
                          std::string_view newPrefix);

} // namespace tbx::sampletool
