// A sample loaded from the editor into the real instrument: the channel plays it, its
// ids are the ones set, and the background loader, told what the channel holds, neither
// loads the file again nor empties the channel, also when the store failed (id -1); and
// a host that calls back into the plug-in from inside the load's calls.
#include "editor/tbx_editor.h"
#include "platform/dialogs/file_chooser.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/store_held_elsewhere.h"
#include "tests/support/wav_bytes.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <utility>

namespace {

using namespace tbx;

// Answers one path at the first poll after each start.
class OneAnswer : public platform::FileChooser {
  public:
    explicit OneAnswer(std::string* answer) : answer_(answer) {}
    bool start(const platform::FileRequest&) override { return running_ = true; }
    Status poll(std::vector<std::string>* paths) override {
        running_ = false;
        *paths = {*answer_};
        return Status::kChosen;
    }
    void cancel() override { running_ = false; }
    bool isRunning() const override { return running_; }

  private:
    std::string* answer_;
    bool running_ = false;
};

// A chooser that, as the Windows dialog does, returns from start only once the user has
// answered; the host's window events run meanwhile, and with them whatever the host does.
class WaitingChooser : public platform::FileChooser {
  public:
    explicit WaitingChooser(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
    bool start(const platform::FileRequest&) override {
        running_ = true;
        meanwhile_();
        return true;
    }
    Status poll(std::vector<std::string>*) override {
        running_ = false;
        return Status::kCancelled;
    }
    void cancel() override { running_ = false; }
    bool isRunning() const override { return running_; }

  private:
    std::function<void()> meanwhile_;
    bool running_ = false;
};

// The host the synth is built with: it counts the gestures it hears of, and may run an
// action of the test's on the first call of one opcode, before answering it.
struct Callbacks {
    int32_t opcode = -1;
    std::function<void()> action;
    std::map<int32_t, std::pair<int, int>> gestures; // index: begins, ends
};
Callbacks* callbacks = nullptr;

intptr_t TBX_VSTCALL reenteringHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                    void* ptr, float opt) {
    if (callbacks != nullptr) {
        if (opcode == audioMasterBeginEdit) ++callbacks->gestures[index].first;
        if (opcode == audioMasterEndEdit) ++callbacks->gestures[index].second;
        if (opcode == callbacks->opcode && callbacks->action) {
            const std::function<void()> action = std::move(callbacks->action);
            callbacks->action = nullptr;
            action();
        }
    }
    return tbx::testing::quietHost(effect, opcode, index, value, ptr, opt);
}

struct EditorLoad : tbx::testing::RegistryTest {
    void SetUp() override { start(); }
    // A fresh synth with its editor open, and a host that has heard nothing yet.
    void start() {
        synth.reset();
        host = Callbacks{};
        callbacks = &host;
        synth = std::make_unique<TamborixSynth>(reenteringHost);
        editor = dynamic_cast<TBXEditor*>(synth->getEditor());
        ASSERT_NE(editor, nullptr);
        editor->setOffscreen(true);
        editor->setFileChooser(std::make_unique<OneAnswer>(&answer));
        ASSERT_TRUE(editor->open(nullptr));
        editor->idle();
    }
    void TearDown() override {
        synth.reset();
        callbacks = nullptr;
    }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        AEffect* effect = synth->getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    }
    std::string writeWav(const std::string& name) {
        const std::string path = (dataHome.path() / name).string();
        const auto bytes = tbx::testing::wav16(1, {100, 200, 300, 400, 500, 600});
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A press on the folder button, the idle after the chooser answered, which starts the
    // load, and the idle after the loader has done it, which sets what it loaded.
    void load(const std::string& path) {
        answer = path;
        InputEvent press;
        press.where = {512, 270};
        press.buttons = kLButton;
        editor->getFrame()->handleEvent(press);
        editor->idle();
        synth->instrument.loader.settle();
        editor->idle();
    }

    Callbacks host;
    std::string answer;
    std::unique_ptr<TamborixSynth> synth;
    TBXEditor* editor = nullptr;
};

TEST_F(EditorLoad, TheLoadedChannelKeepsItsSampleWhenTheLoaderCatchesUp) {
    load(writeWav("tone.wav"));
    SampleSlot& slot = synth->instrument.engine.slots[0];
    ASSERT_TRUE(slot.loaded.load());
    const uint32_t generation = slot.generation.load();
    const float id = synth->getParameter(paramIndex(kParamSampleId, 0));
    EXPECT_GE(id, 1.0f);
    EXPECT_EQ(lookupSamplePath(static_cast<int32_t>(id)), answer);
    EXPECT_EQ(lookupSampleLabel(slot.labelId.load()), "tone");
    synth->instrument.loader.settle();
    EXPECT_TRUE(slot.loaded.load());
    EXPECT_EQ(slot.generation.load(), generation); // not loaded again
}

// A label id of 0, a host's default, is no label: the loaded file names the channel.
TEST_F(EditorLoad, AChannelWhoseLabelIdIsZeroIsNamedAfterTheFile) {
    synth->setParameter(paramIndex(kParamLabelId, 0), 0.0f);
    load(writeWav("snare.wav"));
    const float label = synth->getParameter(paramIndex(kParamLabelId, 0));
    EXPECT_GE(label, 1.0f);
    EXPECT_EQ(lookupSampleLabel(static_cast<int32_t>(label)), "snare");
    EXPECT_TRUE(messages.take().empty());
}

TEST_F(EditorLoad, AFailedStoreSetsNoIdAndTheChannelStillPlays) {
    const std::string path = writeWav("kick.wav");
    // A channel with a label: only the path is stored.
    synth->setParameter(paramIndex(kParamLabelId, 0), 1.0f);
    // Another program holds the store: the path cannot be written.
    {
#ifdef _WIN32
        tbx::testing::StoreHeldElsewhere other(tbx::testing::kTamborixKey);
#else
        tbx::testing::StoreHeldElsewhere other(databasePath());
#endif
        ASSERT_TRUE(other.holds());
        load(path);
    }
    EXPECT_FALSE(messages.take().empty()); // the store told the user
    SampleSlot& slot = synth->instrument.engine.slots[0];
    EXPECT_EQ(synth->getParameter(paramIndex(kParamSampleId, 0)), -1.0f);
    const uint32_t generation = slot.generation.load();
    synth->instrument.loader.settle();
    EXPECT_TRUE(slot.loaded.load()); // the loader did not empty it for the -1
    EXPECT_EQ(slot.generation.load(), generation);
}

TEST_F(EditorLoad, AHostCallingBackFromInsideTheLoadsCallsLeavesTheLoadWhole) {
    const struct {
        int32_t opcode;
        const char* name;
    } calls[] = {
        {audioMasterBeginEdit, "begin edit"},
        {audioMasterAutomate, "automate"},
        {audioMasterEndEdit, "end edit"},
    };
    enum class Reentry { kClose, kReopen, kIdle, kProgram };
    const struct {
        Reentry what;
        const char* name;
    } reentries[] = {
        {Reentry::kClose, "close"},
        {Reentry::kReopen, "close and open again"},
        {Reentry::kIdle, "idle"},
        {Reentry::kProgram, "program switch"},
    };
    const std::string path = writeWav("snare.wav");
    int parent = 0; // the offscreen window takes any parent that is not null
    for (const auto& call : calls) {
        for (const auto& [reentry, name] : reentries) {
            SCOPED_TRACE(std::string(name) + " from " + call.name);
            start();
            ASSERT_FALSE(HasFatalFailure());
            host.opcode = call.opcode;
            host.action = [&, reentry] {
                switch (reentry) {
                case Reentry::kClose: dispatch(effEditClose); break;
                case Reentry::kReopen:
                    dispatch(effEditClose);
                    dispatch(effEditOpen, 0, 0, &parent);
                    break;
                case Reentry::kIdle: dispatch(effEditIdle); break;
                case Reentry::kProgram: dispatch(effSetProgram, 0, 1); break;
                }
            };
            load(path);
            EXPECT_FALSE(host.action); // the host was called back
            for (const auto& [index, counts] : host.gestures)
                EXPECT_EQ(counts.first, counts.second) << "parameter " << index;
            EXPECT_EQ(editor->getFrame() != nullptr, reentry != Reentry::kClose);
            if (reentry != Reentry::kProgram) {
                // The sample and its label land, whatever became of the window.
                const auto id =
                    static_cast<int32_t>(synth->getParameter(paramIndex(kParamSampleId, 0)));
                EXPECT_EQ(lookupSamplePath(id), path);
                const auto label =
                    static_cast<int32_t>(synth->getParameter(paramIndex(kParamLabelId, 0)));
                EXPECT_EQ(lookupSampleLabel(label), "snare");
            }
            // The window there is at the end names the channel.
            editor->idle();
            if (reentry == Reentry::kReopen || reentry == Reentry::kIdle) {
                char name[CTextEdit::kMaxText + 1] = {};
                editor->nameFields[0]->getText(name);
                EXPECT_STREQ(name, "snare");
            }
        }
    }
}

TEST_F(EditorLoad, AHostClosingTheWindowWhileTheChooserWaitsInsideTheButtonsPressHarmsNothing) {
    int parent = 0;
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "close and open again" : "close");
        start();
        ASSERT_FALSE(HasFatalFailure());
        editor->setFileChooser(std::make_unique<WaitingChooser>([&] {
            dispatch(effEditClose);
            if (reopen) dispatch(effEditOpen, 0, 0, &parent);
        }));
        editor->getFrame()->handleEvent(pointerEvent(InputEvent::Kind::kPress, {512, 270}));
        EXPECT_EQ(editor->getFrame() != nullptr, reopen);
        editor->idle();
    }
}

} // namespace

