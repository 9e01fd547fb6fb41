// The channels' names the editor reads from the store while another program holds it: one
// wait for all look-ups of an open or of an idle, one message, fields that show "<empty>"
// meanwhile, and later idles that neither wait again nor tell again, until the store is free
// and an idle fills the fields. Only on Linux does a held store keep reads out.
#include "editor/tbx_editor.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/store_held_elsewhere.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#ifndef _WIN32
namespace {

using namespace tbx;
using tbx::testing::StoreHeldElsewhere;
using Clock = std::chrono::steady_clock;

struct EditorLabels : tbx::testing::RegistryTest {
    void SetUp() override {
        synth = std::make_unique<TamborixSynth>(tbx::testing::quietHost);
        editor = dynamic_cast<TBXEditor*>(synth->getEditor());
        ASSERT_NE(editor, nullptr);
        editor->setOffscreen(true);
        for (int32_t c = 0; c < kNumChannels; ++c) {
            labelIds[c] = storeSampleLabel(labelOf(c));
            ASSERT_NE(labelIds[c], -1);
        }
    }
    void TearDown() override {
        if (editor != nullptr) synth->dispatcher(effEditClose, 0, 0, nullptr, 0);
    }
    static std::string labelOf(int32_t channel) { return "ch" + std::to_string(channel + 1); }
    void setLabels() {
        for (int32_t c = 0; c < kNumChannels; ++c)
            synth->setParameter(paramIndex(kParamLabelId, c), static_cast<float>(labelIds[c]));
    }
    std::string nameOf(int32_t channel) { return editor->nameFields[channel]->shownText(); }
    void expectNames(const std::function<std::string(int32_t)>& name) {
        for (int32_t c = 0; c < kNumChannels; ++c)
            EXPECT_EQ(nameOf(c), name(c)) << "channel " << c + 1;
    }
    // Offscreen, the host's window is any pointer but null.
    intptr_t openEditor() { return synth->dispatcher(effEditOpen, 0, 0, &hostWindow, 0); }
    void idle() { synth->dispatcher(effEditIdle, 0, 0, nullptr, 0); }
    void holdStore() {
        held.emplace(databasePath(), StoreHeldElsewhere::Hold::kReadsToo);
        ASSERT_TRUE(held->holds());
    }

    // lookUp makes the editor read all 48 labels while the store is held: it lasts about one
    // wait and tells once; idles meanwhile are quick and silent; once the store is free an
    // idle shows every name.
    void expectOneWaitThenNamesOnceFree(const std::function<void()>& lookUp) {
        holdStore();
        const auto start = Clock::now();
        lookUp();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(4)); // not a wait per label
        const std::string store = databasePath().string();
        EXPECT_EQ(messages.take(),
                  (std::vector<tbx::testing::Message>{
                      {"FATAL ERROR",
                       "Could not determine sample label: another program holds the sample "
                       "store\n" +
                           store + "\n48 channel names show <empty> until the store is free"}}));
        expectNames([](int32_t) { return "<empty>"; });

        const auto retries = Clock::now();
        for (int i = 0; i < 10; ++i)
            idle();
        EXPECT_LT(Clock::now() - retries, std::chrono::milliseconds(500)); // no wait each idle
        EXPECT_TRUE(messages.take().empty());
        expectNames([](int32_t) { return "<empty>"; });

        held.reset();
        idle();
        expectNames(labelOf);
        EXPECT_TRUE(messages.take().empty());
    }

    std::unique_ptr<TamborixSynth> synth;
    TBXEditor* editor = nullptr;
    int32_t labelIds[kNumChannels] = {};
    std::optional<StoreHeldElsewhere> held;
    int hostWindow = 0;
};

TEST_F(EditorLabels, OpeningAgainstAHeldStoreWaitsOnceAndTheNamesFollowOnceItIsFree) {
    setLabels();
    expectOneWaitThenNamesOnceFree([&] { ASSERT_EQ(openEditor(), 1); });
}

TEST_F(EditorLabels, TheIdleAfterASwitchAgainstAHeldStoreWaitsOnceAndTheNamesFollow) {
    // Program 1 names every channel and holds no sample, so the switch itself reads nothing.
    synth->dispatcher(effSetProgram, 0, 1, nullptr, 0);
    setLabels();
    synth->dispatcher(effSetProgram, 0, 0, nullptr, 0);
    ASSERT_EQ(openEditor(), 1);
    idle();
    expectNames([](int32_t) { return "<empty>"; });
    expectOneWaitThenNamesOnceFree([&] {
        synth->dispatcher(effSetProgram, 0, 1, nullptr, 0);
        idle();
    });
}

} // namespace
#endif
