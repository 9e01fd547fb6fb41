// The voice count reads the current program's samples as the plug-in reads them: a
// file the plug-in refused sounds no voice, a file it took plays its own length.
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "tests/support/data_home.h"
#include "tests/support/standard_error.h"
#include "tests/support/tamborix_host.h"
#include "tests/support/wav_bytes.h"
#include "tools/render/voice_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tbx::testing;
using tbx::paramIndex;
using tbx::render::channelsOfCurrentProgram;
using tbx::render::CountedChannel;
using tbx::render::VoiceCount;

namespace {

TEST(VoiceCount, OnlySamplesThePluginLoadedSoundAndEachForItsOwnLength) {
    ScratchFolder folder;
    // The plug-in and the counter share the registry of this test's own data folder.
    const DataHome dataHome(folder.path() + "/data");
    const Bytes values = values16(std::vector<int16_t>(240, 700));
    struct Sample {
        const char* what;
        std::string path;
        bool loads;
        int64_t frames;
    };
    const std::vector<Sample> samples = {
        {"mono", folder.write("mono.wav", wav16(1, std::vector<int16_t>(240, 700))), true, 240},
        {"stereo", folder.write("stereo.wav", wav16(2, std::vector<int16_t>(240, 700))), true, 120},
        // Data chunks that promise more than the file holds; other readers play what is there.
        {"cut short",
         folder.write("cut.wav",
                      riff("WAVE", {fmt(1, 1, 44100, 16), chunkClaiming("data", 4000, values)})),
         false, 0},
        {"data before format",
         folder.write("backwards.wav", riff("WAVE", {chunk("data", values), fmt(1, 1, 44100, 16)})),
         false, 0},
        {"gone", folder.path() + "/gone.wav", false, 0},
    };
    auto plugin = newTamborix();
    ASSERT_TRUE(plugin && plugin->effect());
    plugin->start();
    for (int c = 0; c < static_cast<int>(samples.size()); ++c) {
        ASSERT_FALSE(samples[c].path.empty());
        plugin->setParameter(paramIndex(tbx::kParamSampleId, c),
                             static_cast<float>(tbx::storeSamplePath(samples[c].path)));
    }
    // The plug-in tells of the files it refuses on standard error.
    captureStandardError(
        [&] { plugin->dispatch(effSetProgram, 0, plugin->dispatch(effGetProgram)); });

    const std::vector<CountedChannel> channels = channelsOfCurrentProgram(*plugin);
    ASSERT_EQ(channels.size(), 48u);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const bool listed = c < samples.size();
        const char* what = listed ? samples[c].what : "no sample";
        EXPECT_EQ(channels[c].loaded, listed && samples[c].loads) << what;
        if (channels[c].loaded) {
            EXPECT_EQ(channels[c].frames, samples[c].frames) << what;
        }
        EXPECT_EQ(channels[c].rootFwd, 36 + static_cast<int32_t>(c)) << what;
    }

    // Every channel's note at once: the two loaded samples sound, for 240 and 120 frames.
    VoiceCount count(channels);
    std::vector<VstMidiEvent> notes;
    for (int c = 0; c < static_cast<int>(samples.size()); ++c)
        notes.push_back(tbx::host::midiEvent(0, 0x90, static_cast<uint8_t>(36 + c), 100));
    count.block(notes, 100);
    EXPECT_EQ(count.mostAtOnce(), 2);
}

} // namespace
