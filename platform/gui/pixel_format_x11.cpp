/*
 * Picks the TrueColor visual for a window and turns the toolkit's pixels into that visual's
 * layout. setUp has to succeed before put, since it fixes the depth, pixel size, channel tables
 * and fill bits that the later calls read. put then sends the buffer itself or has convert build
 * the area in scratch_ first; either way initImage describes the bytes to Xlib.
 */
#include "platform/gui/pixel_format_x11.h"

#include <bit>
#include <cstring>

namespace tbx {

namespace {

constexpr unsigned long kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

bool isCommonVisual(const XVisualInfo& v) {
    return v.c_class == TrueColor && v.depth == 24 && v.red_mask == kRed &&
           v.green_mask == kGreen && v.blue_mask == kBlue;
}

// The common visual first; then the deepest, with alpha (depth 32) last, since a
// compositor would show its unused bits as transparency.
int preference(const XVisualInfo& v) {
    // Other masks at depth 24 score 25, depth 16 scores 17 and depth 32 only 1, so 100 wins over
    // them.
    if (isCommonVisual(v)) return 100;
    return v.depth == 32 ? 1 : v.depth + 1;
}

int imageByteOrder() { return std::endian::native == std::endian::little ? LSBFirst : MSBFirst; }

} // namespace

bool chooseVisual(Display* display, const XWindowAttributes& parent, XVisualInfo& chosen) {
    XVisualInfo wanted{};
    wanted.screen = XScreenNumberOfScreen(parent.screen);
    wanted.visualid = XVisualIDFromVisual(parent.visual);
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualScreenMask | VisualIDMask, &wanted, &count);
    // The count is tested first because the list is null when nothing matched.
    const bool parentUsable = count > 0 && found[0].c_class == TrueColor;
    // Copied out before XFree releases the list.
    if (parentUsable) chosen = found[0];
    if (found != nullptr) XFree(found);
    if (parentUsable) return true;

    // The screen set above still applies; the visual id stays in wanted but is ignored, as the
    // mask no longer names it.
    wanted.c_class = TrueColor;
    found = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
    int best = -1;
    for (int i = 0; i < count; ++i)
        if (best < 0 || preference(found[i]) > preference(found[best])) best = i;
    if (best >= 0) chosen = found[best];
    if (found != nullptr) XFree(found);
    return best >= 0;
}

bool X11PixelWriter::setUp(Display* display, const XVisualInfo& visual) {
    depth_ = visual.depth;
    // Stays 0 when the server lists no format for this depth, and the size check below then
    // refuses the visual.
    bitsPerPixel_ = 0;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth_) bitsPerPixel_ = formats[i].bits_per_pixel;
    if (formats != nullptr) XFree(formats);
    if (visual.c_class != TrueColor || depth_ > 32) return false;
    if (bitsPerPixel_ != 8 && bitsPerPixel_ != 16 && bitsPerPixel_ != 24 && bitsPerPixel_ != 32)
        return false;

    masks_[0] = visual.red_mask;
    masks_[1] = visual.green_mask;
    masks_[2] = visual.blue_mask;
    // Both must hold: the masks match our pixels, and each pixel takes four bytes as in
    // PixelBuffer.
    direct_ = isCommonVisual(visual) && bitsPerPixel_ == 32;
    unsigned long used = 0;
    for (int c = 0; c < 3; ++c) {
        const unsigned long mask = masks_[c];
        if (mask == 0) return false;
        const int shift = std::countr_zero(mask);
        const int bits = std::popcount(mask);
        // At most 16 bits keeps v * top below within 32 bits, and the second test keeps the
        // shifted channel within a uint32_t.
        if (bits > 16 || shift + bits > 32) return false;
        const uint32_t top = (1u << bits) - 1;
        // A green mask of 0x07E0 gives shift 5, 6 bits and top 63, and 0x07E0 >> 5 is 63, so it
        // passes.
        if ((mask >> shift) != top) return false; // a channel is one run of bits
        // Scales 0..255 to 0..top, rounded to nearest, and moves it into place. For a 5-bit
        // channel (top 31), 128 becomes 4095 / 255 = 16 and 255 becomes 31.
        for (uint32_t v = 0; v < 256; ++v)
            tables_[c][v] = ((v * top + 127) / 255) << shift;
        used |= mask;
    }
    // Depth 32 is set apart because shifting a 32-bit unsigned long by 32 is undefined. With three
    // 8-bit channels in the low 24 bits, depth 32 gives a fill of 0xFF000000 and depth 24 gives 0.
    const unsigned long all = depth_ == 32 ? 0xFFFFFFFFul : (1ul << depth_) - 1;
    fill_ = static_cast<uint32_t>(all & ~used);
    return true;
}

