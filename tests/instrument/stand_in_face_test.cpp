// A second face over the instrument, a few lines long: parameters and programs in, its
// events and blocks in, audio out, and the host's side of the instrument's questions
// recorded. It renders what the VST 2 plug-in renders.
#include "editor/tbx_editor.h"
#include "instrument/drum_instrument.h"
#include "instrument/instrument_host.h"
#include "programs/parameter_index.h"
#include "tests/support/data_home.h"
#include "tests/support/reference_groove.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tbx::testing;

class StandInFace : public tbx::InstrumentHost {
  public:
    StandInFace() { instrument->finishOpening(); }

    // The groove's calls.
    void setParameter(int32_t index, float value) {
        instrument->parameters.setParameter(index, value);
    }
    void applyProgram() { instrument->selectProgram(0); }
    void send(const std::vector<GrooveNote>& notes) {
        tbx::EventBlock block = instrument->beginEvents();
        for (const GrooveNote& n : notes)
            block.midiMessage(n.frame, n.status, n.key, n.velocity);
    }
    void render(float** outputs, int32_t frames) { instrument->renderReplacing(outputs, frames); }

    std::vector<std::string> calls;
    std::unique_ptr<tbx::DrumInstrument> instrument = std::make_unique<tbx::DrumInstrument>(*this);

  private:
    void parameterAutomated(int32_t index, float value) override {
        calls.push_back("automated " + std::to_string(index) + " " + std::to_string(value));
    }
    bool beginEdit(int32_t index) override {
        calls.push_back("begin " + std::to_string(index));
        return true;
    }
    bool endEdit(int32_t index) override {
        calls.push_back("end " + std::to_string(index));
        return false;
    }
    void parameterChanged(int32_t index, float value) override {
        calls.push_back("changed " + std::to_string(index) + " " + std::to_string(value));
        if (editor != nullptr) editor->setParameter(index, value);
    }

  public:
    tbx::TBXEditor* editor = nullptr; // the face's window, while it has one
    void wantMidi(bool wanted) override { calls.push_back(wanted ? "midi on" : "midi off"); }
};

TEST(StandInFace, RendersTheReferenceGrooveToThePluginsFingerprint) {
    ScratchFolder folder;
    DataHome dataHome(folder.path() + "/data");
    StandInFace face;
    ASSERT_TRUE(face.instrument->complete());

    const GrooveRender render = renderReferenceGroove(face, folder);
    for (int32_t o = 0; o < 8; ++o)
        EXPECT_GT(render.sounding[o], 1000) << "output " << o;
    EXPECT_EQ(render.fingerprint, kReferenceGrooveFingerprint) << std::hex << render.fingerprint;
}

TEST(StandInFace, HearsWhatTheInstrumentAsksOfItsHost) {
    StandInFace face;
    tbx::DrumInstrument& instrument = *face.instrument;
    tbx::EditorHost& editorSide = instrument;

    // A host's parameter call is stored and told to the face's editor.
    const int32_t pan = tbx::paramIndex(tbx::kParamPan, 3);
    face.setParameter(pan, 0.25f);
    EXPECT_EQ(face.calls, std::vector<std::string>{"changed 51 0.250000"});
    EXPECT_EQ(instrument.getParameter(pan), 0.25f);

    // The editor's edit: the gesture, the value stored and told, then the host's automation.
    face.calls.clear();
    EXPECT_TRUE(editorSide.beginEdit(pan));
    editorSide.setParameterAutomated(pan, 0.75f);
    EXPECT_FALSE(editorSide.endEdit(pan));
    EXPECT_EQ(face.calls, (std::vector<std::string>{"begin 51", "changed 51 0.750000",
                                                    "automated 51 0.750000", "end 51"}));
    EXPECT_EQ(instrument.getParameter(pan), 0.75f);

    // A program switch holds the host's MIDI off while every value goes to the channels.
    face.calls.clear();
    instrument.selectProgram(1);
    ASSERT_GE(face.calls.size(), 2u);
    EXPECT_EQ(face.calls.front(), "midi off");
    EXPECT_EQ(face.calls.back(), "midi on");
    EXPECT_EQ(face.calls.size(), 2u + tbx::kNumParams);
    EXPECT_EQ(instrument.programs.currentIndex(), 1);
}

// The editor is made on the instrument alone, as any face would make it, and shows what the
// face's host sets.
TEST(StandInFace, OpensTheEditorOnTheInstrumentOffscreen) {
    ScratchFolder folder;
    DataHome dataHome(folder.path() + "/data");
    StandInFace face;
    tbx::DrumInstrument& instrument = *face.instrument;
    const int32_t kick = static_cast<tbx::EditorHost&>(instrument).storeLabel("kick");
    ASSERT_GT(kick, 0);
    face.setParameter(tbx::paramIndex(tbx::kParamLabelId, 0), static_cast<float>(kick));

    tbx::TBXEditor editor(instrument);
    editor.setOffscreen(true);
    ASSERT_TRUE(editor.open(nullptr));
    face.editor = &editor;
    editor.idle();
    EXPECT_EQ(editor.nameFields[0]->shownText(), "kick");
    EXPECT_EQ(editor.nameFields[1]->shownText(), "<empty>");

    // A value the face's host sets while the window is open shows at its next idle.
    face.setParameter(tbx::paramIndex(tbx::kParamLabelId, 1), static_cast<float>(kick));
    editor.idle();
    EXPECT_EQ(editor.nameFields[1]->shownText(), "kick");
    face.editor = nullptr;
    editor.close();
}

} // namespace
