// tbx-lv2-state run as a user runs it: the kit's samples stay where they are, and the state
// it writes sounds the kit in an instance of the bundle that restores it, with the kit's
// settings on the control ports.
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "tests/support/sound_files.h"
#include "tests/support/tool_runner.h"
#include "tools/lv2host/lv2_host.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tbx::testing;

class Lv2StateTool : public ToolFolder {
  protected:
    // The base class runs first because folder and path(), used below, come from it.
    void SetUp() override {
        ToolFolder::SetUp();
        fs::create_directories(folder / "kit");
        ASSERT_TRUE(writeSound(path("kit/low.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000,
                               sines(1, 48000, 4800, 110.0, 0.5)));
        ASSERT_TRUE(writeSound(path("kit/high.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000,
                               sines(2, 48000, 4800, 880.0, 0.5)));
        // Sample names are relative to the kit file's own folder. Channel 2 is left out, so
        // channel 3 shows that a gap keeps the numbering. The stream is a temporary that closes at
        // the end of the statement, so the text is written before a test runs the tool.
        std::ofstream(path("kit/kit.txt")) << "1 low.wav volume=0.25 out=1\n"
                                              "3 high.wav fwd=60 label=bright\n";
    }

    tbx::testing::ToolRun tool(std::vector<std::string> arguments) {
        return run(TBX_LV2_STATE_PATH, std::move(arguments));
    }
};

TEST_F(Lv2StateTool, WritesAStateThatSoundsTheKitAndLeavesItsSamplesInPlace) {
    const ToolRun result = tool({"--kit", path("kit/kit.txt"), "-o", path("state")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const char* sample : {"kit/low.wav", "kit/high.wav"})
        EXPECT_TRUE(fs::is_regular_file(folder / sample)) << sample << " must stay in place";
    ASSERT_TRUE(fs::is_regular_file(folder / "state/state.ttl"));

    // Restored into a new instance on another dictionary, as a host opens a saved session.
    setenv("XDG_DATA_HOME", path("other-data").c_str(), 1);
    tbx::lv2host::Lv2World world(TBX_LV2_BUNDLE, tbx::kLv2PluginUri);
    ASSERT_NE(world.plugin(), nullptr);
    tbx::lv2host::Lv2Host host(world, 48000.0, {}, 512);
    ASSERT_NE(host.instance(), nullptr);
    // The file is read through this host's own URID map, so the URIs in it become the numbers this
    // host uses, not those the tool had in its process.
    LilvState* state = lilv_state_new_from_file(world.world(), &host.urids().mapData, nullptr,
                                                path("state/state.ttl").c_str());
    ASSERT_NE(state, nullptr);
    // lilv names a saved port value by symbol while the host keeps its controls by index, hence
    // the search. The lambda captures nothing because lilv takes a plain C function pointer; the
    // host and plug-in come in through data.
    const auto setPort = [](const char* symbol, void* data, const void* value, uint32_t size,
                            uint32_t) {
        auto* h = static_cast<std::pair<tbx::lv2host::Lv2Host*, const LilvPlugin*>*>(data);
        // Controls are single floats, so a value of another size is skipped before the cast reads
        // it.
        if (size != sizeof(float)) return;
        for (uint32_t p = 0; p < h->first->portCount(); ++p) {
            const LilvPort* port = lilv_plugin_get_port_by_index(h->second, p);
            if (std::string(lilv_node_as_string(lilv_port_get_symbol(h->second, port))) == symbol)
                h->first->control(p) = *static_cast<const float*>(value);
        }
    };
    std::pair<tbx::lv2host::Lv2Host*, const LilvPlugin*> target{&host, world.plugin()};
    lilv_state_restore(state, host.instance(), setPort, &target, 0, nullptr);
    lilv_state_free(state);

    using tbx::lv2ControlPort;
    using tbx::paramIndex;
    // Channel indexes count from 0, so the kit's channel 3 is index 2. The values 0.25, 1 and 60
    // are exact in binary, so the floats can be compared with ==.
    EXPECT_EQ(host.control(lv2ControlPort(paramIndex(tbx::kParamVolume, 0))), 0.25f);
    EXPECT_EQ(host.control(lv2ControlPort(paramIndex(tbx::kParamOutput, 0))), 1.0f);
    EXPECT_EQ(host.control(lv2ControlPort(paramIndex(tbx::kParamRootFwd, 2))), 60.0f);

    // Channel 1 on sub 1 from its key 36, channel 3 on the master pair from its key 60.
    host.beginEvents();
    // Both are note-ons on the first MIDI channel, so the key alone picks the kit channel.
    host.addMidi({0, {0x90, 36, 127}});
    host.addMidi({0, {0x90, 60, 127}});
    host.run(512);
    // Outputs are counted as single audio ports, two to a pair: the master pair starts at 0 and
    // sub 1 at 2.
    const auto peak = [&](uint32_t output) {
        float most = 0.0f;
        for (float v : host.audio(tbx::kLv2FirstOutputPort + output))
            most = std::fmax(most, std::fabs(v));
        return most;
    };
    EXPECT_GT(peak(2), 0.01f) << "channel 1 on sub 1";
    EXPECT_GT(peak(0), 0.01f) << "channel 3 on the master pair";
}

TEST_F(Lv2StateTool, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // The bundle case names the good kit, so that only the bundle is left to refuse.
    const Case cases[] = {
        {{"--kit", "missing.txt", "-o", "state"}, "missing.txt"},
        {{"-o", "state"}, "--kit and -o are needed"},
        {{"--kit", "kit/kit.txt", "-o", "state", "--bundle", "nowhere"}, "nowhere"},
        {{"--frobnicate"}, "unexpected --frobnicate"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments;
        // File names become paths in the test folder and options stay as they are: "kit/kit.txt"
        // has a slash and is changed, "--kit" is not. The expected text still matches, since the
        // full path ends in the same name.
        for (const std::string& a : c.arguments)
            arguments.push_back(a.find('/') != std::string::npos || a == "missing.txt" ||
                                        a == "state" || a == "nowhere"
                                    ? path(a)
                                    : a);
        const ToolRun result = tool(arguments);
        EXPECT_EQ(result.status, 2) << c.says;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // The cases share one folder, so a state left by one of them would also fail those after
        // it.
        EXPECT_FALSE(fs::exists(folder / "state")) << c.says;
    }
}

} // namespace
