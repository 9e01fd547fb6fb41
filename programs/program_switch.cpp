#include "programs/program_switch.h"

#include "platform/dialogs/message_box.h"
#include "programs/entry_id.h"
#include "programs/pan_law.h"
#include "programs/parameter_index.h"
#include "programs/sample_fetch.h"
#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace tbx {

void ProgramSwitch::applyCurrent() {
    const SynthProgram& p = bank_.current();
    const auto tell = [&](ParamGroup group, int32_t c, float value) {
        listener_.parameterChanged(paramIndex(group, c), value);
    };
    // One whole-number setting of channel c into its slot, and on to the listener.
    const auto applyWholeNumber = [&](std::atomic<int32_t>& setting, ParamGroup group, int32_t c) {
        const int32_t value = p.intCell(paramIndex(group, c));
        setting.store(value, std::memory_order_relaxed);
        tell(group, c, static_cast<float>(value));
    };

    const std::lock_guard loaders(loader_.channelLock());
    voices_.stopAtNextBlock();
    // A store another process holds delays the whole switch a little, not each channel.
    StoreWait storeWait{std::chrono::steady_clock::now() + kLongestStoreWait};

    for (int32_t c = 0; c < kNumChannels; ++c) {
        // Wants the host made before the program's ids are read are answered by them.
        const uint32_t wantsSeen = loader_.wantsSoFar(c);
        SampleSlot& s = slots_[c];
        s.releaseSample();
        const float volume = p.floatCell(paramIndex(kParamVolume, c));
        s.volume.store(volume, std::memory_order_relaxed);
        tell(kParamVolume, c, volume);
        const float pan = p.floatCell(paramIndex(kParamPan, c));
        s.gainLeft.store(panGainLeft(pan), std::memory_order_relaxed);
        s.gainRight.store(panGainRight(pan), std::memory_order_relaxed);
        tell(kParamPan, c, pan);
        applyWholeNumber(s.muteGroup, kParamMuteGroup, c);
        applyWholeNumber(s.outputPair, kParamOutput, c);
        applyWholeNumber(s.rootFwd, kParamRootFwd, c);
        applyWholeNumber(s.rootRvs, kParamRootRvs, c);
        s.sampleId.store(-1, std::memory_order_relaxed);
        s.labelId.store(-1, std::memory_order_relaxed);

        const int32_t sampleId = entryOf(p.intCell(paramIndex(kParamSampleId, c)));
        const int32_t labelId = entryOf(p.intCell(paramIndex(kParamLabelId, c)));
        // The program keeps its ids when the file cannot be had, so that applying it
        // again tries once more; the lookup's and the reader's messages come a box each as
        // the channel fails, a store held by another program one message for the switch.
        if (sampleId != -1) {
            std::vector<platform::ErrorMessage> told;
            if (loadSampleOfId(s, sampleId, storeWait, told)) {
                s.sampleId.store(sampleId, std::memory_order_relaxed);
                s.labelId.store(labelId, std::memory_order_relaxed);
            }
            for (const platform::ErrorMessage& message : told)
                platform::showErrorMessage(message.caption.c_str(), message.text.c_str());
        }
        loader_.markHeld(c, sampleId, wantsSeen);
        // The listener hears the program's values, 0 included, as a host reads them.
        tell(kParamSampleId, c, static_cast<float>(p.intCell(paramIndex(kParamSampleId, c))));
        tell(kParamLabelId, c, static_cast<float>(p.intCell(paramIndex(kParamLabelId, c))));
    }
    if (storeWait.lockedOut > 0) showStoreLockedOut(storeWait.lockedOut);
}

} // namespace tbx
