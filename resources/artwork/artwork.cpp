/*
 * Turns canvases from the drawing functions into the editor's BMP files. drawBitmaps pairs each
 * resource id with its picture and passes both through reduce, while writeBitmaps loads the font,
 * then encodes and writes the results one by one. The whole set is finished in memory before the
 * first file is opened, so an unreadable font leaves the folder untouched.
 */
#include "resources/artwork/artwork.h"

#include "resources/artwork/bmp_file.h"
#include "resources/artwork/fader.h"
#include "resources/artwork/fields.h"
#include "resources/artwork/folder.h"
#include "resources/artwork/handle_cut.h"
#include "resources/artwork/keyboard.h"
#include "resources/artwork/lamps.h"
#include "resources/artwork/pan.h"
#include "resources/artwork/panel.h"
#include "resources/artwork/splash.h"
#include "resources/editor_bitmaps.h"

#include <fstream>

namespace tbx::artwork {
namespace {

// The id alone decides the file name, so a picture paired with the wrong id lands in another
// bitmap's file.
Bitmap reduce(int32_t id, const Canvas& picture, const QuantiseOptions& options) {
    return {id, std::string(editorBitmapFile(id)),
            quantise(picture.toRgb8(), picture.width(), picture.height(), options)};
}

} // namespace

std::vector<Bitmap> drawBitmaps(const Font& font) {
    const QuantiseOptions plain;
    // Handles keep their white exactly: the toolkit leaves those pixels out.
    const QuantiseOptions handle{256, {toRgb8(kTransparent)}};
    std::vector<Bitmap> bitmaps;
    bitmaps.push_back(reduce(kBitmapBackground, drawPanel(font), plain));
    bitmaps.push_back(reduce(kBitmapFaderBody, drawFaderTrack(font), plain));
    bitmaps.push_back(reduce(kBitmapFaderHandle, drawFaderHandle(), handle));
    bitmaps.push_back(reduce(kBitmapChannelButton, drawLampPair(28, 20), plain));
    bitmaps.push_back(reduce(kBitmapField, drawField(50, 16), plain));
    bitmaps.push_back(reduce(kBitmapSmallField, drawField(40, 16), plain));
    bitmaps.push_back(reduce(kBitmapSmallButton, drawLampPair(20, 14), plain));
    bitmaps.push_back(reduce(kBitmapPanBody, drawPanTrack(), plain));
    bitmaps.push_back(reduce(kBitmapPanHandle, drawPanHandle(), handle));
    bitmaps.push_back(reduce(kBitmapKeyboard, drawKeyboard(font), plain));
    bitmaps.push_back(reduce(kBitmapLoadButton, drawLoadButton(), plain));
    bitmaps.push_back(reduce(kBitmapSplash, drawSplash(font), plain));
    return bitmaps;
}

bool writeBitmaps(const std::string& fontPath, const std::filesystem::path& folder,
                  std::string& error) {
    const Font font(fontPath);
    if (!font.loaded()) {
        error = "cannot read the font " + fontPath;
        return false;
    }
    for (const Bitmap& bitmap : drawBitmaps(font)) {
        const std::vector<uint8_t> bytes = encodeBmp(bitmap.image);
        const std::filesystem::path path = folder / bitmap.file;
        // Binary mode keeps Windows from widening each 0x0A byte to two. The folder must exist by
        // now, as opening a file creates no directories.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open, write or flush leaves the stream in a failed state, so this one test
        // covers them all. Files written before the failure stay in the folder.
        if (!out.flush()) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

} // namespace tbx::artwork
