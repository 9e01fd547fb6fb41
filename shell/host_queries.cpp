/*
 * Answers the host's questions about the plug-in and its switching on and off. Texts go into
 * buffers the host owns, so each copy made here is cut to the size VST 2 allows for it. Parameter
 * questions go to ParameterModel's static functions and need nothing from the instrument's current
 * state, while suspend and resume act on the live instance.
 */
#include "shell/tamborix_synth.h"

#include "programs/plugin_identity.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace tbx {

bool TamborixSynth::getEffectName(char* name) {
    std::snprintf(name, kVstMaxEffectNameLen, "%s", kPluginName);
    return true;
}

bool TamborixSynth::getVendorString(char* text) {
    std::snprintf(text, kVstMaxVendorStrLen, "%s", kVendorName);
    return true;
}

bool TamborixSynth::getProductString(char* text) {
    std::snprintf(text, kVstMaxProductStrLen, "%s", kProductName);
    return true;
}

intptr_t TamborixSynth::canDo(char* text) {
    if (std::strcmp(text, "receiveVstEvents") == 0) return 1;
    if (std::strcmp(text, "receiveVstMidiEvent") == 0) return 1;
    // In VST 2, -1 is a definite no and 0 would mean "don't know", so a host asking about anything
    // but MIDI input gets a plain refusal.
    return -1;
}

bool TamborixSynth::getOutputProperties(int32_t index, VstPinProperties* properties) {
    if (index < 0 || index >= kNumOutputs) return false;
    std::snprintf(properties->label, sizeof properties->label, "%s", outputName(index).c_str());
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

bool TamborixSynth::getParameterProperties(int32_t index, VstParameterProperties* properties) {
    ParameterShape shape;
    // An unknown index is refused before the host's record is touched.
    if (!ParameterModel::getParameterShape(index, &shape)) return false;
    // Fields the flags leave out are zero, whatever the host's record held. The reserved
    // tail is left alone: a host's own declaration of the record may end before it.
    std::memset(properties, 0, offsetof(VstParameterProperties, future));
    char text[32] = {};
    ParameterModel::getParameterName(index, text);
    std::snprintf(properties->label, sizeof properties->label, "%s", text);
    ParameterModel::getParameterShortLabel(index, properties->shortLabel);
    properties->flags = kVstParameterSupportsDisplayCategory;
    if (shape.wholeNumbers) {
        properties->flags |= kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
        properties->minInteger = shape.low;
        properties->maxInteger = shape.high;
        properties->stepInteger = 1;
        properties->largeStepInteger = 1;
    }
    // A channel's parameters lie 48 apart, one in each group.
    properties->category = static_cast<int16_t>(shape.channel + 1);
    properties->numParametersInCategory = kNumParamGroups;
    std::snprintf(properties->categoryLabel, sizeof properties->categoryLabel, "Channel %d",
                  shape.channel + 1);
    // Channels count from 0 inside and from 1 for the host, since category 0 means no category:
    // channel 0 is category 1, "Channel 1".
    return true;
}

// Voices are dropped, not faded, so no old note sounds on after resume.
void TamborixSynth::suspend() { instrument.engine.voices.clearVoices(); }

void TamborixSynth::resume() { wantEvents(1); }

} // namespace tbx
