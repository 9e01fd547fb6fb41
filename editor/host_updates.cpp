// Values the synth tells the editor of: recorded on whatever thread the host calls
// from, shown by the GUI thread at its next idle.
#include "editor/strip_values.h"
#include "editor/tbx_editor.h"
#include "programs/entry_id.h"
#include "programs/parameter_index.h"

namespace tbx {

void TBXEditor::setParameter(int32_t index, float value) {
    if (index < 0 || index >= kNumParams) return;
    if (!windowOpen_.load(std::memory_order_acquire)) return;
    updates_.record(index, value);
    postUpdate();
}

void TBXEditor::update() {
    if (frame == nullptr) return;
    updates_.take([this](int32_t index, float value) { showParameter(index, value); });
    readWantedLabels();
}

void TBXEditor::showParameter(int32_t index, float value) {
    const int32_t channel = paramChannelOf(index);
    const ParamGroup group = paramGroupOf(index);
    if (group == kParamLabelId) {
        // Every channel's name is on screen; it is read after the update's other changes.
        wantedLabels_[channel] = entryOf(truncated(value));
        nameFields[channel]->setText(nullptr);
        return;
    }
    // The strip shows the selected channel only; the others show when selected.
    if (channel != selectedChannel) return;
    switch (group) {
    case kParamVolume:
        volumeFader->setValue(faderPosition(value));
        volumeDisplay->setValue(value);
        break;
    case kParamPan:
        panSlider->setValue(value);
        panDisplay->setValue(value);
        break;
    case kParamMuteGroup: {
        // A group beyond the three lights none.
        const int32_t n = truncated(value);
        for (int32_t k = 1; k <= 3; ++k)
            muteGroupButtons[k - 1]->setValue(k == n ? 1.0f : 0.0f);
        break;
    }
    case kParamOutput: {
        const int32_t k = truncated(value);
        for (int32_t i = 0; i < 4; ++i)
            outputButtons[i]->setValue(i == k ? 1.0f : 0.0f);
        break;
    }
    case kParamRootFwd: fwdRootDisplay->setValue(value); break;
    case kParamRootRvs: rvsRootDisplay->setValue(value); break;
    default: break; // a sample id shows nowhere
    }
}

} // namespace tbx
