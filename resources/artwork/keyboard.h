// The popup keyboard (bitmap 262, 424 x 84): two rows of five octaves whose keys lie
// exactly where the editor maps a press to a note.
#pragma once

#include "resources/artwork/canvas.h"
#include "resources/artwork/text.h"

#include <array>

namespace tbx::artwork {

namespace keys {
constexpr int kWidth = 424, kHeight = 84;
constexpr int kLeft = 2;                     // first key column of both rows
constexpr int kUpperTop = 2, kLowerTop = 49; // first key row of each row of keys
constexpr int kRowHeight = 32;
constexpr int kOctaves = 5, kOctaveWidth = 84;
constexpr int kWhiteWidth = 12; // its first column is the line between keys
constexpr int kBlackWidth = 7, kBlackHeight = 22;
constexpr std::array<int, 5> kBlackOffsets{9, 21, 45, 57, 69};
} // namespace keys

Canvas drawKeyboard(const Font& font);

} // namespace tbx::artwork
