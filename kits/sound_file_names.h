// The file names of sound files the kit library reads: the extensions libsndfile gives its
// formats, with the other spellings users' files carry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tbx::kits {

// Lower case, without the dot, each once: "aif", "aiff", "flac", "ogg", "wav", ...
const std::vector<std::string>& soundFileExtensions();

// Whether a file's name ends in one of them, in either case.
bool isSoundFileName(std::string_view fileName);

} // namespace tbx::kits