// While the box of a failed load waits for the user, a host thread applies the program again
// (a switch to the current one): it must not wait for the answer. The first box is "up" for as
// long as the sink runs.
struct BoxWhileSwitching {
    TamborixSynth* synth = nullptr;
    std::optional<tbx::testing::StoreHeldElsewhere>* heldStore = nullptr;
    std::vector<tbx::testing::Message> shown;
    bool switchReturned = false;
    // Kept past the box: a switch that waits for the box's caller ends only after it.
    std::future<void> hostSwitch;

    static void show(void* context, const char* caption, const char* text) {
        auto* self = static_cast<BoxWhileSwitching*>(context);
        self->shown.emplace_back(caption, text);
        if (self->shown.size() > 1) return;
        // What follows the load (its label) need not wait for the store as well.
        self->heldStore->reset();
        self->hostSwitch =
            std::async(std::launch::async, [synth = self->synth] { synth->setProgram(0); });
        self->switchReturned =
            self->hostSwitch.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    }
};

TEST_F(EditorLoad, AHostSwitchesProgramsWhileTheLoadsMessageWaitsForTheUser) {
    const std::string good = writeWav("snare.wav");
    const std::string corrupt = (dataHome.path() / "broken.wav").string();
    std::ofstream(corrupt, std::ios::binary) << "RIFF\x04\x00\x00\x00WAVEjunk";
    struct Case {
        const char* what;
        std::string path;
        bool storeHeld;
        const char* caption;
    };
    const Case cases[] = {
        {"a file the reader refuses", corrupt, false, "ERROR"},
        {"a path the store cannot keep", good, true, "FATAL ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        std::optional<tbx::testing::StoreHeldElsewhere> heldStore;
        BoxWhileSwitching box;
        box.synth = synth.get();
        box.heldStore = &heldStore;
        platform::setMessageSink(&BoxWhileSwitching::show, &box);
#ifdef _WIN32
        if (c.storeHeld) heldStore.emplace(tbx::testing::kTamborixKey);
#else
        if (c.storeHeld) heldStore.emplace(databasePath());
#endif
        load(c.path);
        platform::setMessageSink(nullptr, nullptr);
        if (box.hostSwitch.valid()) box.hostSwitch.wait();
        ASSERT_FALSE(box.shown.empty());
        EXPECT_EQ(box.shown[0].first, c.caption);
        EXPECT_TRUE(box.switchReturned) << "the program switch waited for the box";
    }
}
