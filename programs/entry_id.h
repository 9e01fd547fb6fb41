// The dictionary entry a sample or label id of a program names.
#pragma once

#include <cstdint>

namespace tbx {

// The dictionary never gives out 0, and 0 is what a host sets as a parameter's default (or
// holds -1 up to, keeping values within 0..1): so 0 names no entry, as -1 does. The program
// keeps the 0 the host set; only its use reads it as -1.
constexpr int32_t entryOf(int32_t id) { return id == 0 ? -1 : id; }

} // namespace tbx
