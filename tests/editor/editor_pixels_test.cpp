// A few meaningful pixels of the drawn window: the selected lamp lit and the others
// dark, a name's text drawn on its field, the fader's handle at its volume's height.
#include "tests/editor/editor_fixture.h"

namespace {

using namespace tbx;
using tbx::testing::EditorTest;

// How many pixels of area differ from the bitmap drawn there.
int32_t pixelsDiffering(const PixelBuffer& window, const CRect& area, const CBitmap& bitmap) {
    int32_t count = 0;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            count += window.pixel(x, y) != bitmap.pixels().pixel(x - area.left, y - area.top);
    return count;
}

TEST_F(EditorTest, OnlyTheSelectedLampIsDrawnLit) {
    editor->selectedChannel = 20;
    ASSERT_TRUE(openAndIdle());
    const CBitmap& lamp = *editor->bmpChannelButton;
    for (int32_t c : {0, 19, 20, 21, 47}) {
        const CRect at = editor->channelButtons[c]->getViewSize();
        const uint32_t expected = lamp.pixels().pixel(14, c == 20 ? 30 : 10);
        EXPECT_EQ(pixel(at.left + 14, at.top + 10), expected) << c;
    }
}

TEST_F(EditorTest, ANameIsDrawnOnItsField) {
    synth.labels = {{4, "snare"}};
    synth.slotLabels[3] = 4;
    synth.values[paramIndex(kParamLabelId, 3)] = 4.0f;
    ASSERT_TRUE(openAndIdle());
    const CBitmap& field = *editor->bmpField;
    const int32_t snare =
        pixelsDiffering(frame()->pixels(), editor->nameFields[3]->getViewSize(), field);
    const int32_t empty =
        pixelsDiffering(frame()->pixels(), editor->nameFields[4]->getViewSize(), field);
    EXPECT_GT(snare, 20); // some letters' worth of ink
    EXPECT_GT(empty, 20); // "<empty>"
    EXPECT_NE(snare, empty);
    // And nothing of it spills onto the panel below the field.
    const CRect field3 = editor->nameFields[3]->getViewSize();
    const CRect below(field3.left, field3.bottom, field3.right, field3.bottom + 1);
    for (int32_t x = below.left; x < below.right; ++x)
        EXPECT_EQ(pixel(x, below.top), editor->bmpBackground->pixels().pixel(x, below.top)) << x;
}

TEST_F(EditorTest, TheFaderHandleStandsAtItsVolumesHeight) {
    const struct {
        float volume;
        int32_t handleTop; // window y of the handle's top edge
    } cases[] = {{1.0f, 28}, {0.125f, 82}, {0.0f, 136}, {-0.5f, 136}, {8.0f, 28}};
    const CBitmap& handle = *editor->bmpFaderHandle;
    // A pixel of the handle that is drawn (not its see-through white).
    int32_t hx = 19, hy = 15;
    ASSERT_NE(handle.pixels().pixel(hx, hy), kWhite);
    for (const auto& c : cases) {
        synth.values[paramIndex(kParamVolume, 0)] = c.volume;
        ASSERT_TRUE(openAndIdle());
        EXPECT_EQ(pixel(501 + hx, c.handleTop + hy), handle.pixels().pixel(hx, hy)) << c.volume;
        // The track shows where the handle is not.
        const int32_t elsewhere = c.handleTop > 80 ? 40 : 150;
        EXPECT_EQ(pixel(501 + hx, elsewhere),
                  editor->bmpFaderBody->pixels().pixel(1 + hx, elsewhere - 16))
            << c.volume;
        editor->close();
    }
}

} // namespace
