/*
 * Feeds MIDI files built from bytes to parseMidiFile and checks the messages it returns, their
 * times in seconds, the end of the song and the text of its refusals. expectMessages does the
 * comparing for the tests about timing and order, flattening the song with seenIn first; other
 * tests look at the song directly. One test passes the parsed song on to keepChannels, which
 * filters it in place. Event times in the bytes are deltas of seven bits a byte, highest part
 * first, with the top bit set on every byte but the last.
 */
#include "tests/tools/render/midi_bytes.h"
#include "tools/files/input_error.h"
#include "tools/render/midi_file.h"

#include <gtest/gtest.h>

#include <string>

using namespace tbx::testing;
using tbx::files::InputError;
using tbx::render::keepChannels;
using tbx::render::MidiSong;
using tbx::render::parseMidiFile;

namespace {

// A message reduced to what the tests compare. The vector's length is the message's own size, so a
// two-byte message differs from a three-byte one that ends in 0.
struct Seen {
    double seconds;
    Bytes bytes;
};

std::vector<Seen> seenIn(const MidiSong& song) {
    std::vector<Seen> seen;
    // Copies only the first m.size bytes, so whatever the message's buffer holds after them cannot
    // affect a comparison.
    for (const auto& m : song.messages)
        seen.push_back({m.seconds, Bytes(m.bytes, m.bytes + m.size)});
    return seen;
}

void expectMessages(const Bytes& file, const std::vector<Seen>& expected) {
    const MidiSong song = parseMidiFile(file);
    const std::vector<Seen> seen = seenIn(song);
    // Stops on a differing count, since the loop below indexes both lists. ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Ticks are turned into seconds in floating point, so times get a tolerance while the
        // bytes must match exactly.
        EXPECT_NEAR(seen[i].seconds, expected[i].seconds, 1e-9) << "message " << i;
        EXPECT_EQ(seen[i].bytes, expected[i].bytes) << "message " << i;
    }
}

// The delta 83 60 is 3 * 128 + 96 = 480 ticks. With no tempo event in the file, 120 BPM applies.
TEST(MidiFile, TimesFollowTheDefaultTempoAndLongDeltas) {
    // 480 ticks a quarter at 120 BPM: 480 ticks (two-byte delta 83 60) are 0.5 s.
    expectMessages(midiHeader(0, 1, 480) +
                       midiTrack(Bytes{0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0} + kEndOfTrack),
                   {{0.0, {0x90, 60, 100}}, {0.5, {0x80, 60, 0}}});
}

// After the first 0x99 the notes come without a status byte, and the reader must still hold 0x99
// once the text event is past. The last delta, 0x60, is 96 ticks: one quarter, or 0.5 s.
TEST(MidiFile, RunningStatusCarriesOnAcrossMetaEvents) {
    expectMessages(midiHeader(0, 1, 96) +
                       midiTrack(Bytes{0x00, 0x99, 36, 90, 0x00, 38, 80, // running status
                                       0x00, 0xFF, 0x01, 0x02, 'h', 'i', // a text meta event
                                       0x60, 42, 70} +                   // still running
                                 kEndOfTrack),
                   {{0.0, {0x99, 36, 90}}, {0.0, {0x99, 38, 80}}, {0.5, {0x99, 42, 70}}});
}

// The expected 1.5 s tells the possible mistakes apart: using the first tempo throughout would
// give 1.0 s, the second throughout 2.0 s.
TEST(MidiFile, TempoChangesApplyFromTheirTickOn) {
    // 120 BPM, then 60 BPM (1000000 us a quarter) from tick 480: tick 960 lies 0.5 s + 1.0 s in.
    expectMessages(midiHeader(0, 1, 480) +
                       midiTrack(Bytes{0x83, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40} +
                                 Bytes{0x83, 0x60, 0x90, 60, 1} + kEndOfTrack),
                   {{1.5, {0x90, 60, 1}}});
}

// The tempo is set in the first track but times the notes of the other two: at 250000 us a
// quarter, 480 ticks last 0.25 s. The bass deltas 81 70 are 128 + 112 = 240 ticks each, so its
// events fall at 0.125 s and 0.25 s. The second one ties with a drum note, and the event from the
// earlier track comes first.
TEST(MidiFile, FormatOneMergesTracksInTimeAndTakesTheTempoMapFromAnyTrack) {
    const Bytes tempoTrack =
        midiTrack(Bytes{0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90} + // 250000: 240 BPM
                  kEndOfTrack);
    const Bytes drums =
        midiTrack(Bytes{0x00, 0x99, 36, 100, 0x83, 0x60, 0x99, 38, 100} + kEndOfTrack);
    const Bytes bass =
        midiTrack(Bytes{0x81, 0x70, 0xB1, 7, 90, 0x81, 0x70, 0x91, 40, 64} + kEndOfTrack);
    expectMessages(midiHeader(1, 3, 480) + tempoTrack + drums + bass, {{0.0, {0x99, 36, 100}},
                                                                       {0.125, {0xB1, 7, 90}},
                                                                       {0.25, {0x99, 38, 100}},
                                                                       {0.25, {0x91, 40, 64}}});
}

