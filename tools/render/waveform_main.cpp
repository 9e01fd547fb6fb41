// tbx-waveform: a PNG picture of a WAV file, one row per channel pair.
#include "tools/render/waveform_picture.h"

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Exit status for each way the tool can fail: wrong arguments, an input that cannot be opened, a
// picture that cannot be written.
constexpr int kBadInput = 2;

// Cuts at every comma and keeps empty pieces, so a label's position holds: "L,,R" gives "L", ""
// and "R", and an empty text gives one empty label.
std::vector<std::string> splitLabels(const std::string& text) {
    std::vector<std::string> labels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // With no comma left the count is still larger than what remains, and substr stops at the
        // end of the text.
        labels.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return labels;
        start = comma + 1;
    }
}

int usage() {
    std::fputs("usage: tbx-waveform IN.wav OUT.png [--width N] [--labels NAME,NAME,...]\n", stderr);
    return kBadInput;
}

} // namespace

int main(int argc, char** argv) {
    using namespace tbx::render;
    std::vector<std::string> files;
    WaveformLayout layout;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given as the last argument has no value to take; it falls through to the next
        // branch and ends in the usage text.
        if ((arg == "--width" || arg == "--labels") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--labels") {
                layout.labels = splitLabels(value);
            } else {
                // Text that is no number becomes 0 here, which the range check below turns away.
                layout.width = std::atoi(value.c_str());
                if (layout.width < 100 || layout.width > 10000) return usage();
            }
        } else if (arg == "-h" || arg == "--help" || arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return usage();

    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* in = sf_open(files[0].c_str(), SFM_READ, &info);
    if (in == nullptr) {
        std::fprintf(stderr, "tbx-waveform: %s: %s\n", files[0].c_str(), sf_strerror(nullptr));
        return kBadInput;
    }
    WaveformDrawer drawer(info.channels, info.frames, info.samplerate, layout);
    std::vector<float> block(static_cast<std::size_t>(info.channels) * 4096);
    // Counts are in frames, not values: 4096 frames fill the block exactly, whatever the channel
    // count.
    for (sf_count_t got; (got = sf_readf_float(in, block.data(), 4096)) > 0;)
        drawer.add(block.data(), got);
    sf_close(in);

    std::string error;
    if (!writePng(drawer.draw(), files[1], &error)) {
        std::fprintf(stderr, "tbx-waveform: %s: %s\n", files[1].c_str(), error.c_str());
        std::remove(files[1].c_str());
        return kBadInput;
    }
    return 0;
}
