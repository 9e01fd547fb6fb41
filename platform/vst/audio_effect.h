// The plug-in base: holds the effect record given to the host, turns its function
// pointers and dispatcher opcodes into virtual calls, and calls the host back.
// Knows nothing of what the plug-in does.
#pragma once

#include "platform/vst/aeff_editor.h"
#include "platform/vst/vst2_abi.h"

#include <atomic>
#include <cstdint>

namespace tbx {

class AudioEffect {
  public:
    // control; builds the record with the given counts, one input and output pair
    AudioEffect(audioMasterCallback host, int32_t numPrograms, int32_t numParams);
    // control; deletes the editor
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &effect_; }

    // control; every opcode the host sends, after the record's check
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt);

    virtual void open() {}
    virtual void close() {}

    // any host thread
    virtual void setParameter(int32_t index, float value);
    virtual float getParameter(int32_t index);
    // control (editor): stores the value like a host call, then reports it as automation
    virtual void setParameterAutomated(int32_t index, float value);

    virtual void setProgram(int32_t program) {
        curProgram.store(program, std::memory_order_relaxed);
    }
    virtual int32_t getProgram() { return curProgram.load(std::memory_order_relaxed); }
    virtual void setProgramName(char* name);
    virtual void getProgramName(char* name);
    virtual void getParameterLabel(int32_t index, char* label);
    virtual void getParameterDisplay(int32_t index, char* text);
    virtual void getParameterName(int32_t index, char* text);

    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32_t size) { blockSize = size; }
    // control: effMainsChanged 0 and 1
    virtual void suspend() {}
    virtual void resume() {}

    // audio
    virtual void process(float** inputs, float** outputs, int32_t sampleFrames);
    // audio
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames);

    // Record set-up, called from the plug-in's constructor.
    void setUniqueID(int32_t id) { effect_.uniqueID = id; }
    void setNumInputs(int32_t count) { effect_.numInputs = count; }
    void setNumOutputs(int32_t count) { effect_.numOutputs = count; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void hasVu(bool state = true) { setFlag(effFlagsHasVu, state); }
    void hasClip(bool state = true) { setFlag(effFlagsHasClip, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    // called by the editor's base when it registers itself
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    // any thread; value 0 or below: "  -oo   "; otherwise 20 log10(value) as eight-character
    // decimal text, cut and never rounded (-6.02059 for 0.5): decibelText's
    static void dB2string(float value, char* text);

    // The host's interface version; 0 means none or too old.
    intptr_t hostVersion();

  protected:
    void setFlag(int32_t flag, bool state);
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr; // owned; deleted by the destructor
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    int32_t numPrograms;
    int32_t numParams;
    // Written by a program change on one host thread, read by parameter calls on others.
    std::atomic<int32_t> curProgram{0};

  private:
    AEffect effect_{};
};

} // namespace tbx
