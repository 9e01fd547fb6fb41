#include "examples/generator/demo_kit.h"

#include "examples/generator/drum_sounds.h"
#include "examples/generator/sound_file_writer.h"

#include <cstdio>
#include <functional>
#include <string>

namespace tbx::kitgen {
namespace {

struct KitLine {
    const char* file;
    int bits;
    std::function<Sound()> make;
    const char* settings; // the rest of the kit line
};

// Notes follow the usual drum map, so other drum MIDI files play on this kit.
// Closed, pedal and open hat share mute group 1: each cuts the others off.
// The toms go to the first sub pair, the cymbals to the second.
// The crash's reverse root (57) plays it backwards as a swell.
const KitLine kLines[] = {
    {"kick.wav", 16, kick, "fwd=36 volume=0.7"},
    {"snare.wav", 16, snare, "fwd=38 volume=0.55"},
    {"rim.wav", 8, rim, "fwd=37 volume=0.5 pan=0.45"},
    {"clap.wav", 8, clap, "fwd=39 volume=0.45"},
    {"hat-closed.wav", 16, closedHat, "fwd=42 mute=1 pan=0.4 volume=0.5 label=\"hh close\""},
    {"hat-pedal.wav", 8, pedalHat, "fwd=44 mute=1 pan=0.4 volume=0.5 label=\"hh pedal\""},
    {"hat-open.wav", 16, openHat, "fwd=46 mute=1 pan=0.4 volume=0.45 label=\"hh open\""},
    {"tom-high.wav", 16, [] { return tom(196.0); }, "fwd=50 out=1 pan=0.65 volume=0.7"},
    {"tom-mid.wav", 16, [] { return tom(147.0); }, "fwd=47 out=1 volume=0.7"},
    {"tom-low.wav", 16, [] { return tom(104.0); }, "fwd=45 out=1 pan=0.35 volume=0.75"},
    {"crash.wav", 16, crash, "fwd=49 rvs=57 out=2 volume=0.5"},
    {"ride.wav", 16, ride, "fwd=51 out=2 pan=0.35 volume=0.45"},
    {"cowbell.wav", 8, cowbell, "fwd=56 pan=0.6 volume=0.3"},
    {"shaker.wav", 8, shaker, "fwd=70 pan=0.3 volume=0.45"},
    {"tambourine.wav", 16, tambourine, "fwd=54 pan=0.7 volume=0.35 label=tambour"},
    {"conga high.wav", 16, [] { return conga(330.0); },
     "fwd=62 pan=0.7 volume=0.45 label=\"conga hi\""},
    {"conga low.wav", 16, [] { return conga(220.0); },
     "fwd=64 pan=0.6 volume=0.45 label=\"conga lo\""},
    {"claves.wav", 8, claves, "fwd=75 pan=0.3 volume=0.35"},
};

std::string quotedIfBlank(const std::string& name) {
    return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

} // namespace

bool writeDemoKit(const std::string& folder) {
    std::string kit =
        "# The demo kit, made by examples/generator (tbx-kitgen). One line per channel:\n"
        "# CHANNEL PATH [volume= pan= mute= out= fwd= rvs= label=]; see the README.\n"
        "# Files are 16-bit and 8-bit PCM, mono and stereo.\n";
    int channel = 1;
    for (const KitLine& line : kLines) {
        const Sound sound = line.make();
        const std::string path = folder + "/" + line.file;
        if (!writeWav(path, toPcm(sound.values), sound.channels, line.bits, kSampleRate)) {
            std::fprintf(stderr, "tbx-kitgen: %s: cannot be written\n", path.c_str());
            return false;
        }
        char text[256];
        std::snprintf(text, sizeof text, "%-3d %-18s %s\n", channel++,
                      quotedIfBlank(line.file).c_str(), line.settings);
        kit += text;
    }
    const std::string kitPath = folder + "/kit.txt";
    if (!writeBytes(kitPath, std::vector<uint8_t>(kit.begin(), kit.end()))) {
        std::fprintf(stderr, "tbx-kitgen: %s: cannot be written\n", kitPath.c_str());
        return false;
    }
    return true;
}

} // namespace tbx::kitgen
