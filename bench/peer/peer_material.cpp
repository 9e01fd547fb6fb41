// tbx-peer-material FOLDER: two MIDI files over the same samples, with a kit file
// for tbx-render and the kit, instruments and MIDI map the peer renderer reads.
// 8 notes of 2 s stereo 16-bit samples; 60 s each of
// - dense.mid: a hit every 31.25 ms cycling over the 8 notes, so 64 hits sound at once;
// - light.mid: a groove of eighth notes at 120 BPM (kick, hat, snare, hat, with a
//   tom and a crash now and then), a hit every 250 ms, so 8 sound at once.
#include "examples/generator/sound_file_writer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tbx::kitgen;

constexpr int kRate = 44100;
constexpr int kNotes = 8;
constexpr int kFirstNote = 36;
constexpr double kSampleSeconds = 2.0;
constexpr int kTicksPerQuarter = 480;     // at the default 120 BPM a tick is 1/960 s
constexpr uint32_t kTicksPerHit = 30;     // 31.25 ms
constexpr int kHits = 1920;               // 60 s
constexpr uint32_t kTicksPerEighth = 240; // 250 ms
constexpr int kEighths = 240;             // 60 s

// The notes of two bars of the groove, as indexes into the 8 notes; the second bar
// ends on a tom fill, every fourth bar pair opens on a crash.
constexpr int kGroove[16] = {0, 6, 2, 6, 0, 0, 2, 6, 0, 6, 2, 6, 0, 4, 3, 5};
constexpr int kCrash = 7;

std::vector<int16_t> sample(int index) {
    const int frames = static_cast<int>(kSampleSeconds * kRate);
    std::vector<int16_t> values(static_cast<std::size_t>(frames) * 2);
    uint32_t noise = 12345u + 977u * static_cast<uint32_t>(index);
    const double hz = 80.0 * (index + 1);
    for (int f = 0; f < frames; ++f) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const double t = static_cast<double>(f) / kRate;
        const double envelope = std::exp(-t / 0.5) * (1.0 - t / kSampleSeconds);
        const double tone = std::sin(2.0 * 3.141592653589793 * hz * t);
        const double hiss = static_cast<double>(noise) / 4294967296.0 - 0.5;
        values[2 * f] = static_cast<int16_t>(3000.0 * envelope * (tone + 0.3 * hiss));
        values[2 * f + 1] = static_cast<int16_t>(3000.0 * envelope * (tone - 0.3 * hiss));
    }
    return values;
}

bool writeText(const std::string& path, const std::string& text) {
    return writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tbx-peer-material FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    std::string kit, instruments, midimap;
    for (int i = 0; i < kNotes; ++i) {
        const std::string name = "hit" + std::to_string(i + 1);
        const int note = kFirstNote + i;
        if (!writeWav(folder + "/" + name + ".wav", sample(i), 2, 16, kRate)) {
            std::fprintf(stderr, "tbx-peer-material: cannot write %s.wav\n", name.c_str());
            return 2;
        }
        kit += std::to_string(i + 1) + " " + name + ".wav fwd=" + std::to_string(note) + "\n";
        instruments += "    <instrument name=\"" + name + "\" file=\"" + name +
                       ".xml\">\n"
                       "      <channelmap in=\"L\" out=\"L\" main=\"true\"/>\n"
                       "      <channelmap in=\"R\" out=\"R\" main=\"true\"/>\n"
                       "    </instrument>\n";
        midimap += "  <map note=\"" + std::to_string(note) + "\" instr=\"" + name + "\"/>\n";
        const std::string instrument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<instrument version=\"2.0\" name=\"" +
                                       name +
                                       "\">\n"
                                       "  <samples>\n"
                                       "    <sample name=\"" +
                                       name +
                                       "-1\" power=\"1\">\n"
                                       "      <audiofile channel=\"L\" file=\"" +
                                       name +
                                       ".wav\" filechannel=\"1\"/>\n"
                                       "      <audiofile channel=\"R\" file=\"" +
                                       name +
                                       ".wav\" filechannel=\"2\"/>\n"
                                       "    </sample>\n"
                                       "  </samples>\n"
                                       "</instrument>\n";
        if (!writeText(folder + "/" + name + ".xml", instrument)) return 2;
    }
    const std::string drumkit = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<drumkit version=\"1.0\" name=\"dense\" samplerate=\"44100\">\n"
                                "  <channels>\n"
                                "    <channel name=\"L\"/>\n"
                                "    <channel name=\"R\"/>\n"
                                "  </channels>\n"
                                "  <instruments>\n" +
                                instruments +
                                "  </instruments>\n"
                                "</drumkit>\n";
    std::vector<TrackEvent> hits;
    for (int h = 0; h < kHits; ++h) {
        const auto note = static_cast<uint8_t>(kFirstNote + h % kNotes);
        hits.push_back({h * kTicksPerHit, {0x99, note, 100}});
        hits.push_back({h * kTicksPerHit + kTicksPerHit / 2, {0x89, note, 0}});
    }
    std::vector<TrackEvent> groove;
    for (int e = 0; e < kEighths; ++e) {
        const int index = e % 64 == 0 ? kCrash : kGroove[e % 16];
        const auto note = static_cast<uint8_t>(kFirstNote + index);
        groove.push_back({e * kTicksPerEighth, {0x99, note, 100}});
        groove.push_back({e * kTicksPerEighth + kTicksPerEighth / 2, {0x89, note, 0}});
    }
    if (!writeText(folder + "/kit.txt", kit) || !writeText(folder + "/drumkit.xml", drumkit) ||
        !writeText(folder + "/midimap.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<midimap>\n" + midimap +
                       "</midimap>\n") ||
        !writeBytes(folder + "/dense.mid", encodeMidiFile(0, kTicksPerQuarter, {hits})) ||
        !writeBytes(folder + "/light.mid", encodeMidiFile(0, kTicksPerQuarter, {groove}))) {
        std::fprintf(stderr, "tbx-peer-material: cannot write into %s\n", folder.c_str());
        return 2;
    }
    return 0;
}
