/*
 * Turns the bytes of a MIDI file into one time-ordered list of channel messages stamped in
 * seconds. parseMidiFile checks the header, then hands each track chunk to a TrackReader, which
 * appends to message and tempo lists shared by all tracks and raises a common last tick. Times
 * stay in ticks until the tracks are read, because a tempo change in one track applies to the
 * messages of all. The messages are then sorted and timed by a Clock, which moves only forwards.
 * readMidiFile adds the path to parsing problems, and keepChannels can thin the finished song.
 */
#include "tools/render/midi_file.h"

#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"
#include "tools/render/render_limits.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>

namespace tbx::render {
namespace {

constexpr uint32_t kDefaultTempo = 500000; // microseconds per quarter note: 120 BPM

struct TickedMessage {
    uint64_t tick;
    int track;
    MidiMessage message;
};

struct TempoChange {
    uint64_t tick;
    uint32_t microsPerQuarter;
};

// Nothing is tested here: the caller must already know that count bytes, at most 4, are present
// from at onwards. The bytes 01 E0 give 1 * 256 + 224 = 480.
uint32_t bigEndian(std::span<const uint8_t> bytes, std::size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// Reads one track chunk's events; positions count from the chunk's data.
class TrackReader {
  public:
    TrackReader(std::span<const uint8_t> data, int track) : data_(data), track_(track) {}

    // lastTick: the tick of the track's last event, its end-of-track included.
    void read(std::vector<TickedMessage>& messages, std::vector<TempoChange>& tempos,
              uint64_t& lastTick) {
        // Summed in 64 bits, since a single delta can reach 268435455 ticks and a few dozen of
        // those outgrow 32 bits.
        uint64_t tick = 0;
        uint8_t running = 0;
        while (at_ < data_.size()) {
            tick += variableLength();
            lastTick = std::max(lastTick, tick);
            uint8_t status = byte();
            // After 90 3C 40, an event of 3E 40 is a second note-on: 3E is below 80, so 90 is used
            // again, and the step back lets the loop below read 3E as data.
            if (status < 0x80) {
                if (running == 0) fail("a data byte stands where an event should start");
                status = running;
                --at_; // the byte was the first data byte
            }
            // Meta and exclusive events leave the running status as it was: files in the
            // wild rely on that, and no valid file is read differently for it.
            if (status == 0xFF) {
                const uint8_t type = byte();
                const uint32_t length = variableLength();
                need(length);
                if (type == 0x2F) return; // end of track: the rest of the chunk is not read
                if (type == 0x51) {
                    if (length != 3) fail("a tempo change is not 3 bytes long");
                    const uint32_t tempo = bigEndian(data_, at_, 3);
                    if (tempo == 0) fail("a tempo change to 0 microseconds per beat");
                    tempos.push_back({tick, tempo});
                }
                at_ += length;
            } else if (status == 0xF0 || status == 0xF7) {
                const uint32_t length = variableLength();
                need(length);
                at_ += length; // system exclusive: not passed on
            } else if (status >= 0xF0) {
                fail("holds a system message that has no place in a file");
            } else {
                running = status;
                MidiMessage message;
                message.bytes[0] = status;
                // Program changes (C0) and channel pressure (D0) carry one data byte, the other
                // channel messages two; bytes[2] of a short message stays 0.
                message.size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
                for (int i = 1; i < message.size; ++i) {
                    message.bytes[i] = byte();
                    if (message.bytes[i] >= 0x80) fail("a message's data byte is above 127");
                }
                messages.push_back({tick, track_, message});
            }
        }
    }

  private:
    [[noreturn]] void fail(const std::string& problem) const {
        throw files::InputError("track " + std::to_string(track_ + 1) + " " + problem);
    }
    // Each advance of at_ follows a check here, so at_ stays at or below the size and the
    // subtraction cannot wrap.
    void need(std::size_t count) const {
        if (data_.size() - at_ < count) fail("ends in the middle of an event");
    }
    uint8_t byte() {
        need(1);
        return data_[at_++];
    }
    // Seven bits a byte, highest first, the top bit set on all but the last: 81 48 gives 1 * 128 +
    // 72 = 200. Four bytes bound the value to 268435455.
    uint32_t variableLength() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = byte();
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return value;
        }
        fail("has a time or length of more than four bytes");
    }

