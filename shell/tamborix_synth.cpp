/*
 * Builds the shell around the instrument and passes the instrument's requests on to the host and
 * the editor. A constructor cannot return null, so a failed step sets a process-wide flag and
 * returns early; pluginMain reads the flag right after construction and deletes the instance. The
 * editor is registered before the instrument finishes opening.
 */
#include "shell/tamborix_synth.h"

#include "editor/tbx_editor.h"
#include "platform/vst/aeff_gui_editor.h"
#include "programs/plugin_identity.h"

#include <atomic>

namespace tbx {
namespace {

std::atomic<bool> constructionFailed{false};

} // namespace

bool constructionHasFailed() { return constructionFailed.load(std::memory_order_relaxed); }

void markConstructionFailed() { constructionFailed.store(true, std::memory_order_relaxed); }

TamborixSynth::TamborixSynth(audioMasterCallback host)
    : AudioEffectX(host, kNumPrograms, kNumParams) {
    if (!instrument.complete()) {
        // Without a bank nothing can be applied; main drops the instance.
        markConstructionFailed();
        return;
    }
    // Inside the constructor this resolves to this class's own override, so it selects the first
    // program in the instrument.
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
        // An exception and a null pointer end the same way, in the flag.
        try {
            window = new AEffGUIEditor<TBXEditor>(static_cast<EditorHost&>(instrument));
        } catch (...) {
            window = nullptr;
        }
        if (window == nullptr) {
            markConstructionFailed();
            return;
        }
        setEditor(window);
    }
    instrument.finishOpening();
}

void TamborixSynth::parameterAutomated(int32_t index, float value) {
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool TamborixSynth::beginEdit(int32_t index) { return AudioEffectX::beginEdit(index); }

bool TamborixSynth::endEdit(int32_t index) { return AudioEffectX::endEdit(index); }

void TamborixSynth::parameterChanged(int32_t index, float value) {
    // The constructor selects a program before it registers an editor, so a change told that early
    // must find the null pointer and be passed over.
    if (editor != nullptr) editor->setParameter(index, value);
}

void TamborixSynth::wantMidi(bool wanted) { wantEvents(wanted ? 1 : 0); }

void TamborixSynth::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    instrument.setSampleRate(rate);
}

} // namespace tbx
