// The load button: a WAV file chosen in the desktop's file chooser goes onto the
// channel, its path and (for a channel without one) a label from its name into the
// registry, and both ids into the channel's parameters. The chooser runs as a process
// of its own while the window goes on idling; the load follows once it has answered.
#include "editor/sample_label.h"
#include "editor/tbx_editor.h"
#include "platform/dialogs/message_box.h"
#include "programs/parameter_index.h"

namespace tbx {

void TBXEditor::setFileChooser(std::unique_ptr<platform::FileChooser> chooser) {
    if (chooser_ != nullptr) chooser_->cancel();
    chooser_ = std::move(chooser);
}

void TBXEditor::loadSampleDialog() {
    // One chooser at a time: presses while it is open are ignored.
    if (chooser_ != nullptr && chooser_->isRunning()) return;
    if (chooser_ == nullptr) chooser_ = platform::createSystemFileChooser();
    // "All files" as well: patterns are case-sensitive in some choosers, so KICK.WAV needs it.
    const platform::FileRequest request{
        "Select Sample", {{"WAV Samples", {"*.wav"}}, {"All files", {"*"}}}, false, 319};
    if (!chooser_->start(request)) {
        platform::showErrorMessage("ERROR", platform::kNoFileChooserMessage);
        return;
    }
    loadChannel_ = selectedChannel;
}

void TBXEditor::loadChosenFile(int32_t channel, const std::string& path) {
    // The host may close the window from inside any call out (idle holds the frame):
    // the load goes on to its end, and only the controls are left alone then.
    const CFrame* const shown = frame;
    // Every voice stops before the slot is touched, whether or not the file loads.
    synth->silenceVoices();
    int32_t sampleId = -1;
    if (!synth->loadSampleFile(channel, path, &sampleId)) return;
    automate(paramIndex(kParamSampleId, channel), static_cast<float>(sampleId));

    // A channel that has a label keeps it; one without gets the file's name.
    if (synth->slotLabelId(channel) == -1) {
        const std::string label = labelFromPath(path);
        automate(paramIndex(kParamLabelId, channel), static_cast<float>(synth->storeLabel(label)));
        if (!shown->isClosed()) nameFields[channel]->setText(label.c_str());
    }
    if (!shown->isClosed()) refreshStrip();
}

} // namespace tbx
