// The instrument as a VST 2 host sees it: each host call is handed to the instrument it
// holds, and the instrument's few questions of the host are answered here.
#pragma once

#include "instrument/drum_instrument.h"
#include "instrument/instrument_host.h"
#include "platform/vst/audio_effect_x.h"

namespace tbx {

class TamborixSynth : public AudioEffectX, private InstrumentHost {
  public:
    // control; sets constructionFailed when the instance cannot be completed
    explicit TamborixSynth(audioMasterCallback host);
    // control, effClose: the instrument, then the base with the editor
    ~TamborixSynth() override = default;

    // Identity and capabilities; control.
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    intptr_t canDo(char* text) override;
    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
    // control: silences every voice at once
    void suspend() override;
    // control: asks the host for MIDI
    void resume() override;
    // control: kept for the editor's loads too
    void setSampleRate(float rate) override;

    // Program bank; control.
    void setProgram(int32_t program) override { instrument.selectProgram(program); }
    int32_t getProgram() override { return instrument.programs.currentIndex(); }
    void setProgramName(char* name) override { instrument.programs.setCurrentName(name); }
    void getProgramName(char* name) override { instrument.programs.copyCurrentName(name); }
    bool getProgramNameIndexed(int32_t, int32_t index, char* text) override {
        return instrument.programs.copyName(index, text);
    }
    bool copyProgram(int32_t destination) override {
        return instrument.programs.copyCurrentTo(destination);
    }

    // Parameter model; any host thread.
    void setParameter(int32_t index, float value) override {
        instrument.parameters.setParameter(index, value);
    }
    float getParameter(int32_t index) override { return instrument.getParameter(index); }
    void getParameterName(int32_t index, char* text) override {
        ParameterModel::getParameterName(index, text);
    }
    void getParameterLabel(int32_t index, char* label) override {
        ParameterModel::getParameterLabel(index, label);
    }
    void getParameterDisplay(int32_t index, char* text) override {
        instrument.parameters.getParameterDisplay(index, text);
    }
    // control: labels, the whole-number range of each whole-number group with a step of 1,
    // and channel N's eight parameters in category N, "Channel N"; every field but the
    // reserved tail is written
    bool getParameterProperties(int32_t index, VstParameterProperties* properties) override;

    // audio; a missing list, or missing events in it, are passed over
    int32_t processEvents(VstEvents* events) override;
    // audio: adds into the eight outputs
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    // audio: overwrites the eight outputs
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;

  private:
    // What the instrument asks of the host, and tells the editor.
    void parameterAutomated(int32_t index, float value) override;
    bool beginEdit(int32_t index) override;
    bool endEdit(int32_t index) override;
    void parameterChanged(int32_t index, float value) override;
    void wantMidi(bool wanted) override;

  public:
    DrumInstrument instrument{*this};
};

// Set for good once an instance could not be completed; every later main returns null.
bool constructionHasFailed();
void markConstructionFailed();

} // namespace tbx
