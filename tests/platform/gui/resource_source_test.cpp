// The toolkit holds no resources of its own: its bitmaps and its font are what the
// source installed from above answers, and nothing while none is.
#include "platform/gui/bitmap.h"
#include "platform/gui/resource_data.h"
#include "resources/editor_resources.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace tbx;

// A packed DIB of one 32-bit pixel: the 40-byte info header (width 1, height 1, one
// plane, 32 bits, no compression), then the pixel as blue 20, green 10, red 200.
constexpr std::array<unsigned char, 44> kOnePixel = [] {
    std::array<unsigned char, 44> dib{};
    dib[0] = 40;
    dib[4] = 1;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 32;
    dib[40] = 20;
    dib[41] = 10;
    dib[42] = 200;
    return dib;
}();
constexpr std::array<unsigned char, 4> kFontBytes{'t', 'r', 'u', 'e'};

ResourceData standInBitmap(int32_t id) {
    if (id != 7) return {};
    return {kOnePixel.data(), kOnePixel.size()};
}
ResourceData standInFont() { return {kFontBytes.data(), kFontBytes.size()}; }

class ResourceSourceTest : public ::testing::Test {
  protected:
    // The other tests of the program draw with the plug-in's own.
    void TearDown() override { installEditorResources(); }
};

TEST_F(ResourceSourceTest, BitmapsAndTheFontAreWhatTheInstalledSourceAnswers) {
    installResources({standInBitmap, standInFont});
    CBitmap* bitmap = new CBitmap(7);
    ASSERT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 1);
    EXPECT_EQ(bitmap->getHeight(), 1);
    EXPECT_EQ(bitmap->pixels().pixel(0, 0), rgb(200, 10, 20));
    bitmap->forget();
    // The plug-in's own ids are the installed source's to answer, and it has none.
    CBitmap* background = new CBitmap(128);
    EXPECT_FALSE(background->isLoaded());
    background->forget();
    EXPECT_EQ(fontResource().bytes, kFontBytes.data());
    EXPECT_EQ(fontResource().size, kFontBytes.size());
}

TEST_F(ResourceSourceTest, ASourceWithoutFunctionsAnswersNothing) {
    installResources({nullptr, nullptr});
    EXPECT_TRUE(bitmapResource(7).isEmpty());
    EXPECT_TRUE(bitmapResource(128).isEmpty());
    EXPECT_TRUE(fontResource().isEmpty());
    CBitmap* bitmap = new CBitmap(128);
    EXPECT_FALSE(bitmap->isLoaded());
    bitmap->forget();
}

TEST_F(ResourceSourceTest, TheEditorsSourceHasEachOfItsBitmapsAndTheFont) {
    installEditorResources();
    for (const EditorBitmap& b : kEditorBitmaps) {
        CBitmap* bitmap = new CBitmap(b.id);
        EXPECT_TRUE(bitmap->isLoaded()) << b.file;
        bitmap->forget();
    }
    EXPECT_FALSE(fontResource().isEmpty());
}

} // namespace
