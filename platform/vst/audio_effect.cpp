/*
 * Carries each host call from the effect record's function pointers to a virtual method of the
 * plug-in object, and the plug-in's own calls back to the host. An entry function finds the object
 * through the record's object field; audio and parameter calls then go straight to their method,
 * while the other requests pass through dispatcher, which sorts them by opcode. Both directions
 * share effect_: the constructor fills it before the host can see it, and setFlag later changes
 * what it announces. The methods here are mostly neutral defaults for a plug-in to override. The
 * object lives until the host sends effClose.
 */
#include "platform/vst/audio_effect.h"

#include "platform/text/number_text.h"
#include "platform/vst/aeff_editor.h"

namespace tbx {
namespace {

// The record's entry points: a host may hand us any record, so each checks it
// before handing over to the one object behind it.
AudioEffect* objectOf(AEffect* effect) {
    if (effect == nullptr || effect->magic != kEffectMagic) return nullptr;
    // The cast back from void* is right only because the constructor stored its this as an
    // AudioEffect*. A derived pointer stored there instead could point elsewhere under multiple
    // inheritance. A null object field comes out as null, which the callers treat like a bad
    // record.
    return static_cast<AudioEffect*>(effect->object);
}

intptr_t TBX_VSTCALL dispatchEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                   void* ptr, float opt) {
    AudioEffect* object = objectOf(effect);
    if (object == nullptr) return 0;
    // Closing runs in two steps: dispatcher first, so that close() is still called on the whole
    // derived plug-in, then the delete, whose destructors also take the editor. The object cannot
    // delete itself inside dispatcher, as an override may still have work to do after the base
    // call returns.
    if (opcode == effClose) {
        object->dispatcher(opcode, index, value, ptr, opt);
        // The record lives inside the object: after this the host must not use it again.
        delete object;
        return 1;
    }
    return object->dispatcher(opcode, index, value, ptr, opt);
}

void TBX_VSTCALL processEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (AudioEffect* object = objectOf(effect)) object->process(inputs, outputs, frames);
}

void TBX_VSTCALL processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                                       int32_t frames) {
    if (AudioEffect* object = objectOf(effect)) object->processReplacing(inputs, outputs, frames);
}

// The index goes on unchecked, so an override has to cope with whatever number the host sends.
void TBX_VSTCALL setParameterEntry(AEffect* effect, int32_t index, float value) {
    if (AudioEffect* object = objectOf(effect)) object->setParameter(index, value);
}

float TBX_VSTCALL getParameterEntry(AEffect* effect, int32_t index) {
    AudioEffect* object = objectOf(effect);
    return object != nullptr ? object->getParameter(index) : 0.0f;
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback host, int32_t programs, int32_t params)
    : audioMaster(host), numPrograms(programs), numParams(params) {
    // effect_ starts zeroed, so what is not set here, such as flags and processDoubleReplacing,
    // stays 0 or null. One input and two outputs hold until setNumInputs or setNumOutputs says
    // otherwise.
    effect_.magic = kEffectMagic;
    effect_.dispatcher = dispatchEntry;
    effect_.process = processEntry;
    effect_.processReplacing = processReplacingEntry;
    effect_.setParameter = setParameterEntry;
    effect_.getParameter = getParameterEntry;
    effect_.numPrograms = programs;
    effect_.numParams = params;
    effect_.numInputs = 1;
    effect_.numOutputs = 2;
    effect_.ioRatio = 1.0f;
    effect_.object = this;
    effect_.version = 1;
}

// The derived plug-in is already destroyed when this runs, so an editor's destructor must not use
// the plug-in's derived members.
AudioEffect::~AudioEffect() { delete editor; }

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
    switch (opcode) {
    case effOpen: open(); return 0;
    case effClose: close(); return 0;
    case effSetProgram:
        // The range is tested on the full intptr_t before narrowing; the other way round, a large
        // value could wrap into a valid number. With 8 programs, 0 to 7 pass and 8 is ignored.
        if (value >= 0 && value < numPrograms) setProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
        if (ptr != nullptr) setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr != nullptr) getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        if (ptr != nullptr) getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        if (ptr != nullptr) getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr != nullptr) getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<int32_t>(value)); return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effEditGetRect:
        if (editor == nullptr || ptr == nullptr) return 0;
        return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        // A window id of 0 is no window; opening on it would draw into nothing.
        if (editor == nullptr || ptr == nullptr) return 0;
        return editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor != nullptr) editor->close();
        return 0;
    case effEditIdle:
        if (editor != nullptr) editor->idle();
        return 0;
    default: return 0;
    }
}

void AudioEffect::setParameter(int32_t, float) {}

float AudioEffect::getParameter(int32_t) { return 0.0f; }

// The value is stored before the host hears of it, so a host that reads the parameter back during
// the callback gets the new one.
void AudioEffect::setParameterAutomated(int32_t index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setProgramName(char*) {}

// Like the three text getters below, writes an empty string, so the host never reads an unset
// buffer. The null check is in dispatcher; a direct caller must bring at least one byte.
void AudioEffect::getProgramName(char* name) { name[0] = '\0'; }

void AudioEffect::getParameterLabel(int32_t, char* label) { label[0] = '\0'; }

void AudioEffect::getParameterDisplay(int32_t, char* text) { text[0] = '\0'; }

void AudioEffect::getParameterName(int32_t, char* text) { text[0] = '\0'; }

void AudioEffect::process(float**, float**, int32_t) {}

// Leaves the output buffers as they were, without even clearing them. A plug-in that announces
// canProcessReplacing has to override this.
void AudioEffect::processReplacing(float**, float**, int32_t) {}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    // The base owns its editor: one that is replaced goes.
    if (editor != newEditor) delete editor;
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

// The editor's volume text comes from the same formatter, so both show the same digits.
void AudioEffect::dB2string(float value, char* text) { decibelText(value, text); }

intptr_t AudioEffect::hostVersion() { return callHost(audioMasterVersion); }

// Touches just the given bits: with flags at 17, clearing effFlagsHasEditor (1) leaves 16,
// effFlagsCanReplacing.
void AudioEffect::setFlag(int32_t flag, bool state) {
    if (state)
        effect_.flags |= flag;
    else
        effect_.flags &= ~flag;
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt) {
    // Without a callback the answer is 0, the same as a host's "no", so callers need no check of
    // their own.
    if (audioMaster == nullptr) return 0;
    return audioMaster(&effect_, opcode, index, value, ptr, opt);
}

} // namespace tbx
