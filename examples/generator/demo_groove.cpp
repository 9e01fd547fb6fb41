#include "examples/generator/demo_groove.h"

#include "examples/generator/sound_file_writer.h"

#include <cstdio>
#include <vector>

namespace tbx::kitgen {
namespace {

constexpr int kTicksPerQuarter = 480;
constexpr uint32_t kStep = kTicksPerQuarter / 4; // a sixteenth note
constexpr uint32_t kBar = 16 * kStep;
constexpr double kTempo = 100.0;
constexpr double kFillTempo = 94.0; // the fill slows down a little
constexpr uint8_t kDrumChannel = 9; // MIDI channel 10

enum Note : uint8_t {
    kKick = 36,
    kRim = 37,
    kSnare = 38,
    kClap = 39,
    kClosedHat = 42,
    kLowTom = 45,
    kPedalHat = 44,
    kOpenHat = 46,
    kMidTom = 47,
    kCrash = 49,
    kHighTom = 50,
    kRide = 51,
    kTambourine = 54,
    kCowbell = 56,
    kReverseCrash = 57,
    kHighConga = 62,
    kLowConga = 64,
    kShaker = 70,
    kClaves = 75,
};

class Groove {
  public:
    void hit(int bar, int step, Note note, uint8_t velocity) {
        hitAt(bar * kBar + step * kStep, note, velocity);
    }
    void hitAt(uint32_t tick, Note note, uint8_t velocity) {
        drums.push_back({tick, {static_cast<uint8_t>(0x90 | kDrumChannel), note, velocity}});
        // Note-offs as a keyboard sends them; the sampler plays one-shot and ignores them.
        drums.push_back({tick + kStep / 2, {static_cast<uint8_t>(0x80 | kDrumChannel), note, 64}});
    }
    std::vector<TrackEvent> drums;
};

uint8_t hatVelocity(int step) { return step % 4 == 0 ? 100 : step % 2 == 0 ? 72 : 48; }

} // namespace

bool writeDemoGroove(const std::string& path) {
    Groove g;
    for (int bar = 0; bar < 8; ++bar) {
        const bool odd = bar % 2 == 1;
        const bool fill = bar == 7;
        const int hatSteps = fill ? 8 : 16;
        // Hats: pedal hat on the beats to count in, then sixteenths; an open hat
        // at the end of every other bar, cut off by the next closed hat.
        for (int step = 0; step < hatSteps; ++step) {
            if (bar == 0) {
                if (step % 4 == 0) g.hit(bar, step, kPedalHat, 90);
            } else if (bar == 6) {
                if (step % 4 == 2) g.hit(bar, step, kClosedHat, 80);
            } else if (odd && step == 14) {
                g.hit(bar, step, kOpenHat, 90);
            } else if (!(odd && step == 15)) {
                g.hit(bar, step, kClosedHat, hatVelocity(step));
            }
        }
        if (bar == 6)
            for (int step = 0; step < 16; step += 4)
                g.hit(bar, step, kRide, step == 0 ? 110 : 85);

        const std::vector<int> kicks =
            odd ? std::vector<int>{0, 3, 8, 10} : std::vector<int>{0, 6, 8};
        const std::vector<int> ghosts = odd ? std::vector<int>{14} : std::vector<int>{7, 9};
        for (int step : kicks)
            if (!(fill && step > 8)) g.hit(bar, step, kKick, step == 0 ? 120 : 100);
        g.hit(bar, 4, kSnare, 115);
        if (!fill) g.hit(bar, 12, kSnare, 118);
        for (int step : ghosts)
            if (!fill) g.hit(bar, step, kSnare, 30);

        if (bar == 2 || bar == 3) g.hit(bar, 10, kRim, 80);
        if (bar >= 2)
            for (int step = 1; step < (fill ? 8 : 16); step += 2)
                g.hit(bar, step, kShaker, step % 4 == 1 ? 64 : 42);
        if (bar >= 4 && !fill) {
            g.hit(bar, 4, kClap, 90);
            g.hit(bar, 12, kClap, 95);
            g.hit(bar, 4, kTambourine, 80);
            g.hit(bar, 12, kTambourine, 80);
            for (int step : {3, 6, 11})
                g.hit(bar, step, kHighConga, 85);
            for (int step : {7, 14})
                g.hit(bar, step, kLowConga, 90);
        }
        if (bar == 4 || bar == 5)
            for (int step : {0, 3, 6, 10, 12})
                g.hit(bar, step, kClaves, 70);
        if (bar == 6)
            for (int step = 0; step < 16; step += 4)
                g.hit(bar, step, kCowbell, 70);
    }
    // The fill: toms down the kit, a snare into the last hit.
    const Note toms[] = {kHighTom, kHighTom, kMidTom, kMidTom, kLowTom, kLowTom, kLowTom};
    for (int i = 0; i < 7; ++i)
        g.hit(7, 8 + i, toms[i], static_cast<uint8_t>(i % 2 == 0 ? 105 : 88));
    g.hit(7, 15, kSnare, 110);

    g.hit(0, 0, kCrash, 105);
    // The reversed crash lasts as long as the file, 2.0 s: start it so that its
    // swell ends on the downbeat of bar 5 (100 BPM: 2.0 s is 1600 ticks).
    g.hitAt(4 * kBar - 1600, kReverseCrash, 100);
    g.hit(4, 0, kCrash, 115);
    g.hit(8, 0, kCrash, 127);
    g.hit(8, 0, kKick, 125);

    const std::vector<TrackEvent> tempo = {
        {0, {0xFF, 0x03, 6, 'g', 'r', 'o', 'o', 'v', 'e'}}, // the track's name
        {0, tempoEvent(kTempo)},
        {7 * kBar + 8 * kStep, tempoEvent(kFillTempo)},
    };
    const std::vector<uint8_t> file = encodeMidiFile(1, kTicksPerQuarter, {tempo, g.drums});
    if (!writeBytes(path, file)) {
        std::fprintf(stderr, "tbx-kitgen: %s: cannot be written\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace tbx::kitgen
