// tbx-waveform: a PNG picture of a WAV file, one row per channel pair.
#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"
#include "tools/waveform/waveform_picture.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Exit status of every failure main reports, from bad arguments to an output that cannot be
// written; the help options return it too.
constexpr int kBadInput = 2;

// Empty pieces are kept so that later labels stay with their channel pairs: "a,,b" gives "a", ""
// and "b". For the last piece the count passed to substr is oversized, and substr cuts it at the
// end of the text.
std::vector<std::string> splitLabels(const std::string& text) {
    std::vector<std::string> labels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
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
    using namespace tbx::waveform;
    std::vector<std::string> files;
    WaveformLayout layout;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last, without its value, fails this test and ends in usage through
        // the "--" branch.
        if ((arg == "--width" || arg == "--labels") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--labels") {
                layout.labels = splitLabels(value);
            } else {
                // atoi yields 0 for text that is not a number, so the range check refuses that as
                // well.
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

    const std::string& inName = files[0];
    const std::string& outName = files[1];
    // Written beside its name and renamed over it only when complete, as tbx-render
    // writes: a failure leaves whatever stood under the name as it was.
    std::string target;
    try {
        target = tbx::files::outputTarget(outName);
    } catch (const tbx::files::InputError& error) {
        std::fprintf(stderr, "tbx-waveform: %s\n", error.what());
        return kBadInput;
    }
    std::error_code ec;
    // Compares the files themselves, not their spelling, so a second path or a link to the input
    // is caught before the rename could replace it. With ec passed, an output that does not exist
    // yet gives false and no exception.
    if (std::filesystem::equivalent(inName, target, ec)) {
        std::fprintf(stderr, "tbx-waveform: %s: is the input file; give another name\n",
                     outName.c_str());
        return kBadInput;
    }

    SF_INFO info{};
    SNDFILE* in = sf_open(inName.c_str(), SFM_READ, &info);
    if (in == nullptr) {
        std::fprintf(stderr, "tbx-waveform: %s: %s\n", inName.c_str(), sf_strerror(nullptr));
        return kBadInput;
    }
    // The header's frame count fixes the time scale up front, so the samples can stream through in
    // blocks of 4096 frames and memory does not grow with the length of the file.
    WaveformDrawer drawer(info.channels, info.frames, info.samplerate, layout);
    std::vector<float> block(static_cast<std::size_t>(info.channels) * 4096);
    for (sf_count_t got; (got = sf_readf_float(in, block.data(), 4096)) > 0;)
        drawer.add(block.data(), got);
    sf_close(in);

    const std::string partial = tbx::files::partialNameFor(target);
    std::string error;
    bool written = writePng(drawer.draw(), partial, &error);
    // Runs only after a complete write; if writePng failed, its own message in error is kept.
    if (written && std::rename(partial.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) {
        std::fprintf(stderr, "tbx-waveform: %s: cannot be written: %s\n", outName.c_str(),
                     error.c_str());
        std::remove(partial.c_str()); // ours alone
        return kBadInput;
    }
    return 0;
}
