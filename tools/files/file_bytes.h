// Whole files in and out, for the small inputs the tool reads at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tbx::files {

// The file's bytes; InputError naming the file when it cannot be read.
std::vector<uint8_t> readFileBytes(const std::string& path);

// Writes beside the target and renames over it, so a failure leaves no half file;
// InputError naming the file when it cannot be written.
void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// The file an output named path replaces: path itself, or the file a symbolic
// link at path leads to. InputError naming path when something other than a
// regular file stands there (a folder, a device such as /dev/null, a pipe),
// since renaming over it would replace it.
std::string outputTarget(const std::string& path);

// A name beside target for writing before the rename: "DIR/.NAME.partial-PID".
std::string partialNameFor(const std::string& target);

} // namespace tbx::files
