// What the editor reads and does, on the GUI thread.
#include "instrument/drum_instrument.h"

#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"

namespace tbx {

int32_t DrumInstrument::slotLabelId(int32_t channel) {
    if (channel < 0 || channel >= kNumChannels) return -1;
    // Relaxed is enough: the id is read on its own, and nothing here relies on other writes
    // becoming visible with it.
    return engine.slots[channel].labelId.load(std::memory_order_relaxed);
}

// A lockout is only counted in wait.lockedOut and returns early, so lookups that share one wait
// add up their lockouts. Every other outcome, success included, is passed to showLookupFailure.
DictionaryText DrumInstrument::lookupLabel(int32_t labelId, StoreWait& wait) {
    DictionaryText found = findEntry(EntryKind::kSampleLabel, labelId, wait.until);
    if (found.failure == DictionaryFailure::kLockedOut) {
        ++wait.lockedOut;
        return found;
    }
    showLookupFailure(EntryKind::kSampleLabel, found.failure);
    return found;
}

void DrumInstrument::showLabelsLockedOut(int32_t unreadLabels) {
    tbx::showLabelsLockedOut(unreadLabels);
}

int32_t DrumInstrument::storeLabel(const std::string& text) { return storeSampleLabel(text); }

void DrumInstrument::setParameterAutomated(int32_t index, float value) {
    // Stored before the host is told, as InstrumentHost::parameterAutomated expects the instrument
    // to hold the value already.
    parameters.setParameter(index, value);
    host_.parameterAutomated(index, value);
}

bool DrumInstrument::beginEdit(int32_t index) { return host_.beginEdit(index); }

bool DrumInstrument::endEdit(int32_t index) { return host_.endEdit(index); }

void DrumInstrument::silenceVoices() { engine.voices.clearVoices(); }

std::vector<std::string> DrumInstrument::soundFileExtensions() {
    // Without a preparer there are no extensions to offer, so the list is empty.
    if (preparer == nullptr) return {};
    return preparer->soundExtensions();
}

bool DrumInstrument::startLoad(const LoadRequest& request) {
    LoadRequest job = request;
    // Whatever rate the request carried is replaced, in a copy, by the instrument's current one
    // cut to a whole number: 44100.5 becomes 44100.
    job.rate = static_cast<int32_t>(sampleRate_.load(std::memory_order_relaxed));
    return loader.startJob(job);
}

void DrumInstrument::takeLoadNews(LoadNews* news) { loader.takeJobNews(news); }

void DrumInstrument::stopLoad() { loader.stopJob(); }

void DrumInstrument::auditionChannel(int32_t channel) {
    if (channel < 0 || channel >= kNumChannels) return;
    // Full: the audio thread has not run since the last clicks, and this one is dropped.
    auditions_.push(channel);
}

} // namespace tbx
