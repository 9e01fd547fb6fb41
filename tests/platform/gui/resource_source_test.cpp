// The toolkit holds no resources of its own: its bitmaps and its font are what the
// source installed from above answers, and nothing while none is.
#include "platform/gui/bitmap.h"
#include "platform/gui/resource_data.h"
#include "resources/editor_resources.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace tbx;

// A packed DIB of one 32-bit pixel, red 200, green 10, blue 20.
constexpr std::array<unsigned char, 44> kOnePixel{
    40, 0, 0, 0, 1, 0, 0, 0, 1,  0,  0,   0, 1, 0, 32, 0, // size, width, height, planes, bits
    0,  0, 0, 0, 0, 0, 0, 0, 0,  0,  0,   0, 0, 0, 0,  0,
    0,  0, 0, 0, 0, 0, 0, 0, 20, 10, 200, 0}; // blue, green, red, unused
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
