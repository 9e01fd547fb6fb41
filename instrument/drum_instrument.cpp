#include "instrument/drum_instrument.h"

#include "samples/sample_registry.h"

namespace tbx {

// The bank, the engine and the objects over them are built by their member initialisers
// in declaration order; the renderer chooses its kernels there.
DrumInstrument::DrumInstrument(InstrumentHost& host) : host_(host) {}

DrumInstrument::~DrumInstrument() {
    // The bank goes first; members then end the loader's thread and destroy the voices,
    // then the slots (each freeing its sample).
    programs.release();
}

void DrumInstrument::finishOpening() {
    ensureRegistryKey();
    engine.voices.clearVoices();
}

void DrumInstrument::selectProgram(int32_t program) {
    programs.select(program);
    host_.wantMidi(false);
    programSwitch.applyCurrent();
    host_.wantMidi(true);
}

void DrumInstrument::parameterChanged(int32_t index, float value) {
    host_.parameterChanged(index, value);
}

} // namespace tbx
