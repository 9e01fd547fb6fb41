// The extended plug-in base: events, capabilities, names and pins on top of the
// plain base, with the opcodes added by the second interface version.
#pragma once

#include "platform/vst/audio_effect.h"

namespace tbx {

class AudioEffectX : public AudioEffect {
  public:
    AudioEffectX(audioMasterCallback host, int32_t numPrograms, int32_t numParams);

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;

    // audio; before the block the events belong to
    virtual int32_t processEvents(VstEvents* events);
    virtual bool canParameterBeAutomated(int32_t index);
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text);
    virtual bool copyProgram(int32_t destination);
    virtual bool getInputProperties(int32_t index, VstPinProperties* properties);
    virtual bool getOutputProperties(int32_t index, VstPinProperties* properties);
    // control: false leaves the host's record as it was
    virtual bool getParameterProperties(int32_t index, VstParameterProperties* properties);
    virtual int32_t getPlugCategory();
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual int32_t getVendorVersion() { return 1; }
    // 1 yes, -1 no, 0 don't know
    virtual intptr_t canDo(char* text);
    virtual int32_t getVstVersion() { return 2; }

    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    // control or audio: asks the host for MIDI (1) or for none (0)
    void wantEvents(int32_t filter = 1);
    // GUI thread (the editor): a gesture on parameter index begins and ends; hosts that
    // record touch automation use them, others answer 0 and nothing changes
    bool beginEdit(int32_t index);
    bool endEdit(int32_t index);
};

} // namespace tbx
