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

EventBlock::EventBlock(DrumInstrument& instrument)
    : call_(instrument.engine.audioEpoch), voices_(instrument.engine.voices) {
    instrument.startEvents();
}

EventBlock DrumInstrument::beginEvents() { return EventBlock(*this); }

void DrumInstrument::startEvents() {
    // Before the list: a channel heard from the block's first frame comes before its notes,
    // which cut it off by their mute groups as later notes do.
    startAuditions();
    engine.voices.beginEvents();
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
