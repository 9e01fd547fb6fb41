// What a dialog answered, checked before anyone gets it: only absolute paths of existing regular
// files that fit the caller count, and one path that does not fails the whole answer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::platform {

// True for an absolute path of at most longestPath bytes, without a zero byte, naming an
// existing regular file (links followed).
bool isChoosablePath(const std::string& path, size_t longestPath);

// A dialog program's answer, one path a line, the last newline optional: every path when each
// is choosable and there is one, or several when multiple; nothing otherwise.
std::optional<std::vector<std::string>> choosablePathLines(std::string_view answer, bool multiple,
                                                           size_t longestPath);

// The local path of a "file:///..." URI, percent-decoded; nothing for any other URI, a host in
// it or a broken escape.
std::optional<std::string> pathOfFileUri(std::string_view uri);

} // namespace tbx::platform
