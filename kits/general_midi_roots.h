// Root notes guessed from the names of drum sounds, on the General MIDI percussion map, for
// kits that bring no notes of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::kits {

// The note of a sound no name tells, plus its place in the kit: as the plug-in's "Init".
inline constexpr int kFallbackRoot = 36;

// One sound's names: its label, and the file's name to fall back on.
struct SoundNames {
    std::string name;
    std::string fileName;
};

// The note of one sound by its words, case-insensitive; none when no word is known. Toms
// answer the middle tom note and crashes the first crash note: a whole kit's toms and crashes
// are spread by generalMidiRoots.
std::optional<int> generalMidiRoot(std::string_view name);

// Every sound of a kit, in the kit's order: toms take the tom notes from low to high in the
// order their names say (floor, low, mid, high; a tom that does not say counts as between
// low and mid), those of the same height in the kit's order; the first crash
// takes 49 and the others 57. A name that says nothing known gives none, and so does a tom
// past the sixth.
std::vector<std::optional<int>> generalMidiRoots(const std::vector<SoundNames>& sounds);

// One note a sound, so that a key plays one channel: a note that an earlier sound has goes to
// its General MIDI twin when that is free (kick 35, snare 40, ride 59), else to the first
// note free from 36 + the sound's place upward. Notes outside 0..127 are held to it.
void separateNotes(std::vector<int>& roots);

} // namespace tbx::kits
