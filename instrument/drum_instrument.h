// The instrument itself, whatever plug-in format shows it: 48 channels, 64 voices, 32
// programs, eight outputs. It owns every part and the glue between them; a face hands it
// the host's calls and answers the few it asks back through InstrumentHost.
#pragma once

#include "editor/editor_host.h"
#include "engine/audition_queue.h"
#include "instrument/drum_engine.h"
#include "instrument/event_block.h"
#include "instrument/instrument_host.h"
#include "instrument/sound_preparer_choice.h"
#include "programs/parameter_listener.h"
#include "programs/parameter_model.h"
#include "programs/program_bank.h"
#include "programs/program_switch.h"
#include "programs/sample_loader.h"
#include "programs/sound_preparer.h"

#include <atomic>
#include <memory>

namespace tbx {

class DrumInstrument : public EditorHost, private ParameterListener {
  public:
    // control; check complete() before use. Calls host only once built.
    explicit DrumInstrument(InstrumentHost& host);
    // control: bank, loader, voices, then slots
    ~DrumInstrument();
    DrumInstrument(const DrumInstrument&) = delete;
    DrumInstrument& operator=(const DrumInstrument&) = delete;

    // control; false when the bank could not be allocated: nothing can be applied then
    bool complete() { return programs.allocated(); }
    // control, once the face has made what it shows: the registry's key made (a failure
    // has shown its message; the instance still plays, it only cannot keep paths), and
    // every voice silent
    void finishOpening();
    // control; the rate the editor's loads convert chosen files to
    void setSampleRate(float rate) { sampleRate_.store(rate, std::memory_order_relaxed); }

    // control; the program's values go into the channels, with the host's MIDI held off
    void selectProgram(int32_t program);
    // any host thread, and the editor
    float getParameter(int32_t index) override { return parameters.getParameter(index); }

    // The audio calls. Each is counted by the audio epoch and never allocates, locks or
    // waits; channels the editor asked to hear start first, before the call's own work.
    // audio: a new event list, whose MIDI messages go through the block it answers; one
    // audio call until the block goes
    [[nodiscard]] EventBlock beginEvents();
    // audio: the next block into the eight outputs, over what they hold or added to it
    void renderReplacing(float** outputs, int32_t frames);
    void renderAdding(float** outputs, int32_t frames);

  private:
    // Passes a value on to the face's editor.
    void parameterChanged(int32_t index, float value) override;
    // What the editor reads and does on the GUI thread.
    int32_t slotLabelId(int32_t channel) override;
    DictionaryText lookupLabel(int32_t labelId, StoreWait& wait) override;
    void showLabelsLockedOut(int32_t unreadLabels) override;
    int32_t storeLabel(const std::string& text) override;
    void setParameterAutomated(int32_t index, float value) override;
    bool beginEdit(int32_t index) override;
    bool endEdit(int32_t index) override;
    void silenceVoices() override;
    // The editor's loads, run by the loader.
    std::vector<std::string> soundFileExtensions() override;
    bool startLoad(const LoadRequest& request) override;
    void takeLoadNews(LoadNews* news) override;
    void stopLoad() override;
    // GUI thread: the channel joins the queue the audio calls drain
    void auditionChannel(int32_t channel) override;
    // audio
    void startAuditions();
    // audio, inside the event block's call
    void startEvents();
    friend class EventBlock;

    InstrumentHost& host_;
    std::atomic<float> sampleRate_{44100.0f};

  public:
    ProgramBank programs;
    DrumEngine engine;
    // What the loader converts chosen files with; it goes after the loader's thread.
    std::unique_ptr<SoundPreparer> preparer = systemSoundPreparer();
    // Ends its thread, closing a box it shows, before the voices and slots go.
    SampleLoader loader{engine.slots, preparer.get()};
    ParameterModel parameters{programs, engine.slots, loader, *this};
    ProgramSwitch programSwitch{programs, engine.slots, engine.voices, loader, *this};

  private:
    AuditionQueue auditions_;
};

} // namespace tbx