bool X11PixelWriter::initImage(XImage& image, char* data, int32_t width, int32_t height,
                               int32_t bytesPerLine) const {
    image = XImage{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = data;
    // Our own byte order: Xlib swaps for a server of the other one.
    image.byte_order = imageByteOrder();
    image.bitmap_unit = 32;
    image.bitmap_bit_order = imageByteOrder();
    image.bitmap_pad = 32;
    image.depth = depth_;
    image.bytes_per_line = bytesPerLine;
    image.bits_per_pixel = bitsPerPixel_;
    image.red_mask = masks_[0];
    image.green_mask = masks_[1];
    image.blue_mask = masks_[2];
    // The image lives here and never owns data, so no XDestroyImage frees our buffer.
    return XInitImage(&image) != 0;
}

void X11PixelWriter::put(Display* display, Drawable drawable, GC gc, const PixelBuffer& pixels,
                         const CRect& area) {
    XImage image;
    if (direct_) {
        // Xlib only reads the image, so the buffer goes out as it is, no copy made.
        char* data = const_cast<char*>(reinterpret_cast<const char*>(pixels.data()));
        // The image describes the whole buffer, so area's own corner serves as both source and
        // destination.
        if (!initImage(image, data, pixels.width(), pixels.height(), pixels.width() * 4)) return;
        XPutImage(display, drawable, gc, &image, area.left, area.top, area.left, area.top,
                  static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()));
        return;
    }
    // Rows are rounded up to 4 bytes to match the bitmap_pad of 32: 5 pixels of 16 bits take 10
    // bytes, padded to 12.
    const int32_t bytesPerLine = (area.width() * bitsPerPixel_ / 8 + 3) / 4 * 4;
    // Has to come before scratch_.data() is taken, since the resize inside may move the storage.
    convert(pixels, area, bytesPerLine);
    if (!initImage(image, reinterpret_cast<char*>(scratch_.data()), area.width(), area.height(),
                   bytesPerLine))
        return;
    // The source starts at 0, 0 because scratch_ holds the area alone.
    XPutImage(display, drawable, gc, &image, 0, 0, area.left, area.top,
              static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()));
}

void X11PixelWriter::convert(const PixelBuffer& pixels, const CRect& area, int32_t bytesPerLine) {
    scratch_.resize(static_cast<size_t>(bytesPerLine) * area.height());
    const int bytes = bitsPerPixel_ / 8;
    for (int32_t y = 0; y < area.height(); ++y) {
        const uint32_t* from = pixels.row(area.top + y) + area.left;
        uint8_t* to = scratch_.data() + static_cast<size_t>(y) * bytesPerLine;
        for (int32_t x = 0; x < area.width(); ++x, to += bytes) {
            const uint32_t p = from[x];
            // With 5, 6 and 5 bits for red, green and blue from the top, 0xFF8000 becomes 0xF800 |
            // 0x0400 | 0 = 0xFC00.
            const uint32_t value = tables_[0][(p >> 16) & 0xFF] | tables_[1][(p >> 8) & 0xFF] |
                                   tables_[2][p & 0xFF] | fill_;
            switch (bytes) {
            case 1: *to = static_cast<uint8_t>(value); break;
            case 2: {
                const auto v16 = static_cast<uint16_t>(value);
                std::memcpy(to, &v16, 2);
                break;
            }
            case 3: // in our own byte order, as the image says
                for (int b = 0; b < 3; ++b) {
                    // The low byte goes first on a little-endian machine (shifts 0, 8, 16) and
                    // last on a big-endian one (16, 8, 0).
                    const int shift =
                        std::endian::native == std::endian::little ? 8 * b : 16 - 8 * b;
                    to[b] = static_cast<uint8_t>(value >> shift);
                }
                break;
            default: std::memcpy(to, &value, 4); break;
            }
        }
    }
}

} // namespace tbx
