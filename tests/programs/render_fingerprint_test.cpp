// One render through the built plug-in, pinned by a fingerprint of every output value's bits.
// The Linux and the Windows builds run the same test against the same number: the renderer
// gives both the same values for the same events, on whichever kernels the CPU chose.
#include "tests/support/data_home.h"
#include "tests/support/reference_groove.h"
#include "tests/support/tamborix_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace tbx::testing;

// The groove's calls as a host makes them.
struct HostFace {
    tbx::host::PluginInstance& plugin;

    void setParameter(int32_t index, float value) { plugin.setParameter(index, value); }
    void applyProgram() { plugin.dispatch(effSetProgram, 0, 0); } // every sample loaded now
    void send(const std::vector<GrooveNote>& notes) {
        std::vector<VstMidiEvent> events;
        for (const GrooveNote& n : notes)
            events.push_back(tbx::host::midiEvent(n.frame, n.status, n.key, n.velocity));
        plugin.sendEvents(events);
    }
    void render(float** outputs, int32_t frames) { plugin.processReplacing(outputs, frames); }
};

TEST(RenderFingerprint, AGrooveOfEveryKindOfChannelGivesThePinnedValues) {
    ScratchFolder folder;
    DataHome dataHome(folder.path() + "/data");
    auto plugin = newTamborix();
    ASSERT_NE(plugin->effect(), nullptr);
    plugin->start();

    HostFace face{*plugin};
    const GrooveRender render = renderReferenceGroove(face, folder);
    for (int32_t o = 0; o < 8; ++o)
        EXPECT_GT(render.sounding[o], 1000) << "output " << o;
    EXPECT_EQ(render.fingerprint, kReferenceGrooveFingerprint) << std::hex << render.fingerprint;
}

} // namespace
