// The host's audio thread, handed to the instrument: the event list walked once here.
#include "shell/tamborix_synth.h"

namespace tbx {

int32_t TamborixSynth::processEvents(VstEvents* events) {
    EventBlock block = instrument.beginEvents();
    if (events == nullptr) return 1;
    // The host declares as many pointers as it sends, more than the record's two.
    VstEvent* const* list = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        block.midiMessage(midi->deltaFrames, static_cast<uint8_t>(midi->midiData[0]),
                          static_cast<uint8_t>(midi->midiData[1]),
                          static_cast<uint8_t>(midi->midiData[2]));
    }
    return 1;
}

void TamborixSynth::process(float**, float** outputs, int32_t sampleFrames) {
    instrument.renderAdding(outputs, sampleFrames);
}

void TamborixSynth::processReplacing(float**, float** outputs, int32_t sampleFrames) {
    instrument.renderReplacing(outputs, sampleFrames);
}

} // namespace tbx