    std::span<const uint8_t> data_;
    int track_;
    std::size_t at_ = 0;
};

// Seconds of a tick under the tempo map, or of SMPTE time.
class Clock {
  public:
    Clock(uint16_t division, std::vector<TempoChange> tempos) : tempos_(std::move(tempos)) {
        if (division & 0x8000) {
            // The high byte is the frame rate negated in two's complement: E7 28 gives 25 frames a
            // second of 40 ticks, so a tick lasts 1/1000 s.
            const int framesPerSecond = -static_cast<int8_t>(division >> 8);
            const int ticksPerFrame = division & 0xFF;
            if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 &&
                framesPerSecond != 30)
                throw files::InputError("the header's SMPTE time division gives " +
                                        std::to_string(framesPerSecond) +
                                        " frames a second; 24, 25, 29 and 30 are known");
            if (ticksPerFrame == 0)
                throw files::InputError("the header's SMPTE time division gives 0 ticks a frame");
            const double fps = framesPerSecond == 29 ? 29.97 : framesPerSecond;
            smpteSecondsPerTick_ = 1.0 / (fps * ticksPerFrame);
        } else {
            if (division == 0) throw files::InputError("the header gives 0 ticks per quarter note");
            ticksPerQuarter_ = division;
        }
        // Tempo changes arrive track by track, so they need sorting by tick; stability leaves the
        // last one read in force among those on the same tick.
        std::stable_sort(
            tempos_.begin(), tempos_.end(),
            [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    }

    // Ticks must come in rising order.
    double seconds(uint64_t tick) {
        if (smpteSecondsPerTick_ > 0.0) return static_cast<double>(tick) * smpteSecondsPerTick_;
        // Each change passed is settled once: the time up to it is added at the old tempo before
        // the new one takes over. With 480 ticks a quarter and a change to 250000 at tick 960,
        // tick 1440 comes at 960 ticks of the default tempo, 1 s, plus 480 of the new, 0.25 s:
        // 1.25 s.
        while (next_ < tempos_.size() && tempos_[next_].tick <= tick) {
            secondsAtTick_ += secondsFor(tempos_[next_].tick - tickOfTempo_);
            tickOfTempo_ = tempos_[next_].tick;
            tempo_ = tempos_[next_].microsPerQuarter;
            ++next_;
        }
        return secondsAtTick_ + secondsFor(tick - tickOfTempo_);
    }

  private:
    double secondsFor(uint64_t ticks) const {
        return static_cast<double>(ticks) * tempo_ / 1e6 / ticksPerQuarter_;
    }

    std::vector<TempoChange> tempos_;
    // Stays 0 for a header in ticks per quarter; seconds() takes a value above 0 as the sign of
    // SMPTE time, where tempo changes have no effect.
    double smpteSecondsPerTick_ = 0.0;
    uint32_t ticksPerQuarter_ = 0;
    std::size_t next_ = 0;
    uint32_t tempo_ = kDefaultTempo;
    uint64_t tickOfTempo_ = 0;
    double secondsAtTick_ = 0.0;
};

} // namespace

MidiSong parseMidiFile(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4 || bigEndian(bytes, 0, 4) != 0x4D546864) // "MThd"
        throw files::InputError("is not a Standard MIDI File (no MThd header)");
    if (bytes.size() < 14)
        throw files::InputError("is cut short in its header: " + std::to_string(bytes.size()) +
                                " bytes, a header takes 14");
    const uint32_t headerLength = bigEndian(bytes, 4, 4);
    if (headerLength < 6)
        throw files::InputError("has a damaged header: its length is " +
                                std::to_string(headerLength) + " bytes, at least 6 are needed");
    if (headerLength > bytes.size() - 8)
        throw files::InputError("is cut short in its header: it gives " +
                                std::to_string(headerLength) + " bytes, " +
                                std::to_string(bytes.size() - 8) + " follow");
    MidiSong song;
    song.format = static_cast<int>(bigEndian(bytes, 8, 2));
    const int declaredTracks = static_cast<int>(bigEndian(bytes, 10, 2));
    const auto division = static_cast<uint16_t>(bigEndian(bytes, 12, 2));
    if (song.format == 2)
        throw files::InputError(
            "is a format 2 file (independent patterns); formats 0 and 1 are played");
    if (song.format > 2)
        throw files::InputError("has unknown format " + std::to_string(song.format));
    if (declaredTracks == 0) throw files::InputError("holds no track");

