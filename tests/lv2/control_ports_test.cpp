// The control inputs as the instrument hears them, on the LV2 face built directly: a port
// the host changes is heard from the block it changes in, a note in that block included; a
// port the host leaves alone keeps whatever the instrument was given since (the editor, a
// restored state).
#include "lv2/lv2_instance.h"
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "programs/synth_program.h"
#include "samples/sample_registry.h"
#include "tests/support/data_home.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tbx::testing;

constexpr uint32_t kFrames = 512;

// One instance with every port connected as a host connects them, the controls at their
// declared defaults (the "Init" program's values), and a steady sample on channel 1.
class Face {
  public:
    explicit Face(const ScratchFolder& folder) {
        lv2_atom_forge_init(&forge_, &map_);
        const auto init = std::make_unique<tbx::SynthProgram>();
        for (int32_t p = 0; p < static_cast<int32_t>(tbx::kLv2ControlPorts); ++p) {
            controls[p] = tbx::paramGroupOf(p) <= tbx::kParamPan
                              ? init->floatCell(p)
                              : static_cast<float>(init->intCell(p));
            instance.connectPort(tbx::lv2ControlPort(p), &controls[p]);
        }
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o) {
            outputs_[o].resize(kFrames);
            instance.connectPort(tbx::kLv2FirstOutputPort + o, outputs_[o].data());
        }
        instance.connectPort(tbx::kLv2EventsPort, sequence_);
        const std::string path =
            folder.write("steady.wav", wav16(1, std::vector<int16_t>(20000, 8000)));
        instance.instrument.parameters.setParameter(tbx::paramIndex(tbx::kParamSampleId, 0),
                                                    static_cast<float>(tbx::storeSamplePath(path)));
        instance.instrument.selectProgram(0); // loads the sample before it returns
    }

    // One block, a note on key at its first frame when key >= 0; what each output's loudest
    // value was.
    std::array<float, tbx::kNumOutputs> run(int32_t key = -1) {
        lv2_atom_forge_set_buffer(&forge_, sequence_, sizeof sequence_);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head(&forge_, &frame, 0);
        if (key >= 0) {
            const uint8_t message[] = {0x90, static_cast<uint8_t>(key), 127};
            lv2_atom_forge_frame_time(&forge_, 0);
            lv2_atom_forge_atom(&forge_, sizeof message, midiEvent_);
            lv2_atom_forge_write(&forge_, message, sizeof message);
        }
        lv2_atom_forge_pop(&forge_, &frame);
        instance.run(kFrames);
        std::array<float, tbx::kNumOutputs> peaks{};
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            for (float v : outputs_[o])
                peaks[o] = std::fmax(peaks[o], std::fabs(v));
        return peaks;
    }
    float parameter(int32_t index) { return instance.instrument.parameters.getParameter(index); }

  private:
    static LV2_URID mapped(LV2_URID_Map_Handle handle, const char* uri) {
        auto& ids = *static_cast<std::map<std::string, LV2_URID>*>(handle);
        return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
    }
    std::map<std::string, LV2_URID> ids_;
    LV2_URID_Map map_{&ids_, mapped};
    LV2_Atom_Forge forge_{};
    const LV2_URID midiEvent_ = mapped(&ids_, LV2_MIDI__MidiEvent);
    alignas(8) uint8_t sequence_[1024] = {};
    std::vector<float> outputs_[tbx::kNumOutputs];

  public:
    tbx::Lv2Instance instance{48000.0, map_};
    float controls[tbx::kLv2ControlPorts] = {};
};

// Which outputs sound, one bit an output.
uint32_t sounding(const std::array<float, tbx::kNumOutputs>& peaks) {
    uint32_t bits = 0;
    for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
        if (peaks[o] > 0.0f) bits |= 1u << o;
    return bits;
}

class Lv2Controls : public ::testing::Test {
  protected:
    ScratchFolder folder;
    DataHome dataHome{folder.path() + "/data"};
};

