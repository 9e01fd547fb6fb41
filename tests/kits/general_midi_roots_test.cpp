// Root notes from the names of drum sounds: single names on their own, and whole kits where
// toms and crashes are spread over their notes.
#include "kits/general_midi_roots.h"

#include <gtest/gtest.h>

using tbx::kits::generalMidiRoot;
using tbx::kits::generalMidiRoots;
using tbx::kits::separateNotes;
using tbx::kits::SoundNames;

namespace {

std::vector<SoundNames> named(std::initializer_list<const char*> names) {
    std::vector<SoundNames> sounds;
    for (const char* n : names)
        sounds.push_back({n, ""});
    return sounds;
}

std::vector<int> notesOf(const std::vector<std::optional<int>>& roots) {
    std::vector<int> notes;
    for (const auto& r : roots)
        notes.push_back(r.value_or(-1));
    return notes;
}

TEST(GeneralMidiRoot, NamesByTheirWordsWhateverTheCase) {
    const struct {
        const char* name;
        int note;
    } cases[] = {
        {"Kick", 36},      {"BASS DRUM", 36},   {"bd_01", 36},       {"Snare Jazz", 38},
        {"Snare Rim", 37}, {"Side Stick", 37},  {"Hand Clap", 39},   {"Closed HH", 42},
        {"Hi-Hat", 42},    {"hihat_pedal", 44}, {"Pedal HH", 44},    {"Open Hi Hat", 46},
        {"Ride Jazz", 51}, {"Ride Bell", 53},   {"China Crash", 52}, {"Splash", 55},
        {"Cowbell", 56},   {"Cow Bell", 56},    {"Tambourine", 54},  {"Crash", 49},
        {"Tom Hi", 45},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generalMidiRoot(c.name), c.note) << c.name;
}

TEST(GeneralMidiRoot, NoKnownWordGivesNoAnswer) {
    // Known words inside other words do not count.
    for (const char* name : {"", "Zap", "Sidekicker", "Thomas", "Bride", "Noise 3"})
        EXPECT_EQ(generalMidiRoot(name), std::nullopt) << name;
}

TEST(GeneralMidiRoots, TomsFromLowToHighAsTheirNamesSay) {
    const struct {
        std::vector<SoundNames> sounds;
        std::vector<int> notes;
    } cases[] = {
        // Named heights in any order of the kit.
        {named({"Tom Hi", "Kick", "Tom Low", "Tom Mid"}), {50, 36, 41, 45}},
        {named({"Floor Tom", "High Tom", "Low Tom", "Mid Tom"}), {41, 50, 43, 47}},
        {named({"Tom 1", "Tom 2"}), {41, 50}},
        // A tom without a height goes between the low and the middle ones.
        {named({"Tom Hi", "Tom", "Tom Low"}), {50, 45, 41}},
        {named({"Tom", "Floor Tom"}), {50, 41}},
        {named({"T1", "T2", "T3", "T4", "T5", "T6"}), {-1, -1, -1, -1, -1, -1}},
        {named({"tom a", "tom b", "tom c", "tom d", "tom e", "tom f", "tom g"}),
         {41, 43, 45, 47, 48, 50, -1}},
        {named({"Floor Tom"}), {41}},
        {named({"Tom"}), {45}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notesOf(generalMidiRoots(c.sounds)), c.notes);
}

TEST(GeneralMidiRoots, EachKeyPlaysOneSound) {
    const struct {
        std::vector<int> notes;
        std::vector<int> separated;
    } cases[] = {
        {{36, 38, 42}, {36, 38, 42}},
        // Twins first; a third kick after every sound that kept its note.
        {{36, 36, 36, 38}, {36, 35, 39, 38}},
        {{38, 51, 38, 51, 38}, {38, 51, 40, 59, 41}},
        // A note taken by a later sound is not given to an earlier moved one.
        {{42, 42, 39}, {42, 37, 39}},
        {{127, 127, -5}, {127, 37, 0}},
    };
    for (const auto& c : cases) {
        std::vector<int> notes = c.notes;
        separateNotes(notes);
        EXPECT_EQ(notes, c.separated);
    }
}

TEST(GeneralMidiRoots, FirstCrashThenTheSecondNote) {
    EXPECT_EQ(notesOf(generalMidiRoots(named({"Crash Jazz", "Ride", "Crash Rock", "Crash 3"}))),
              (std::vector<int>{49, 51, 57, 57}));
}

TEST(GeneralMidiRoots, TheFileNameWhenTheLabelSaysNothing) {
    const std::vector<SoundNames> sounds = {
        {"Instrument 1", "SNR_tight"}, {"Kick", "snare"}, {"Piano", "piano_c4"}};
    EXPECT_EQ(notesOf(generalMidiRoots(sounds)), (std::vector<int>{38, 36, -1}));
}

} // namespace
