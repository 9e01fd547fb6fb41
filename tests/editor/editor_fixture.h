// An editor opened offscreen over a stand-in for the instrument: parameter values,
// the slots' label ids and the registry's labels are the test's to set.
#pragma once

#include "editor/tbx_editor.h"
#include "platform/vst/audio_effect_x.h"
#include "programs/parameter_index.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tbx::testing {

class StandInSynth : public AudioEffectX, public EditorHost {
  public:
    StandInSynth() : AudioEffectX(nullptr, 32, kNumParams) {
        for (int32_t c = 0; c < kNumChannels; ++c) {
            values[paramIndex(kParamVolume, c)] = 1.0f;
            values[paramIndex(kParamPan, c)] = 0.5f;
            values[paramIndex(kParamRootFwd, c)] = 36.0f + c;
            values[paramIndex(kParamRootRvs, c)] = 84.0f + c;
            values[paramIndex(kParamSampleId, c)] = -1.0f;
            values[paramIndex(kParamLabelId, c)] = -1.0f;
        }
    }

    float getParameter(int32_t index) override { return values[index]; }
    int32_t slotLabelId(int32_t channel) override { return slotLabels[channel]; }
    std::string lookupLabel(int32_t labelId) override {
        auto it = labels.find(labelId);
        return it == labels.end() ? std::string() : it->second;
    }
    void setParameterAutomated(int32_t index, float value) override {
        values[index] = value;
        automated.emplace_back(index, value);
    }

    float values[kNumParams] = {};
    int32_t slotLabels[kNumChannels] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::map<int32_t, std::string> labels;
    std::vector<std::pair<int32_t, float>> automated;
};

struct EditorTest : ::testing::Test {
    EditorTest() : editor(new TBXEditor(&synth)) { // the stand-in owns it from here
        editor->synth = &synth;
        editor->setOffscreen(true);
    }

    bool openAndIdle() {
        if (!editor->open(nullptr)) return false;
        editor->idle();
        return true;
    }
    CFrame* frame() const { return editor->getFrame(); }
    uint32_t pixel(int32_t x, int32_t y) const { return frame()->pixels().pixel(x, y); }

    StandInSynth synth;
    TBXEditor* editor;
};

} // namespace tbx::testing