// The port changes in the very block of the note: the note must hear it.
TEST_F(Lv2Controls, APortChangedWithANoteIsHeardByThatNote) {
    constexpr uint32_t kMaster = 0b11, kSub1 = 0b1100, kSub3 = 0b11000000;
    struct Case {
        const char* what;
        tbx::ParamGroup group;
        float value;
        int32_t key;
        uint32_t heard;
    } const kCases[] = {
        {"defaults", tbx::kParamVolume, 1.0f, 36, kMaster},
        {"volume 0", tbx::kParamVolume, 0.0f, 36, 0},
        {"output pair 1", tbx::kParamOutput, 1.0f, 36, kSub1},
        {"output pair 3", tbx::kParamOutput, 3.0f, 36, kSub3},
        {"forward root 60, key 60", tbx::kParamRootFwd, 60.0f, 60, kMaster},
        {"forward root 60, key 36", tbx::kParamRootFwd, 60.0f, 36, 0},
        {"reverse root 70, key 70", tbx::kParamRootRvs, 70.0f, 70, kMaster},
        {"pan 0: the left gain is 0", tbx::kParamPan, 0.0f, 36, 0b10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Face face(folder);
        ASSERT_TRUE(face.instance.complete());
        face.run(); // the defaults applied first, as a new instance's first block does
        face.controls[tbx::paramIndex(c.group, 0)] = c.value;
        EXPECT_EQ(sounding(face.run(c.key)), c.heard);
    }
}

TEST_F(Lv2Controls, AVolumeChangedBetweenBlocksReachesTheNotePlaying) {
    Face face(folder);
    const float loud = face.run(36)[0];
    ASSERT_GT(loud, 0.0f);
    face.controls[tbx::paramIndex(tbx::kParamVolume, 0)] = 0.5f;
    EXPECT_NEAR(face.run()[0], loud * 0.5f, loud * 0.01f);
    face.controls[tbx::paramIndex(tbx::kParamVolume, 0)] = 0.0f;
    EXPECT_EQ(face.run()[0], 0.0f);
}

// A new instance takes its ports at its first block; after that a port overrides only when
// the host changes it, so the editor's changes stay; an unconnected port changes nothing.
TEST_F(Lv2Controls, PortsWinAtTheFirstBlockAndThenOnlyWhenTheyChange) {
    const int32_t volume1 = tbx::paramIndex(tbx::kParamVolume, 0);
    const int32_t volume2 = tbx::paramIndex(tbx::kParamVolume, 1);
    Face face(folder);
    face.instance.connectPort(tbx::lv2ControlPort(volume2), nullptr);
    face.instance.instrument.parameters.setParameter(volume1, 0.25f);
    face.instance.instrument.parameters.setParameter(volume2, 0.3f);
    face.run();
    EXPECT_EQ(face.parameter(volume1), 1.0f) << "the port's value at the first block";
    EXPECT_EQ(face.parameter(volume2), 0.3f) << "an unconnected port";

    face.instance.instrument.parameters.setParameter(volume1, 0.25f); // as the editor does
    face.run();
    face.run();
    EXPECT_EQ(face.parameter(volume1), 0.25f);

    face.controls[volume1] = 2.0f;
    face.run();
    EXPECT_EQ(face.parameter(volume1), 2.0f);

    // Connected late: its value is applied at its first block, whatever it is.
    face.controls[volume2] = 1.0f;
    face.instance.connectPort(tbx::lv2ControlPort(volume2), &face.controls[volume2]);
    face.run();
    EXPECT_EQ(face.parameter(volume2), 1.0f);
}

// A restore puts its programme into the instrument, then the host may set its ports: the
// values they hold at the next block are taken as applied, until the host changes one.
TEST_F(Lv2Controls, AfterAdoptingTheRestoredValuesStayUntilAPortChanges) {
    const int32_t volume1 = tbx::paramIndex(tbx::kParamVolume, 0);
    const int32_t output1 = tbx::paramIndex(tbx::kParamOutput, 0);
    const int32_t root1 = tbx::paramIndex(tbx::kParamRootFwd, 0);
    Face face(folder);
    face.run();
    // The restored programme; the ports still hold what the host had, then the host sets
    // one of them to a value of its own before the next block.
    face.instance.instrument.parameters.setParameter(volume1, 0.25f);
    face.instance.instrument.parameters.setParameter(output1, 2.0f);
    face.instance.instrument.parameters.setParameter(root1, 50.0f);
    face.instance.controls.adoptNextValues();
    face.controls[root1] = 40.0f;
    EXPECT_EQ(sounding(face.run(50)), 0b110000u) << "the restored root and output pair";
    EXPECT_EQ(face.parameter(volume1), 0.25f);
    EXPECT_EQ(face.parameter(root1), 50.0f);

    face.controls[output1] = 1.0f;
    face.run();
    EXPECT_EQ(face.parameter(output1), 1.0f) << "the host changed the port";
    EXPECT_EQ(face.parameter(volume1), 0.25f);
    EXPECT_EQ(face.parameter(root1), 50.0f) << "adopting lasts until the port changes";
}

} // namespace
