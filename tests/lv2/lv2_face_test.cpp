// The LV2 face built directly, fed as a host feeds it: the reference groove's notes forged
// into atom sequences and each block one run, which must sound as the VST 2 plug-in does.
#include "lv2/lv2_instance.h"
#include "lv2/port_layout.h"
#include "tests/support/data_home.h"
#include "tests/support/reference_groove.h"

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tbx::testing;

// Adapts an Lv2Instance to the calls renderReferenceGroove makes. Control ports are left
// unconnected, so values given through setParameter are not overridden by a port. Each block needs
// send before render, since both use the one sequence_ buffer.
class Lv2Face {
  public:
    Lv2Face() { lv2_atom_forge_init(&forge_, &map_); }

    void setParameter(int32_t index, float value) {
        instance.instrument.parameters.setParameter(index, value);
    }
    void applyProgram() { instance.instrument.selectProgram(0); }
    // The block's notes, with an event of another type among them that must change nothing.
    void send(const std::vector<GrooveNote>& notes) {
        // Resetting the buffer drops the last block's events, so an empty notes list still leaves
        // a valid sequence.
        lv2_atom_forge_set_buffer(&forge_, sequence_, sizeof sequence_);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head(&forge_, &frame, 0);
        lv2_atom_forge_frame_time(&forge_, 0);
        lv2_atom_forge_int(&forge_, 60);
        for (const GrooveNote& n : notes) {
            const uint8_t message[] = {n.status, n.key, n.velocity};
            // Times count from the block's start, and the forge doesn't sort, so notes must come
            // in frame order.
            lv2_atom_forge_frame_time(&forge_, n.frame);
            lv2_atom_forge_atom(&forge_, sizeof message, midiEvent_);
            lv2_atom_forge_write(&forge_, message, sizeof message);
        }
        lv2_atom_forge_pop(&forge_, &frame);
    }
    void render(float** outputs, int32_t frames) {
        // Ports are connected before every run because the caller may pass different output
        // buffers each time.
        instance.connectPort(tbx::kLv2EventsPort, sequence_);
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            instance.connectPort(tbx::kLv2FirstOutputPort + o, outputs[o]);
        instance.run(static_cast<uint32_t>(frames));
    }

  private:
    static LV2_URID mapped(LV2_URID_Map_Handle handle, const char* uri) {
        auto& ids = *static_cast<std::map<std::string, LV2_URID>*>(handle);
        // Ids start at 1 because 0 is no valid URID; a URI seen before keeps its first id.
        return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
    }
    // Order matters from here: ids_ must exist before midiEvent_ fills it, and map_ before
    // instance takes it.
    std::map<std::string, LV2_URID> ids_;
    LV2_URID_Map map_{&ids_, mapped};
    LV2_Atom_Forge forge_{};
    const LV2_URID midiEvent_ = mapped(&ids_, LV2_MIDI__MidiEvent);
    // Atoms need 8-byte alignment. The head takes 16 bytes and each padded event 24, so 4096 bytes
    // hold the integer event and 169 notes.
    alignas(8) uint8_t sequence_[4096] = {};

  public:
    tbx::Lv2Instance instance{48000.0, map_};
};

TEST(Lv2Face, RendersTheReferenceGrooveToThePluginsFingerprint) {
    ScratchFolder folder;
    // Set up before the face is built, and outlives it.
    DataHome dataHome(folder.path() + "/data");
    Lv2Face face;
    ASSERT_TRUE(face.instance.complete());

    const GrooveRender render = renderReferenceGroove(face, folder);
    // Checked per output, so a silent one is named rather than showing only as a different
    // fingerprint.
    for (int32_t o = 0; o < 8; ++o)
        EXPECT_GT(render.sounding[o], 1000) << "output " << o;
    EXPECT_EQ(render.fingerprint, kReferenceGrooveFingerprint) << std::hex << render.fingerprint;
}

} // namespace
