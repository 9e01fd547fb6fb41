// The host's audio thread: event lists and blocks, each call counted by the audio epoch.
#include "instrument/drum_instrument.h"

namespace tbx {
namespace {

// The velocity a channel is heard at from the editor.
constexpr int32_t kAuditionVelocity = 100;

} // namespace

void DrumInstrument::startAuditions() {
    int32_t channel = 0;
    while (auditions_.pop(channel))
        engine.voices.playChannel(channel, kAuditionVelocity);
}

void DrumInstrument::beginEvents() {
    const AudioCallScope call(engine.audioEpoch);
    // Before the list: a channel heard from the block's first frame comes before its notes,
    // which cut it off by their mute groups as later notes do.
    startAuditions();
    engine.voices.beginEvents();
}

// Its own call of the epoch: a voice it starts is read again only by a later render call,
// which checks the slot's generation as it does for voices of any earlier call.
void DrumInstrument::midiMessage(int32_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
    const AudioCallScope call(engine.audioEpoch);
    engine.voices.midiMessage(frame, status, data1, data2);
}

void DrumInstrument::renderReplacing(float** outputs, int32_t frames) {
    const AudioCallScope call(engine.audioEpoch);
    startAuditions();
    engine.renderer.replace(outputs, frames);
}

void DrumInstrument::renderAdding(float** outputs, int32_t frames) {
    const AudioCallScope call(engine.audioEpoch);
    startAuditions();
    engine.renderer.add(outputs, frames);
}

} // namespace tbx
