#include "shell/tamborix_synth.h"

#include "editor/tbx_editor.h"
#include "platform/dialogs/message_box.h"
#include "platform/vst/aeff_gui_editor.h"
#include "programs/plugin_identity.h"
#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"

#include <atomic>

namespace tbx {
namespace {

std::atomic<bool> constructionFailed{false};

} // namespace

bool constructionHasFailed() { return constructionFailed.load(std::memory_order_relaxed); }

void markConstructionFailed() { constructionFailed.store(true, std::memory_order_relaxed); }

// The bank, slots, voices and the objects over them are built by their member
// initialisers in declaration order; the renderer chooses its kernels there.
TamborixSynth::TamborixSynth(audioMasterCallback host)
    : AudioEffectX(host, kNumPrograms, kNumParams) {
    for (SampleSlot& slot : slots)
        slot.audioEpoch = &audioEpoch;
    if (!programs.allocated()) {
        // Without a bank nothing can be applied; main drops the instance.
        markConstructionFailed();
        return;
    }
    setProgram(0);

    if (audioMaster != nullptr) {
        setNumInputs(kNumInputs);
        setNumOutputs(kNumOutputs);
        canProcessReplacing(true);
        hasVu(false);
        hasClip(false);
        isSynth(true);
        setUniqueID(kPluginUniqueId);
        // The base owns the editor once it is registered.
        AEffGUIEditor<TBXEditor>* window = nullptr;
        try {
            window = new AEffGUIEditor<TBXEditor>(static_cast<EditorHost&>(*this));
        } catch (...) {
            window = nullptr;
        }
        if (window == nullptr) {
            markConstructionFailed();
            return;
        }
        setEditor(window);
    }

    // A failure has shown its message; the instance still plays, it only cannot keep paths.
    ensureRegistryKey();

    suspend();
}

TamborixSynth::~TamborixSynth() {
    // The bank goes first; members then destroy the voices, then the slots (each
    // freeing its sample), and the base deletes the editor last.
    programs.release();
}

void TamborixSynth::parameterChanged(int32_t index, float value) {
    if (editor != nullptr) editor->setParameter(index, value);
}

int32_t TamborixSynth::slotLabelId(int32_t channel) {
    if (channel < 0 || channel >= kNumChannels) return -1;
    return slots[channel].labelId.load(std::memory_order_relaxed);
}

DictionaryText TamborixSynth::lookupLabel(int32_t labelId, StoreWait& wait) {
    DictionaryText found = findEntry(EntryKind::kSampleLabel, labelId, wait.until);
    if (found.failure == DictionaryFailure::kLockedOut) {
        ++wait.lockedOut;
        return found;
    }
    showLookupFailure(EntryKind::kSampleLabel, found.failure);
    return found;
}

void TamborixSynth::showLabelsLockedOut(int32_t unreadLabels) {
    tbx::showLabelsLockedOut(unreadLabels);
}

int32_t TamborixSynth::storeLabel(const std::string& text) { return storeSampleLabel(text); }

bool TamborixSynth::beginEdit(int32_t index) { return AudioEffectX::beginEdit(index); }

bool TamborixSynth::endEdit(int32_t index) { return AudioEffectX::endEdit(index); }

void TamborixSynth::silenceVoices() { voices.clearVoices(); }

std::vector<std::string> TamborixSynth::soundFileExtensions() {
    if (preparer == nullptr) return {};
    return preparer->soundExtensions();
}

bool TamborixSynth::startLoad(const LoadRequest& request) {
    LoadRequest job = request;
    job.rate = static_cast<int32_t>(sampleRate);
    return loader.startJob(job);
}

void TamborixSynth::takeLoadNews(LoadNews* news) { loader.takeJobNews(news); }

void TamborixSynth::stopLoad() { loader.stopJob(); }

void TamborixSynth::setParameterAutomated(int32_t index, float value) {
    AudioEffectX::setParameterAutomated(index, value);
}

void TamborixSynth::setProgram(int32_t program) {
    programs.select(program);
    // No MIDI comes while the channels change.
    wantEvents(0);
    programSwitch.applyCurrent();
    wantEvents(1);
}

int32_t TamborixSynth::getProgram() { return programs.currentIndex(); }

void TamborixSynth::setProgramName(char* name) { programs.setCurrentName(name); }

void TamborixSynth::getProgramName(char* name) { programs.copyCurrentName(name); }

bool TamborixSynth::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    return programs.copyName(index, text);
}

bool TamborixSynth::copyProgram(int32_t destination) { return programs.copyCurrentTo(destination); }

void TamborixSynth::setParameter(int32_t index, float value) {
    parameters.setParameter(index, value);
}

float TamborixSynth::getParameter(int32_t index) { return parameters.getParameter(index); }

void TamborixSynth::getParameterName(int32_t index, char* text) {
    ParameterModel::getParameterName(index, text);
}

void TamborixSynth::getParameterLabel(int32_t index, char* label) {
    ParameterModel::getParameterLabel(index, label);
}

void TamborixSynth::getParameterDisplay(int32_t index, char* text) {
    parameters.getParameterDisplay(index, text);
}

void TamborixSynth::auditionChannel(int32_t channel) {
    if (channel < 0 || channel >= kNumChannels) return;
    // Full: the audio thread has not run since the last clicks, and this one is dropped.
    auditions_.push(channel);
}

} // namespace tbx