    std::vector<TickedMessage> ticked;
    std::vector<TempoChange> tempos;
    uint64_t lastTick = 0;
    // A header longer than 6 bytes is accepted, and its extra bytes are skipped here.
    std::size_t at = 8 + headerLength;
    // Only MTrk chunks count towards the declared number, and whatever follows the last declared
    // track is not read.
    while (song.trackCount < declaredTracks) {
        if (bytes.size() - at < 8)
            throw files::InputError("ends before track " + std::to_string(song.trackCount + 1));
        const uint32_t type = bigEndian(bytes, at, 4);
        const uint32_t length = bigEndian(bytes, at + 4, 4);
        at += 8;
        if (length > bytes.size() - at)
            throw files::InputError(type == 0x4D54726B
                                        ? "track " + std::to_string(song.trackCount + 1) +
                                              " is cut short"
                                        : "ends inside a chunk");
        if (type == 0x4D54726B) { // "MTrk"; chunks of other types are passed over
            TrackReader(bytes.subspan(at, length), song.trackCount).read(ticked, tempos, lastTick);
            ++song.trackCount;
        }
        // Steps by the chunk's own length, not to where the reader stopped, so bytes left after an
        // end-of-track event do not shift the next chunk.
        at += length;
    }

    // Messages on one tick go by track, then by their place in it, which stability keeps; the
    // order also gives the clock the rising ticks it needs.
    std::stable_sort(ticked.begin(), ticked.end(),
                     [](const TickedMessage& a, const TickedMessage& b) {
                         if (a.tick != b.tick) return a.tick < b.tick;
                         return a.track < b.track;
                     });
    Clock clock(division, std::move(tempos));
    song.messages.reserve(ticked.size());
    for (TickedMessage& t : ticked) {
        t.message.seconds = clock.seconds(t.tick);
        // A note-on with velocity 0 acts as a note-off, so it is not counted.
        if ((t.message.bytes[0] & 0xF0) == 0x90 && t.message.bytes[2] > 0) ++song.noteOns;
        song.messages.push_back(t.message);
    }
    // No event comes later than the last tick, so the clock still runs forwards.
    song.endSeconds = clock.seconds(lastTick);
    // Seconds are doubles, so even a time of many years is held without overflow.
    if (song.endSeconds > kLongestRenderSeconds) {
        char hours[32];
        std::snprintf(hours, sizeof hours, "%.1f", song.endSeconds / 3600.0);
        throw files::InputError(std::string("its last event comes ") + hours +
                                " hours in; at most 24 hours are rendered");
    }
    return song;
}

void keepChannels(MidiSong& song, uint16_t channels) {
    if (channels == 0) return;
    // The low half of the status byte is the channel from 0: with channels at 0x0201, status 99
    // tests bit 9 and stays, while 91 tests bit 1 and goes.
    std::erase_if(song.messages, [&](const MidiMessage& m) {
        return (channels & (1u << (m.bytes[0] & 0x0F))) == 0;
    });
    song.noteOns = static_cast<int>(
        std::count_if(song.messages.begin(), song.messages.end(), [](const MidiMessage& m) {
            return (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0;
        }));
}

MidiSong readMidiFile(const std::string& path) {
    const std::vector<uint8_t> bytes = files::readFileBytes(path, kLargestMidiFile, "a MIDI file");
    try {
        // Parsing problems name no file, so they get the path below; an error from the read above
        // passes through unchanged.
        return parseMidiFile(bytes);
    } catch (const files::InputError& error) {
        throw files::fileError(path, error.what());
    } catch (const std::bad_alloc&) {
        throw files::fileError(path, "there is not enough memory for its events");
    }
}

} // namespace tbx::render