// Program change and channel pressure carry one data byte, the others here two. Reading the wrong
// number would shift every event after them, so the complete list also tests the lengths.
TEST(MidiFile, EveryChannelMessagePassesAndExclusiveDataDoesNot) {
    const MidiSong song =
        parseMidiFile(midiHeader(0, 1, 480) +
                      midiTrack(Bytes{0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, // system exclusive
                                      0x00, 0xC3, 5,          // program change: two bytes
                                      0x00, 0xD3, 70,         // channel pressure: two bytes
                                      0x00, 0xE3, 0x00, 0x40, // pitch bend
                                      0x00, 0xA3, 60,   10,   // key pressure
                                      0x00, 0xBF, 126,  0,    // controller on channel 16
                                      0x00, 0x9F, 60,   0} +  // a note-on of velocity 0
                                kEndOfTrack));
    std::vector<Bytes> seen;
    for (const Seen& s : seenIn(song))
        seen.push_back(s.bytes);
    EXPECT_EQ(seen, (std::vector<Bytes>{{0xC3, 5},
                                        {0xD3, 70},
                                        {0xE3, 0, 0x40},
                                        {0xA3, 60, 10},
                                        {0xBF, 126, 0},
                                        {0x9F, 60, 0}}));
    // A note-on of velocity 0 means note-off in MIDI: the message is passed on unchanged but not
    // counted as a note.
    EXPECT_EQ(song.noteOns, 0);
}

// The division's high byte 0xE7 is -25 as a signed number, for the frame rate, and its low byte
// 0x28 is 40 ticks. The delta 87 68 is 7 * 128 + 104 = 1000 ticks, hence 1.0 s. The foreign chunk
// has an odd length and no pad byte, so the track must be looked for right after its third byte;
// nor does the chunk count towards the one track declared.
TEST(MidiFile, SmpteTimeAndForeignChunksAreUnderstood) {
    // 25 frames a second, 40 ticks a frame: a tick is a millisecond. A chunk of an
    // unknown kind before the track is passed over; so is the track after end-of-track.
    const Bytes foreign = Bytes{'X', 'y', 'z', 'w'} + word32(3) + Bytes{1, 2, 3};
    expectMessages(
        midiHeader(0, 1, 0xE728) + foreign +
            midiTrack(Bytes{0x87, 0x68, 0x90, 60, 100} + kEndOfTrack + Bytes{0x55, 0x66}),
        {{1.0, {0x90, 60, 100}}});
}

// The delta 8A C6 00 is 10 * 16384 + 70 * 128 + 0 = 172800 ticks. The limit of 24 hours includes
// its end; one tick more is refused in the broken files below.
TEST(MidiFile, ASongOfADayIsPlayedToItsLastEvent) {
    // 172800 ticks of half a second: the note-off falls on the 24th hour exactly.
    expectMessages(
        midiHeader(0, 1, 1) +
            midiTrack(Bytes{0x00, 0x90, 60, 1, 0x8A, 0xC6, 0x00, 0x80, 60, 0} + kEndOfTrack),
        {{0.0, {0x90, 60, 1}}, {86400.0, {0x80, 60, 0}}});
}

// The delta 87 40 is 7 * 128 + 64 = 960 ticks, and 8B 20 is 11 * 128 + 32 = 1440.
TEST(MidiFile, TheSongEndsAtItsLastEventWithEndOfTrackAndMetaEventsIncluded) {
    // A note at 0, a closing rest to the end-of-track at tick 960 (one second), and a
    // second track whose text event comes later still, at 1.5 s.
    const MidiSong rest = parseMidiFile(
        midiHeader(0, 1, 480) + midiTrack(Bytes{0x00, 0x90, 60, 100, 0x87, 0x40, 0xFF, 0x2F, 0}));
    EXPECT_DOUBLE_EQ(rest.endSeconds, 1.0);
    const MidiSong text =
        parseMidiFile(midiHeader(1, 2, 480) + midiTrack(Bytes{0x00, 0x90, 60, 100} + kEndOfTrack) +
                      midiTrack(Bytes{0x8B, 0x20, 0xFF, 0x01, 0x01, 'x'} + kEndOfTrack));
    EXPECT_DOUBLE_EQ(text.endSeconds, 1.5);
    // The text event moves the end of the song but is not itself a message for the plug-in.
    EXPECT_EQ(text.messages.size(), 1u);
}

TEST(MidiFile, OnlyTheChannelsKeptReachThePluginAndTheEndStays) {
    MidiSong song = parseMidiFile(midiHeader(0, 1, 480) +
                                  midiTrack(Bytes{0x00, 0x90, 60, 100, 0x00, 0x99, 36, 100, 0x00,
                                                  0xB9, 7, 90, 0x83, 0x60, 0x80, 60, 0} +
                                            kEndOfTrack));
    // Bit n of the mask stands for the channel whose status bytes end in n, counted from 0, so bit
    // 9 keeps 0x99 and 0xB9 and drops 0x90 and 0x80.
    keepChannels(song, 1u << 9); // channel 10
    ASSERT_EQ(song.messages.size(), 2u);
    EXPECT_EQ(song.messages[0].bytes[0], 0x99);
    EXPECT_EQ(song.messages[1].bytes[0], 0xB9);
    // The count follows the filter: two note-ons were parsed and one is left.
    EXPECT_EQ(song.noteOns, 1);
    // The end stays at tick 480, or 0.5 s, although the note-off there was dropped. Filtering
    // channels does not shorten the song.
    EXPECT_DOUBLE_EQ(song.endSeconds, 0.5);
}

