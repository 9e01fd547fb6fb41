// What the user's work on a control does: button groups kept consistent, what changed
// redrawn at once, and the parameter set through the host's automation path.
#include "editor/strip_values.h"
#include "editor/tbx_editor.h"
#include "programs/parameter_index.h"

#include <cstring>

namespace tbx {

void TBXEditor::automate(int32_t index, float value) {
    synth->beginEdit(index);
    synth->setParameterAutomated(index, value);
    synth->endEdit(index);
}

void TBXEditor::valueChanged(CDrawContext* context, CControl* control) {
    const int32_t tag = control->getTag();
    const int32_t s = selectedChannel;
    if (tag >= kTagChannel && tag < kTagChannel + kNumChannels) {
        selectChannel(context, tag - kTagChannel);
    } else if (tag >= kTagName && tag < kTagName + kNumChannels) {
        char text[CTextEdit::kMaxText + 1] = {};
        nameFields[tag - kTagName]->getText(text, sizeof text);
        const int32_t labelId = synth->storeLabel(text);
        if (labelId > 0) knownLabels_[labelId] = text;
        automate(paramIndex(kParamLabelId, tag - kTagName), static_cast<float>(labelId));
    } else if (tag >= kTagMuteGroup1 && tag <= kTagMuteGroup3) {
        const int32_t k = tag - kTagMuteGroup1;
        for (int32_t i = 0; i < 3; ++i) {
            if (i == k) continue;
            muteGroupButtons[i]->setValue(0.0f);
            muteGroupButtons[i]->update(context);
        }
        // The lit one pressed again switches the group off.
        automate(paramIndex(kParamMuteGroup, s),
                 control->getValue() != 0.0f ? static_cast<float>(k + 1) : 0.0f);
    } else if (tag >= kTagOutputMain && tag <= kTagOutput56) {
        const int32_t k = tag - kTagOutputMain;
        if (control->getValue() != 0.0f) {
            for (int32_t i = 0; i < 4; ++i) {
                if (i == k) continue;
                outputButtons[i]->setValue(0.0f);
                outputButtons[i]->update(context);
            }
        } else {
            // Exactly one pair is lit at all times; pressing it sends it again.
            control->setValue(1.0f);
            control->update(context);
        }
        automate(paramIndex(kParamOutput, s), static_cast<float>(k));
    } else if (tag == kTagVolume) {
        const float volume = faderVolume(control->getValue());
        volumeDisplay->setValue(volume);
        volumeDisplay->update(context);
        synth->setParameterAutomated(paramIndex(kParamVolume, s), volume);
    } else if (tag == kTagPan) {
        const float pan = control->getValue();
        panDisplay->setValue(pan);
        panDisplay->update(context);
        synth->setParameterAutomated(paramIndex(kParamPan, s), pan);
    } else if (tag == kTagRootFwd || tag == kTagRootRvs) {
        pickNote(context, static_cast<KeyboardPopup*>(control));
    } else if (tag == kTagLoad) {
        if (control->getValue() == 1.0f) loadSampleDialog();
        // A dialog that waits for the user (Windows) lets the host close the window meanwhile.
        if (!control->frameClosed()) control->update(context);
    }
    // The about picture opens and shuts by itself.
}

void TBXEditor::controlBeginEdit(CDrawContext*, CControl* control) {
    const int32_t tag = control->getTag();
    if (tag != kTagVolume && tag != kTagPan) return;
    dragIndex_ = paramIndex(tag == kTagVolume ? kParamVolume : kParamPan, selectedChannel);
    synth->beginEdit(dragIndex_);
}

void TBXEditor::controlEndEdit(CDrawContext*, CControl*) {
    if (dragIndex_ == -1) return;
    // Cleared first: a host that closes the window from inside the call ends no more.
    const int32_t dragged = dragIndex_;
    dragIndex_ = -1;
    synth->endEdit(dragged);
}

void TBXEditor::selectChannel(CDrawContext* context, int32_t channel) {
    COnOffButton* lamp = channelButtons[channel];
    if (lamp->getValue() != 0.0f) {
        for (int32_t c = 0; c < kNumChannels; ++c) {
            if (c == channel) continue;
            channelButtons[c]->setValue(0.0f);
            channelButtons[c]->update(context);
        }
    } else {
        // The lit lamp pressed again stays lit.
        lamp->setValue(1.0f);
        lamp->update(context);
    }
    if (channel != selectedChannel) {
        selectedChannel = channel;
        refreshStrip();
    }
}

void TBXEditor::pickNote(CDrawContext* context, KeyboardPopup* popup) {
    // The press that opens the picture only shows it; the one that shuts it picks.
    if (popup->isOpen()) return;
    const bool forward = popup == fwdKeyboard;
    const int32_t note =
        noteOfPress(keyboardClickPoint, forward ? fwdKeyboardArea : rvsKeyboardArea);
    if (note < 0) return;
    CParamDisplay* display = forward ? fwdRootDisplay : rvsRootDisplay;
    display->setValue(static_cast<float>(note));
    display->update(context);
    automate(paramIndex(forward ? kParamRootFwd : kParamRootRvs, selectedChannel),
             static_cast<float>(note));
}

} // namespace tbx
