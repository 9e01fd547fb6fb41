// The names of the twelve pitch classes, for the note texts the host and the editor show.
#pragma once

namespace tbx {

// Indexed by note number modulo 12.
inline constexpr const char* kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                               "F#", "G",  "G#", "A",  "A#", "B"};

} // namespace tbx
