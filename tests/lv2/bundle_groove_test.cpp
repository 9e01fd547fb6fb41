// The reference groove through the bundle as a host plays it: lilv loads it from the build
// folder, each channel's sample is set by path with patch:Set (the host's worker run inside
// the audio call, as in a free-wheeling export), its settings through the control inputs,
// and every block is one run. It must sound value for value as the VST 2 plug-in does.
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "samples/sample_dictionary.h"
#include "tests/support/data_home.h"
#include "tests/support/reference_groove.h"
#include "tools/lv2host/lv2_host.h"
#include "tools/lv2host/worker.h"

#include <gtest/gtest.h>
#include <lv2/patch/patch.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tbx::testing;

class BundleFace {
  public:
    BundleFace() : world_(TBX_LV2_BUNDLE, tbx::kLv2PluginUri) {
        if (world_.plugin() == nullptr) return;
        host = std::make_unique<tbx::lv2host::Lv2Host>(world_, 48000.0,
                                                       std::vector{worker_.feature()}, 4096);
        if (host->instance() != nullptr) attached = worker_.attach(*host);
    }

    // Settings go to their control inputs, a sample id by its path as a patch:Set.
    void setParameter(int32_t index, float value) {
        if (index < static_cast<int32_t>(tbx::kLv2ControlPorts)) {
            host->control(tbx::lv2ControlPort(index)) = value;
            return;
        }
        const int32_t channel = tbx::paramChannelOf(index);
        const std::string path =
            tbx::findEntry(tbx::EntryKind::kSamplePath, static_cast<int32_t>(value)).text;
        pending_.push_back({channel, path});
    }
    // One block without notes takes the paths and the controls.
    void applyProgram() {
        send({});
        std::vector<std::vector<float>> out(8, std::vector<float>(64));
        float* outputs[8];
        for (int32_t o = 0; o < 8; ++o)
            outputs[o] = out[o].data();
        render(outputs, 64);
    }
    void send(const std::vector<GrooveNote>& notes) {
        host->beginEvents();
        LV2_Atom_Forge& forge = host->forge();
        tbx::lv2host::UridMap& urids = host->urids();
        for (const auto& [channel, path] : pending_) {
            LV2_Atom_Forge_Frame frame;
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &frame, 0, urids.map(LV2_PATCH__Set));
            lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__property));
            lv2_atom_forge_urid(&forge, urids.map(tbx::lv2SamplePropertyUri(channel).c_str()));
            lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__value));
            lv2_atom_forge_path(&forge, path.data(), static_cast<uint32_t>(path.size()));
            lv2_atom_forge_pop(&forge, &frame);
        }
        pending_.clear();
        for (const GrooveNote& n : notes)
            host->addMidi({static_cast<uint32_t>(n.frame), {n.status, n.key, n.velocity}});
    }
    void render(float** outputs, int32_t frames) {
        worker_.run(*host, static_cast<uint32_t>(frames));
        for (int32_t o = 0; o < 8; ++o) {
            const std::vector<float>& output = host->audio(tbx::kLv2FirstOutputPort + o);
            std::memcpy(outputs[o], output.data(), sizeof(float) * static_cast<size_t>(frames));
        }
    }

  private:
    tbx::lv2host::Lv2World world_;
    tbx::lv2host::HostWorker worker_{tbx::lv2host::HostWorker::Mode::kInsideRun};
    std::vector<std::pair<int32_t, std::string>> pending_;

  public:
    std::unique_ptr<tbx::lv2host::Lv2Host> host;
    bool attached = false;
};

TEST(Lv2BundleGroove, RendersTheReferenceGrooveToThePluginsFingerprint) {
    ScratchFolder folder;
    DataHome dataHome(folder.path() + "/data");
    BundleFace face;
    ASSERT_NE(face.host, nullptr);
    ASSERT_NE(face.host->instance(), nullptr);
    ASSERT_TRUE(face.attached);

    const GrooveRender render = renderReferenceGroove(face, folder);
    for (int32_t o = 0; o < 8; ++o)
        EXPECT_GT(render.sounding[o], 1000) << "output " << o;
    EXPECT_EQ(render.fingerprint, kReferenceGrooveFingerprint) << std::hex << render.fingerprint;
}

} // namespace
