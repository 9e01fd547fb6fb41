// A user choosing a kit in the editor, as a host runs it: the instrument at the host's rate
// with its window open (offscreen), a stand-in for the desktop's chooser that answers with
// the kit, the folder button pressed, and the host's GUI thread idling the window every 10 ms
// while its audio thread plays, until every channel of the kit sounds.
#pragma once

#include "bench/kit_choice/paced_audio_thread.h"
#include "bench/support/call_times.h"
#include "programs/sound_preparer.h"
#include "shell/tamborix_synth.h"

#include <memory>
#include <string>

namespace tbx {
class TBXEditor;
}

namespace tbx::bench {

class AnsweringChooser;

class KitChoiceSession {
  public:
    // control: the instrument at kHostRate with its window open; the registry and the
    // folder of converted files are wherever XDG_DATA_HOME points. Null when the window
    // does not open.
    static std::unique_ptr<KitChoiceSession> make();
    ~KitChoiceSession();

    TamborixSynth& synth() { return *synth_; }

    struct Load {
        bool complete = false; // every channel of the plan sounds its new sample
        std::string failure;   // when not
        double seconds = 0;    // from the press to the idle after which every channel sounds
        // CPU of everything but the GUI and audio threads meanwhile: the loader's
        double loaderCpuSeconds = 0;
        PacedAudioThread::Figures audio;
    };
    // GUI thread: kit chosen through the folder button, each GUI call (the press, its
    // release, every idle) timed into gui while a PacedAudioThread plays plan's notes. Over
    // channels that hold a kit already, so that voices sound all through the load.
    Load choose(const std::string& kit, const PlannedKit& plan, CallTimes& gui);

  private:
    KitChoiceSession() = default;
    // Each channel of the plan holds a sample loaded after generations were taken, and its
    // root is the kit's: a note of the kit plays it.
    bool everyChannelSounds(const PlannedKit& plan, const uint32_t* generations);

    std::unique_ptr<TamborixSynth> synth_;
    TBXEditor* editor_ = nullptr;
    AnsweringChooser* chooser_ = nullptr; // the editor owns it
};

// The notes that play the plan's channels forwards, in channel order.
std::vector<int32_t> kitNotes(const PlannedKit& plan);

} // namespace tbx::bench
