/*
 * Answers the host's questions about names, capabilities and output pins from fixed texts, and
 * handles its switching of the plug-in off and on: suspend silences the voices, resume asks for
 * MIDI. Each text is written with snprintf under a size limit, so a longer one would be cut and
 * still end in a null.
 */
#include "shell/tamborix_synth.h"

#include <cstdio>
#include <cstring>

namespace tbx {

bool TamborixSynth::getEffectName(char* name) {
    std::snprintf(name, kVstMaxEffectNameLen, "%s", "Tamborix");
    return true;
}

bool TamborixSynth::getVendorString(char* text) {
    std::snprintf(text, kVstMaxVendorStrLen, "%s", "Korvane Software");
    return true;
}

bool TamborixSynth::getProductString(char* text) {
    std::snprintf(text, kVstMaxProductStrLen, "%s", "Tamborix - 48 channel VST drum machine");
    return true;
}

intptr_t TamborixSynth::canDo(char* text) {
    // Any other text gets -1, a plain no in VST 2, where 0 would mean don't know.
    if (std::strcmp(text, "receiveVstEvents") == 0) return 1;
    if (std::strcmp(text, "receiveVstMidiEvent") == 0) return 1;
    return -1;
}

bool TamborixSynth::getOutputProperties(int32_t index, VstPinProperties* properties) {
    if (index < 0 || index >= kNumOutputs) return false;
    // Integer halving gives both outputs of a pair one number: 2 and 3 are "sub 1", 6 and 7 "sub
    // 3".
    if (index < 2)
        std::snprintf(properties->label, sizeof properties->label, "Tamborix master %c",
                      index == 0 ? 'L' : 'R');
    else
        std::snprintf(properties->label, sizeof properties->label, "Tamborix sub %d", index / 2);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

void TamborixSynth::suspend() { voices.clearVoices(); }

void TamborixSynth::resume() { wantEvents(1); }

} // namespace tbx
