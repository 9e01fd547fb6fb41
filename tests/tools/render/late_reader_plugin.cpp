// A test instrument that keeps the event list effProcessEvents hands it and reads
// the events only in the processReplacing that follows, as some instruments do.
// Output 0 gets each event's note number and output 1 its velocity, one event a
// frame; the frames after the last event are 0.
#include "platform/vst/vst2_abi.h"

#include <cstring>

namespace {

struct LateReader {
    AEffect effect{};
    const VstEvents* events = nullptr;
};

LateReader* readerOf(AEffect* effect) { return static_cast<LateReader*>(effect->object); }

intptr_t TBX_VSTCALL dispatch(AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr,
                              float) {
    if (opcode == effProcessEvents) {
        readerOf(effect)->events = static_cast<const VstEvents*>(ptr);
        return 1;
    }
    if (opcode == effClose) delete readerOf(effect);
    return 0;
}

void TBX_VSTCALL processReplacing(AEffect* effect, float**, float** outputs, int32_t frames) {
    const VstEvents* list = readerOf(effect)->events;
    const int32_t count = list != nullptr ? list->numEvents : 0;
    for (int32_t f = 0; f < frames; ++f) {
        float note = 0.0f, velocity = 0.0f;
        if (f < count) {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(list->events[f]);
            note = static_cast<unsigned char>(midi->midiData[1]);
            velocity = static_cast<unsigned char>(midi->midiData[2]);
        }
        outputs[0][f] = note;
        outputs[1][f] = velocity;
    }
}

void TBX_VSTCALL process(AEffect*, float**, float**, int32_t) {}
void TBX_VSTCALL setParameter(AEffect*, int32_t, float) {}
float TBX_VSTCALL getParameter(AEffect*, int32_t) { return 0.0f; }

} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
    auto* reader = new LateReader;
    AEffect& e = reader->effect;
    e.magic = kEffectMagic;
    e.dispatcher = &dispatch;
    e.process = &process;
    e.setParameter = &setParameter;
    e.getParameter = &getParameter;
    e.numOutputs = 2;
    e.flags = effFlagsCanReplacing | effFlagsIsSynth;
    e.object = reader;
    e.uniqueID = vstFourCC('L', 't', 'R', 'd');
    e.processReplacing = &processReplacing;
    return &e;
}
