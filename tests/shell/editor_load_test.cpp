// A sample loaded from the editor into the real instrument: the channel plays it, its
// ids are the ones set, and the background loader, told what the channel holds, neither
// loads the file again nor empties the channel, also when the store failed (id -1).
#include "editor/tbx_editor.h"
#include "platform/dialogs/file_chooser.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/store_held_elsewhere.h"
#include "tests/support/wav_bytes.h"

#include <fstream>

namespace {

using namespace tbx;

// Answers one path at the first poll after each start.
class OneAnswer : public platform::FileChooser {
  public:
    explicit OneAnswer(std::string* answer) : answer_(answer) {}
    bool start(const platform::FileRequest&) override { return running_ = true; }
    Status poll(std::string* path) override {
        running_ = false;
        *path = *answer_;
        return Status::kChosen;
    }
    void cancel() override { running_ = false; }
    bool isRunning() const override { return running_; }

  private:
    std::string* answer_;
    bool running_ = false;
};

struct EditorLoad : tbx::testing::RegistryTest {
    void SetUp() override {
        synth = std::make_unique<TamborixSynth>(tbx::testing::quietHost);
        editor = dynamic_cast<TBXEditor*>(synth->getEditor());
        ASSERT_NE(editor, nullptr);
        editor->setOffscreen(true);
        editor->setFileChooser(std::make_unique<OneAnswer>(&answer));
        ASSERT_TRUE(editor->open(nullptr));
        editor->idle();
    }
    std::string writeWav(const std::string& name) {
        const std::string path = (dataHome.path() / name).string();
        const auto bytes = tbx::testing::wav16(1, {100, 200, 300, 400, 500, 600});
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A press on the folder button, and the idle after the chooser answered.
    void load(const std::string& path) {
        answer = path;
        InputEvent press;
        press.where = {512, 270};
        press.buttons = kLButton;
        editor->getFrame()->handleEvent(press);
        editor->idle();
    }

    std::string answer;
    std::unique_ptr<TamborixSynth> synth;
    TBXEditor* editor = nullptr;
};

TEST_F(EditorLoad, TheLoadedChannelKeepsItsSampleWhenTheLoaderCatchesUp) {
    load(writeWav("tone.wav"));
    SampleSlot& slot = synth->slots[0];
    ASSERT_TRUE(slot.loaded.load());
    const uint32_t generation = slot.generation.load();
    const float id = synth->getParameter(paramIndex(kParamSampleId, 0));
    EXPECT_GE(id, 1.0f);
    EXPECT_EQ(lookupSamplePath(static_cast<int32_t>(id)), answer);
    EXPECT_EQ(lookupSampleLabel(slot.labelId.load()), "tone");
    synth->loader.settle();
    EXPECT_TRUE(slot.loaded.load());
    EXPECT_EQ(slot.generation.load(), generation); // not loaded again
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
    SampleSlot& slot = synth->slots[0];
    EXPECT_EQ(synth->getParameter(paramIndex(kParamSampleId, 0)), -1.0f);
    const uint32_t generation = slot.generation.load();
    synth->loader.settle();
    EXPECT_TRUE(slot.loaded.load()); // the loader did not empty it for the -1
    EXPECT_EQ(slot.generation.load(), generation);
}

} // namespace
