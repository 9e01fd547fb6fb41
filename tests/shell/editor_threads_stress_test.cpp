// The editor open while other threads change what it shows: a host thread switches
// programs and sets parameters, as hosts do from their automation and audio threads,
// while the GUI thread idles and works the controls. Run under ThreadSanitizer in CI.
#include "editor/tbx_editor.h"
#include "shell/tamborix_synth.h"
#include "tests/support/quiet_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace tbx;

double stressSeconds() {
    const char* text = std::getenv("TBX_STRESS_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 1.0;
}

InputEvent pressAt(CPoint where, InputEvent::Kind kind = InputEvent::Kind::kPress) {
    return pointerEvent(kind, where);
}

TEST(EditorThreads, SwitchesAndParameterCallsWhileTheWindowIdlesAndIsWorked) {
    TamborixSynth synth(tbx::testing::quietHost);
    auto* editor = dynamic_cast<TBXEditor*>(synth.getEditor());
    ASSERT_NE(editor, nullptr);
    editor->setOffscreen(true);
    ASSERT_TRUE(editor->open(nullptr));

    std::atomic<bool> stop{false};
    std::thread host([&] {
        for (int32_t round = 0; !stop.load(std::memory_order_relaxed); ++round) {
            synth.setProgram(round % 3);
            for (int32_t channel = 0; channel < kNumChannels; ++channel) {
                synth.setParameter(channel, (round % 8) / 8.0f);
                synth.setParameter(96 + channel, static_cast<float>(round % 4));
                synth.setParameter(144 + channel, static_cast<float>(round % 4));
            }
        }
    });

    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(stressSeconds());
    CFrame* frame = editor->getFrame();
    for (int32_t round = 0; std::chrono::steady_clock::now() < end; ++round) {
        // A lamp, a mute group, an output, and a drag of the fader.
        frame->handleEvent(pressAt({40 + 56 * (round % 8) + 14, 20}));
        frame->handleEvent(pressAt({558, 16 + 18 * (round % 3) + 7}));
        frame->handleEvent(pressAt({510, 221}));
        frame->handleEvent(pressAt({520, 43}));
        frame->handleEvent(pressAt({520, 43 + round % 90}, InputEvent::Kind::kMove));
        frame->handleEvent(pressAt({520, 43 + round % 90}, InputEvent::Kind::kRelease));
        editor->idle();
    }
    stop.store(true);
    host.join();
    editor->idle();
    // One lamp lit, the selected channel's, whatever came in between.
    for (int32_t c = 0; c < kNumChannels; ++c)
        EXPECT_EQ(editor->channelButtons[c]->getValue(),
                  c == editor->selectedChannel ? 1.0f : 0.0f);
    editor->close();
}

} // namespace
