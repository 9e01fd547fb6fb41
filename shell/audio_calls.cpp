// The host's audio thread: event lists and blocks, each call counted by the audio epoch.
#include "shell/tamborix_synth.h"

namespace tbx {
namespace {

// The velocity a channel is heard at from the editor.
constexpr int32_t kAuditionVelocity = 100;

} // namespace

void TamborixSynth::startAuditions() {
    int32_t channel = 0;
    while (auditions_.pop(channel))
        voices.playChannel(channel, kAuditionVelocity);
}

int32_t TamborixSynth::processEvents(VstEvents* events) {
    const AudioCallScope call(audioEpoch);
    // Before the list: a channel heard from the block's first frame comes before its notes,
    // which cut it off by their mute groups as later notes do.
    startAuditions();
    voices.beginEvents();
    if (events == nullptr) return 1;
    // The host declares as many pointers as it sends, more than the record's two.
    VstEvent* const* list = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        voices.midiMessage(midi->deltaFrames, static_cast<uint8_t>(midi->midiData[0]),
                           static_cast<uint8_t>(midi->midiData[1]),
                           static_cast<uint8_t>(midi->midiData[2]));
    }
    return 1;
}

void TamborixSynth::process(float**, float** outputs, int32_t sampleFrames) {
    const AudioCallScope call(audioEpoch);
    startAuditions();
    renderer.add(outputs, sampleFrames);
}

void TamborixSynth::processReplacing(float**, float** outputs, int32_t sampleFrames) {
    const AudioCallScope call(audioEpoch);
    startAuditions();
    renderer.replace(outputs, sampleFrames);
}

} // namespace tbx
