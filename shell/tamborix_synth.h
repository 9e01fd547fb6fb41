// The instrument as the host sees it: 48 channels, 64 voices, 32 programs, eight outputs.
// Each host call is handed to the object below that does the work.
#pragma once

#include "editor/editor_host.h"
#include "engine/audition_queue.h"
#include "engine/capacities.h"
#include "engine/renderer.h"
#include "engine/voice_pool.h"
#include "platform/vst/audio_effect_x.h"
#include "programs/parameter_listener.h"
#include "programs/parameter_model.h"
#include "programs/program_bank.h"
#include "programs/program_switch.h"
#include "programs/sample_loader.h"
#include "programs/sound_preparer.h"
#include "samples/audio_epoch.h"
#include "samples/sample_slot.h"
#include "shell/sound_preparer_choice.h"

namespace tbx {

class TamborixSynth : public AudioEffectX, private ParameterListener, private EditorHost {
  public:
    // control; sets constructionFailed when the instance cannot be completed
    explicit TamborixSynth(audioMasterCallback host);
    // control, effClose: bank, voices, slots, then the base with the editor
    ~TamborixSynth() override;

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

    // Program bank; control.
    void setProgram(int32_t program) override;
    int32_t getProgram() override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    bool copyProgram(int32_t destination) override;

    // Parameter model; any host thread, and the editor.
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    // GUI thread (the editor): the value set, then the host told
    void setParameterAutomated(int32_t index, float value) override;
    void getParameterName(int32_t index, char* text) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    // control: labels, the whole-number range of each whole-number group with a step of 1,
    // and channel N's eight parameters in category N, "Channel N"; every field but the
    // reserved tail is written
    bool getParameterProperties(int32_t index, VstParameterProperties* properties) override;

    // Voice pool and renderer.
    // audio; a missing list, or missing events in it, are passed over
    int32_t processEvents(VstEvents* events) override;
    // audio: adds into the eight outputs
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    // audio: overwrites the eight outputs
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;

  private:
    // Passes a value on to the editor, when there is one.
    void parameterChanged(int32_t index, float value) override;
    // What the editor reads and does on the GUI thread.
    int32_t slotLabelId(int32_t channel) override;
    DictionaryText lookupLabel(int32_t labelId, StoreWait& wait) override;
    void showLabelsLockedOut(int32_t unreadLabels) override;
    int32_t storeLabel(const std::string& text) override;
    bool beginEdit(int32_t index) override;
    bool endEdit(int32_t index) override;
    void silenceVoices() override;
    // The editor's loads, run by the loader.
    std::vector<std::string> soundFileExtensions() override;
    bool startLoad(const LoadRequest& request) override;
    void takeLoadNews(LoadNews* news) override;
    void stopLoad() override;

  public:
    ProgramBank programs;
    // Counts the audio calls, so that a slot frees its data only once no call reads it.
    // Declared before the slots, which refer to it until they are destroyed.
    AudioEpoch audioEpoch;
    SampleSlot slots[kNumChannels];
    VoicePool voices{slots};
    Renderer renderer{voices};
    // What the loader converts chosen files with; it goes after the loader's thread.
    std::unique_ptr<SoundPreparer> preparer = systemSoundPreparer();
    // Ends its thread, closing a box it shows, before the voices and slots go.
    SampleLoader loader{slots, preparer.get()};
    ParameterModel parameters{programs, slots, loader, *this};
    ProgramSwitch programSwitch{programs, slots, voices, loader, *this};

  private:
    // GUI thread: the channel joins the queue the audio calls drain
    void auditionChannel(int32_t channel) override;
    // audio: the channels the editor asked to hear start, before the call's own work
    void startAuditions();

    AuditionQueue auditions_;
};

// Set for good once an instance could not be completed; every later main returns null.
bool constructionHasFailed();
void markConstructionFailed();

} // namespace tbx
