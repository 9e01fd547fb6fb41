// The editor's twelve bitmaps as the module's resources: each is there under its id,
// in the packed form the resource compiler stores, and decodes to the very pixels
// the committed file does.
#include "platform/gui/bitmap.h"
#include "platform/gui/resource_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tbx {
namespace {

struct Resource {
    int32_t id;
    const char* file;
};

// As the resource script binds them.
const Resource kResources[] = {
    {128, "background.bmp"},     {129, "fader_body.bmp"},  {130, "fader_handle.bmp"},
    {256, "channel_button.bmp"}, {257, "field.bmp"},       {258, "small_field.bmp"},
    {259, "small_button.bmp"},   {260, "pan_body.bmp"},    {261, "pan_handle.bmp"},
    {262, "keyboard.bmp"},       {263, "load_button.bmp"}, {264, "splash.bmp"},
};

std::vector<unsigned char> committedFile(const char* name) {
    // The folder is a Unix path; wine shows the Unix root as drive Z:.
    std::string path = std::string(TBX_BITMAP_FOLDER) + "/" + name;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool samePixels(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

TEST(BitmapResources, EachIsThePackedFileAndDecodesToTheFilesPixels) {
    for (const Resource& r : kResources) {
        SCOPED_TRACE(r.file);
        const std::vector<unsigned char> file = committedFile(r.file);
        ASSERT_GT(file.size(), 14u) << "cannot read the committed file";
        PixelBuffer fromFile;
        ASSERT_TRUE(decodeBmp(file.data(), file.size(), fromFile));

        const ResourceData resource = bitmapResource(r.id);
        ASSERT_FALSE(resource.isEmpty());
        // The file less its 14-byte header, nothing else.
        ASSERT_EQ(resource.size, file.size() - 14);
        EXPECT_TRUE(std::equal(file.begin() + 14, file.end(), resource.bytes));
        PixelBuffer fromResource;
        ASSERT_TRUE(decodeBmp(resource.bytes, resource.size, fromResource));
        EXPECT_TRUE(samePixels(fromResource, fromFile));

        // And as the controls load it.
        CBitmap* bitmap = new CBitmap(r.id);
        EXPECT_TRUE(samePixels(bitmap->pixels(), fromFile));
        bitmap->forget();
    }
}

TEST(BitmapResources, IdsWithNoBitmapGiveNothing) {
    for (int32_t id : {0, -1, 1, 127, 131, 255, 265, 70000})
        EXPECT_TRUE(bitmapResource(id).isEmpty()) << id;
    CBitmap* missing = new CBitmap(265);
    EXPECT_FALSE(missing->isLoaded());
    missing->forget();
}

// A packed DIB cut short, or one whose palette runs past its end, is refused.
TEST(BitmapResources, APackedBitmapThatDoesNotHoldWhatItsHeaderSaysIsRefused) {
    const std::vector<unsigned char> file = committedFile("field.bmp"); // 14 colours
    ASSERT_GT(file.size(), 54u);
    std::vector<unsigned char> packed(file.begin() + 14, file.end());
    PixelBuffer out;
    ASSERT_TRUE(decodeBmp(packed.data(), packed.size(), out));
    EXPECT_FALSE(decodeBmp(packed.data(), packed.size() - 1, out));
    std::vector<unsigned char> manyColours = packed;
    manyColours[32] = 0x2C; // 300 colours
    manyColours[33] = 0x01;
    EXPECT_FALSE(decodeBmp(manyColours.data(), manyColours.size(), out));
    // Fewer colours than stand there: the pixels would start inside the palette.
    std::vector<unsigned char> fewer = packed;
    fewer[32] = 10;
    PixelBuffer shifted;
    ASSERT_TRUE(decodeBmp(fewer.data(), fewer.size(), shifted));
    EXPECT_FALSE(samePixels(shifted, out));
}

} // namespace
} // namespace tbx
