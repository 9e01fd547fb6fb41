// The load button: files chosen in the desktop's file chooser go onto the channels from the
// selected one, or a kit chosen replaces the channels. The chooser runs as a process of its
// own while the window goes on idling; the instrument's loader then reads, converts and
// loads on its own thread, and each idle sets the parameters of the channels it has filled,
// as one gesture from the first to the last, with the name field of the channel in work
// saying how far it is.
#include "editor/load_request.h"
#include "editor/sample_label.h"
#include "editor/strip_values.h"
#include "editor/tbx_editor.h"
#include "platform/dialogs/message_box.h"
#include "programs/parameter_index.h"

#include <algorithm>

namespace tbx {

void TBXEditor::setFileChooser(std::unique_ptr<platform::FileChooser> chooser) {
    if (chooser_ != nullptr) chooser_->cancel();
    chooser_ = std::move(chooser);
}

void TBXEditor::loadSampleDialog() {
    // One chooser at a time, and one load: presses while either runs are ignored.
    if (chooser_ != nullptr && chooser_->isRunning()) return;
    if (load_.active) return;
    if (chooser_ == nullptr) chooser_ = platform::createSystemFileChooser();
    if (!chooser_->start(loadRequest(synth->soundFileExtensions()))) {
        platform::showErrorMessage("ERROR", platform::kNoFileChooserMessage);
        return;
    }
    loadChannel_ = selectedChannel;
}

void TBXEditor::startChosenLoad(const std::vector<std::string>& paths) {
    LoadRequest request;
    request.firstChannel = loadChannel_;
    for (const std::string& path : paths)
        request.files.push_back({path, labelFromPath(path)});
    // Every voice stops before a slot is touched, whether or not the files load.
    synth->silenceVoices();
    if (!synth->startLoad(request)) return;
    load_ = LoadFlow{};
    load_.active = true;
}

void TBXEditor::applyLoadNews() {
    if (!load_.active) return;
    LoadNews news;
    if (!load_.finished) {
        synth->takeLoadNews(&news);
        for (LoadedChannel& done : news.done)
            load_.pending.push_back(std::move(done));
        load_.finished = news.finished;
    }
    // Each channel is applied once, also when the host calls into the editor meanwhile (a
    // close applies the rest and ends the gesture from inside the call).
    while (load_.active && !load_.pending.empty()) {
        const LoadedChannel done = std::move(load_.pending.front());
        load_.pending.pop_front();
        applyLoaded(done);
    }
    if (load_.active && !load_.finished) showLoadProgress(news);
    if (load_.finished && load_.pending.empty()) endLoad();
}

void TBXEditor::applyLoaded(const LoadedChannel& done) {
    const int32_t c = done.channel;
    for (int32_t g = 0; g < kNumParamGroups; ++g) {
        if ((done.groups & (1u << g)) == 0) continue;
        const int32_t index = paramIndex(static_cast<ParamGroup>(g), c);
        if (!load_.begunMark[index]) {
            load_.begunMark[index] = true;
            load_.begun.push_back(index);
            synth->beginEdit(index);
        }
        synth->setParameterAutomated(index, done.values[g]);
    }
    // The host may close the window from inside any call out: the values land all the same,
    // and only the controls are left alone then.
    if (frame == nullptr) return;
    if ((done.groups & (1u << kParamLabelId)) != 0) {
        // A bank's channels come with ids alone: their names are read at the next update.
        const auto labelId = static_cast<int32_t>(done.values[kParamLabelId]);
        if (labelId > 0 && !done.name.empty()) knownLabels_[labelId] = done.name;
    }
    if ((done.groups & (1u << kParamLabelId)) != 0)
        nameFields[c]->setText(done.name.c_str()); // empty: the field shows kNoLabel
    else if (c == load_.progressChannel)
        showStoredName(c);
    if (c == load_.progressChannel) load_.progressChannel = -1;
    if (c == selectedChannel) refreshStrip();
}

void TBXEditor::showLoadProgress(const LoadNews& news) {
    if (frame == nullptr || news.workingOn == load_.progressChannel) return;
    if (load_.progressChannel != -1) showStoredName(load_.progressChannel);
    load_.progressChannel = news.workingOn;
    if (news.workingOn < 0 || news.workingOn >= kNumChannels) return;
    const std::string text = std::to_string(news.position) + "/" + std::to_string(news.total);
    nameFields[news.workingOn]->setText(text.c_str());
}

void TBXEditor::showStoredName(int32_t channel) {
    nameFields[channel]->setText(nullptr);
    wantedLabels_[channel] =
        synth->slotLabelId(channel) == -1
            ? -1
            : truncated(synth->getParameter(paramIndex(kParamLabelId, channel)));
    postUpdate();
}

void TBXEditor::endLoad() {
    load_.active = false;
    if (frame != nullptr && load_.progressChannel != -1) showStoredName(load_.progressChannel);
    load_.progressChannel = -1;
    const std::vector<int32_t> begun = std::move(load_.begun);
    load_.begun.clear();
    std::fill(std::begin(load_.begunMark), std::end(load_.begunMark), false);
    for (const int32_t index : begun)
        synth->endEdit(index);
    if (frame != nullptr) refreshStrip();
}

void TBXEditor::stopChosenLoad() {
    if (!load_.active || load_.finished) return;
    // What the loader has filled is set, and nothing more comes.
    synth->stopLoad();
    LoadNews news;
    synth->takeLoadNews(&news);
    for (LoadedChannel& done : news.done)
        load_.pending.push_back(std::move(done));
    load_.finished = true;
}

} // namespace tbx