struct BrokenFile {
    const char* what;
    Bytes bytes;
    const char* message;
};

TEST(MidiFile, BrokenFilesAreRefusedWithTheirProblem) {
    // A track that parses without error, so in the cases that add it to a bad header the header is
    // the only fault.
    const Bytes good = midiTrack(Bytes{0x00, 0x90, 60, 100} + kEndOfTrack);
    // The division 0xEC28 has a high byte of -20, hence 20 frames, and 0xE700 has 25 frames of 0
    // ticks. Its longest delta, FF FF FF 7F, is 268435455 ticks; at half a second each that makes
    // 37282.7 hours. 8A C6 01 is 172801 ticks, or 86400.5 s, which is over the limit though it
    // still prints as 24.0 hours. The last case adds two of the longest deltas in one track at the
    // slowest tempo three bytes can hold, set in the other track.
    const BrokenFile cases[] = {
        {"empty", {}, "is not a Standard MIDI File"},
        {"a WAV file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0},
         "is not a Standard MIDI File"},
        {"header length too small",
         Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 1, 1, 0xE0} + good, "damaged header"},
        {"header cut short after MThd", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0},
         "is cut short in its header: 9 bytes, a header takes 14"},
        {"header longer than the file", Bytes{'M', 'T', 'h', 'd', 0, 0, 1, 0, 0, 0, 0, 1, 1, 0xE0},
         "is cut short in its header: it gives 256 bytes, 6 follow"},
        {"SMPTE of 20 frames", midiHeader(0, 1, 0xEC28) + good, "gives 20 frames a second"},
        {"SMPTE of 0 ticks a frame", midiHeader(0, 1, 0xE700) + good, "0 ticks a frame"},
        {"format 2", midiHeader(2, 1, 480) + good, "format 2"},
        {"format 7", midiHeader(7, 1, 480) + good, "unknown format 7"},
        {"no tracks", midiHeader(0, 0, 480), "holds no track"},
        {"zero ticks a quarter", midiHeader(0, 1, 0) + good, "0 ticks per quarter"},
        {"fewer tracks than declared", midiHeader(1, 2, 480) + good, "ends before track 2"},
        {"track longer than the file",
         midiHeader(0, 1, 480) + Bytes{'M', 'T', 'r', 'k'} + word32(100) + Bytes{0x00, 0x90},
         "track 1 is cut short"},
        {"event cut in the middle", midiHeader(0, 1, 480) + midiTrack({0x00, 0x90, 60}),
         "track 1 ends in the middle of an event"},
        {"data byte without a status", midiHeader(0, 1, 480) + midiTrack({0x00, 60, 100}),
         "a data byte stands where an event should start"},
        {"five-byte delta",
         midiHeader(0, 1, 480) + midiTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1}),
         "more than four bytes"},
        {"data byte above 127", midiHeader(0, 1, 480) + midiTrack({0x00, 0x90, 60, 0x80}),
         "data byte is above 127"},
        {"tempo of two bytes", midiHeader(0, 1, 480) + midiTrack({0x00, 0xFF, 0x51, 0x02, 1, 2}),
         "tempo change is not 3 bytes"},
        {"meta data past the end", midiHeader(0, 1, 480) + midiTrack({0x00, 0xFF, 0x01, 0x09, 'a'}),
         "ends in the middle of an event"},
        {"a clock byte", midiHeader(0, 1, 480) + midiTrack({0x00, 0xF8}), "system message"},
        // 1 tick a quarter at 120 BPM: a tick is half a second.
        {"last event years away",
         midiHeader(0, 1, 1) + midiTrack({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1}),
         "its last event comes 37282.7 hours in; at most 24 hours are rendered"},
        {"last event half a second past a day",
         midiHeader(0, 1, 1) + midiTrack({0x8A, 0xC6, 0x01, 0x90, 60, 1}),
         "its last event comes 24.0 hours in"},
        {"slowest tempo, longest deltas, in two tracks",
         midiHeader(1, 2, 1) + midiTrack({0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF}) +
             midiTrack({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 60, 0}),
         "at most 24 hours are rendered"},
    };
    // A file that is accepted is reported under its name and the loop goes on, so one run shows
    // all the cases that fail.
    for (const BrokenFile& broken : cases) {
        try {
            parseMidiFile(broken.bytes);
            ADD_FAILURE() << broken.what << ": accepted";
        } catch (const tbx::files::InputError& error) {
            // The expected text may stand anywhere in the message, so a case names only the part
            // that identifies its problem.
            EXPECT_NE(std::string(error.what()).find(broken.message), std::string::npos)
                << broken.what << ": " << error.what();
        }
    }
}

} // namespace
