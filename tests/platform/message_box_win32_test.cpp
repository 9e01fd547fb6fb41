// The system's message box ended from another thread, on a desktop (wine on a virtual X
// server): the box really comes up, and end() closes it without anyone answering.
#include "platform/dialogs/message_box.h"
#include "tests/support/standard_error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr char kCaption[] = "Tamborix test box";

HWND boxOnScreen() { return FindWindowA("#32770", kCaption); }

TEST(EndableMessageBox, EndClosesTheBoxAnotherThreadShows) {
    struct Case {
        const char* what;
        bool waitForTheBox; // else end() comes while the box may still be on its way
    };
    const Case cases[] = {{"a box that is up", true}, {"a box on its way", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::platform::EndableMessageBox box;
        const std::string left = tbx::testing::captureStandardError([&] {
            std::future<void> shown =
                std::async(std::launch::async, [&] { box.show(kCaption, "Channel 2:\nx"); });
            if (c.waitForTheBox) {
                const auto end = std::chrono::steady_clock::now() + 10s;
                while (boxOnScreen() == nullptr && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(5ms);
                ASSERT_NE(boxOnScreen(), nullptr) << "no box came up";
            }
            box.end();
            const bool ended = shown.wait_for(5s) == std::future_status::ready;
            EXPECT_TRUE(ended) << "show() still waits";
            // Closed by hand, so that a failing test still ends.
            while (shown.wait_for(10ms) != std::future_status::ready)
                if (HWND open = boxOnScreen()) PostMessageA(open, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(boxOnScreen(), nullptr);
        EXPECT_EQ(left, std::string(kCaption) + ": Channel 2:\nx\n");
    }
}

} // namespace
