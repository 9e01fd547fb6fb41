// What a blit puts on the screen, read back by the host's connection, on screens of
// every common depth: the 24-bit one straight from the buffer, the others converted,
// the 8-bit one (whose default visual has a palette) on a visual of our own choosing.
#include "tests/platform/gui_x11/window_test_support.h"
#include "tests/platform/gui_x11/xvfb_fixture.h"

#include <cstdlib>

namespace tbx::test {
namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
constexpr uint32_t kMixed = 0x336699;

class X11PixelTest : public XvfbTest, public ::testing::WithParamInterface<int> {
  protected:
    int screenDepth() const override { return GetParam(); }

    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        top_ = makeTopLevel(kWidth, kHeight);
        ASSERT_TRUE(window_->open(reinterpret_cast<void*>(top_), kWidth, kHeight));
        const std::vector<Window> children = childrenOf(top_);
        ASSERT_EQ(children.size(), 1u);
        child_ = children[0];
        // A channel read back is as exact as the visual keeps it.
        const int bits = channelBits(child_);
        tolerance_ = bits >= 8 ? 0 : 255 >> bits;
    }

    void TearDown() override {
        window_->close();
        XvfbTest::TearDown();
    }

    void expectShown(int x, int y, uint32_t want) {
        const uint32_t got = pixelAt(child_, x, y);
        for (int shift : {16, 8, 0}) {
            const int g = static_cast<int>((got >> shift) & 0xFF);
            const int w = static_cast<int>((want >> shift) & 0xFF);
            EXPECT_LE(std::abs(g - w), tolerance_)
                << std::hex << "at " << std::dec << x << "," << y << std::hex << " shown 0x" << got
                << ", blitted 0x" << want;
        }
    }

    std::unique_ptr<NativeWindow> window_ = createSystemWindow();
    Window top_ = 0;
    Window child_ = 0;
    int tolerance_ = 0;
};

TEST_P(X11PixelTest, MakesAMappedChildOfTheRequestedSize) {
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display(), child_, &attributes), 0);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.visual->c_class, TrueColor);
}

TEST_P(X11PixelTest, ShowsWhatIsBlittedAndOnlyThat) {
    // Four quadrants and one mixed pixel, so channel order and rows are both seen.
    PixelBuffer first(kWidth, kHeight);
    first.fill({0, 0, 32, 24}, kRed);
    first.fill({32, 0, 64, 24}, kGreen);
    first.fill({0, 24, 32, 48}, kBlue);
    first.fill({32, 24, 64, 48}, kWhite);
    first.setPixel(5, 5, kMixed);
    window_->blit(first, first.bounds());
    expectShown(0, 0, kRed);
    expectShown(31, 23, kRed);
    expectShown(32, 0, kGreen);
    expectShown(63, 23, kGreen);
    expectShown(0, 47, kBlue);
    expectShown(63, 47, kWhite);
    expectShown(5, 5, kMixed);

    // A second picture, of which only one rectangle goes out; right and bottom are
    // the first pixels outside it.
    const PixelBuffer second(kWidth, kHeight, kYellow);
    window_->blit(second, {10, 10, 20, 30});
    expectShown(10, 10, kYellow);
    expectShown(19, 29, kYellow);
    expectShown(9, 10, kRed);
    expectShown(20, 10, kRed);
    expectShown(10, 9, kRed);
    expectShown(10, 30, kBlue);
    expectShown(19, 30, kBlue);
    expectShown(5, 5, kMixed);

    // Areas reaching past the window are cut to it; one wholly outside does nothing.
    window_->blit(second, {50, 40, 100, 100});
    window_->blit(second, {-10, -10, 2, 1});
    window_->blit(second, {100, 100, 120, 120});
    expectShown(50, 40, kYellow);
    expectShown(63, 47, kYellow);
    expectShown(49, 40, kWhite);
    expectShown(0, 0, kYellow);
    expectShown(2, 0, kRed);
    expectShown(0, 1, kRed);
}

INSTANTIATE_TEST_SUITE_P(ScreenDepths, X11PixelTest, ::testing::Values(24, 30, 16, 15, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Depth" + std::to_string(info.param);
                         });

} // namespace
} // namespace tbx::test
