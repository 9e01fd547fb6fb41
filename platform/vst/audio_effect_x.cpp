/*
 * Answers the opcodes of the extended interface and leaves the rest to AudioEffect. The override
 * of dispatcher sees every opcode first, unpacks index, value, ptr and opt into typed arguments,
 * and calls one virtual method or the editor. Opcodes without a case here fall to the base switch,
 * so the two together form one table. The defaults decline or report nothing known, apart from
 * automation, which is allowed for every parameter. Calls to the host go out through callHost.
 */
#include "platform/vst/audio_effect_x.h"

#include "platform/vst/aeff_editor.h"

namespace tbx {

AudioEffectX::AudioEffectX(audioMasterCallback host, int32_t programs, int32_t params)
    : AudioEffect(host, programs, params) {}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    switch (opcode) {
    case effProcessEvents: return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
        if (ptr == nullptr) return 0;
        // The arguments cross over: the host sends the category in value and the program in index,
        // while the method takes the category first.
        return getProgramNameIndexed(static_cast<int32_t>(value), index, static_cast<char*>(ptr));
    case effCopyProgram: return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
        if (ptr == nullptr) return 0;
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        if (ptr == nullptr) return 0;
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effGetParameterProperties:
        if (ptr == nullptr) return 0;
        return getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effGetEffectName: return ptr != nullptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString:
        return ptr != nullptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString:
        return ptr != nullptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorVersion: return getVendorVersion();
    case effCanDo: {
        // Asked with no text, the plug-in is asked about nothing it knows.
        char nothing[1] = {'\0'};
        // The substitute text is a local array, since canDo takes a writable char*. It lasts for
        // this call only, so an override must not keep the pointer.
        return canDo(ptr != nullptr ? static_cast<char*>(ptr) : nothing);
    }
    case effGetVstVersion: return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (editor == nullptr) return 0;
        const int32_t key = static_cast<int32_t>(value);
        // Converting a float beyond int32_t (or no number) is undefined: such is no modifier.
        const int32_t modifiers =
            opt >= -2147483648.0f && opt < 2147483648.0f ? static_cast<int32_t>(opt) : 0;
        // The modifiers arrive as a float holding a sum of bits: 5.0 becomes 5, MODIFIER_SHIFT (1)
        // with MODIFIER_COMMAND (4). A NaN fails both comparisons above and gives 0. The upper
        // bound is exclusive because 2147483648 is one more than int32_t can hold.
        const bool used = opcode == effEditKeyDown ? editor->onKeyDown(index, key, modifiers)
                                                   : editor->onKeyUp(index, key, modifiers);
        return used ? 1 : 0;
    }
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

int32_t AudioEffectX::processEvents(VstEvents*) { return 0; }

bool AudioEffectX::canParameterBeAutomated(int32_t) { return true; }

// False tells the host that nothing was written, so an override that returns true must have filled
// the buffer. The same holds for the pin, property and name getters below.
bool AudioEffectX::getProgramNameIndexed(int32_t, int32_t, char*) { return false; }

bool AudioEffectX::copyProgram(int32_t) { return false; }

bool AudioEffectX::getInputProperties(int32_t, VstPinProperties*) { return false; }

bool AudioEffectX::getOutputProperties(int32_t, VstPinProperties*) { return false; }

bool AudioEffectX::getParameterProperties(int32_t, VstParameterProperties*) { return false; }

// Reads the flag from the record itself, so the category follows isSynth and the two cannot
// disagree unless a plug-in overrides this.
int32_t AudioEffectX::getPlugCategory() {
    return (getAeffect()->flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::getEffectName(char*) { return false; }

bool AudioEffectX::getVendorString(char*) { return false; }

bool AudioEffectX::getProductString(char*) { return false; }

intptr_t AudioEffectX::canDo(char*) { return 0; }

// The filter travels in the value argument with index 0, and the host's answer is dropped.
void AudioEffectX::wantEvents(int32_t filter) { callHost(audioMasterWantMidi, 0, filter); }

// False covers both a host that answers 0 and a missing callback, so it does not mean the index
// was wrong.
bool AudioEffectX::beginEdit(int32_t index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(int32_t index) { return callHost(audioMasterEndEdit, index) != 0; }

} // namespace tbx
