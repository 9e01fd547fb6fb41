#include "shell/tamborix_synth.h"

#include "engine/mix_kernels.h"
#include "samples/sample_registry.h"

#include <atomic>
#include <new>

namespace tbx {
namespace {

std::atomic<bool> constructionFailed{false};

} // namespace

bool constructionHasFailed() { return constructionFailed.load(std::memory_order_relaxed); }

void markConstructionFailed() { constructionFailed.store(true, std::memory_order_relaxed); }

// Slots, then voices, are built by their member initialisers in declaration order.
TamborixSynth::TamborixSynth(audioMasterCallback host)
    : AudioEffectX(host, kNumPrograms, kNumParams) {
    for (SampleSlot& slot : slots)
        slot.audioEpoch = &audioEpoch;
    // The kernel choice is made here, so the audio thread never runs its first-use
    // initialisation (a guarded static that may wait for another thread).
    mixKernels();
    programs.reset(new (std::nothrow) SynthProgram[kNumPrograms]);
    if (!programs) {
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
        setUniqueID(vstFourCC('T', 'b', 'R', 'x'));
    }

    // A failure has shown its message; the instance still plays, it only cannot keep paths.
    ensureRegistryKey();

    suspend();
}

TamborixSynth::~TamborixSynth() {
    // The bank goes first; members then destroy the voices, then the slots (each
    // freeing its sample), and the base deletes the editor last.
    programs.reset();
}

} // namespace tbx
