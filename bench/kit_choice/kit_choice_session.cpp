#include "bench/kit_choice/kit_choice_session.h"

#include "editor/tbx_editor.h"
#include "platform/dialogs/file_chooser.h"
#include "platform/gui/input_event.h"
#include "tests/support/quiet_host.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace tbx::bench {

// The user's answer, given at the first poll as a chooser that has been open a moment would.
class AnsweringChooser : public platform::FileChooser {
  public:
    bool start(const platform::FileRequest&) override {
        running_ = true;
        return true;
    }
    Status poll(std::vector<std::string>* paths) override {
        if (!running_) return Status::kFailed;
        running_ = false;
        *paths = answer;
        return Status::kChosen;
    }
    void cancel() override { running_ = false; }
    bool isRunning() const override { return running_; }

    std::vector<std::string> answer;

  private:
    bool running_ = false;
};

namespace {

using Clock = std::chrono::steady_clock;

// As hosts idle a plug-in's window: Ardour, Qtractor and Carla every 10 to 40 ms.
constexpr auto kIdlePeriod = std::chrono::milliseconds(10);
// A load that has not filled the kit by then has gone wrong.
constexpr auto kLongestLoad = std::chrono::seconds(60);
// Audio calls a load may time: 10 minutes of blocks.
constexpr std::size_t kAudioRoom = 600 * kHostRate / kHostBlock;

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

std::vector<int32_t> kitNotes(const PlannedKit& plan) {
    std::vector<int32_t> notes;
    for (const PlannedKitChannel& channel : plan.channels)
        notes.push_back(channel.rootFwd);
    return notes;
}

std::unique_ptr<KitChoiceSession> KitChoiceSession::make() {
    std::unique_ptr<KitChoiceSession> session(new KitChoiceSession());
    session->synth_ = std::make_unique<TamborixSynth>(testing::quietHost);
    AEffect* effect = session->synth_->getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kHostRate));
    effect->dispatcher(effect, effSetBlockSize, 0, kHostBlock, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    session->editor_ = dynamic_cast<TBXEditor*>(session->synth_->getEditor());
    if (session->editor_ == nullptr) return nullptr;
    session->editor_->setOffscreen(true);
    auto chooser = std::make_unique<AnsweringChooser>();
    session->chooser_ = chooser.get();
    session->editor_->setFileChooser(std::move(chooser));
    if (!session->editor_->open(nullptr)) return nullptr;
    session->editor_->idle();
    return session;
}

KitChoiceSession::~KitChoiceSession() {
    if (editor_ != nullptr) editor_->close();
}

bool KitChoiceSession::everyChannelSounds(const PlannedKit& plan, const uint32_t* generations) {
    for (const PlannedKitChannel& channel : plan.channels) {
        const SampleSlot& slot = synth_->instrument.engine.slots[channel.channel];
        // The generation moves when the old data is retired, before the new is read.
        if (slot.generation.load(std::memory_order_relaxed) == generations[channel.channel] ||
            !slot.loaded.load(std::memory_order_acquire) ||
            slot.rootFwd.load(std::memory_order_relaxed) != channel.rootFwd)
            return false;
    }
    return true;
}

KitChoiceSession::Load KitChoiceSession::choose(const std::string& kit, const PlannedKit& plan,
                                                CallTimes& gui) {
    Load load;
    chooser_->answer = {kit};
    const CRect button = editor_->loadButton->getViewSize();
    const CPoint centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};

    uint32_t generations[kNumChannels];
    for (int32_t c = 0; c < kNumChannels; ++c)
        generations[c] =
            synth_->instrument.engine.slots[c].generation.load(std::memory_order_relaxed);

    PacedAudioThread audio(*synth_, kitNotes(plan), kAudioRoom);
    const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double guiBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto pressed = Clock::now();
    gui.time(
        [&] { editor_->getFrame()->handleEvent(pointerEvent(InputEvent::Kind::kPress, centre)); });
    gui.time([&] {
        editor_->getFrame()->handleEvent(pointerEvent(InputEvent::Kind::kRelease, centre, 0));
    });
    // The idle that brought the click finds the chooser's answer at once and starts the load;
    // then one idle every kIdlePeriod.
    auto next = pressed;
    while (true) {
        if (next != pressed) std::this_thread::sleep_until(next);
        next += kIdlePeriod;
        gui.time([&] { editor_->idle(); });
        const auto now = Clock::now();
        if (everyChannelSounds(plan, generations)) {
            load.complete = true;
            load.seconds = std::chrono::duration<double>(now - pressed).count();
            break;
        }
        if (now - pressed > kLongestLoad) {
            load.failure = "the kit did not fill every channel within a minute";
            break;
        }
        if (next < now) next = now;
    }
    const double guiCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - guiBefore;
    load.audio = audio.stop();
    load.loaderCpuSeconds =
        cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore - guiCpu - load.audio.cpuSeconds;
    // Untimed: the load's last news and the end of its gesture.
    synth_->instrument.loader.settle();
    editor_->idle();
    editor_->idle();
    return load;
}

} // namespace tbx::bench
