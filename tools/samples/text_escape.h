// Any bytes as one line a person can read, and back: what the tool prints and what its
// export file holds. A backslash starts an escape: \\ a backslash, \t a tab, \n a line feed,
// \r a carriage return, \xHH the byte of two hex digits. Other bytes below 0x20 and 0x7F are
// written \xHH, and a blank at either end as \x20, so that nothing unseen is lost; bytes from
// 0x80 up (UTF-8) are kept as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tbx::sampletool {

std::string escapeText(std::string_view text);

// The bytes an escaped text stands for; nullopt, with what is wrong, for a backslash that
// starts none of the escapes.
std::optional<std::string> unescapeText(std::string_view escaped, std::string& problem);

} // namespace tbx::sampletool
