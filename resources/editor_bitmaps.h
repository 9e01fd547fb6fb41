// The editor's bitmaps, each once: its name, its resource id and its file in
// resources/bitmaps/. The build reads this list as well (resources/CMakeLists.txt): it
// embeds the files, or writes the Windows resource script from it, so an id or a file
// named here is the one the editor loads and the artwork draws.
#pragma once

#include <cstdint>
#include <string_view>

// One X(name, id, file) a bitmap, one to a line, in the order of the resource script.
#define TBX_EDITOR_BITMAPS(X)                                                                      \
    X(Background, 128, "background.bmp")                                                           \
    X(FaderBody, 129, "fader_body.bmp")                                                            \
    X(FaderHandle, 130, "fader_handle.bmp")                                                        \
    X(ChannelButton, 256, "channel_button.bmp")                                                    \
    X(Field, 257, "field.bmp")                                                                     \
    X(SmallField, 258, "small_field.bmp")                                                          \
    X(SmallButton, 259, "small_button.bmp")                                                        \
    X(PanBody, 260, "pan_body.bmp")                                                                \
    X(PanHandle, 261, "pan_handle.bmp")                                                            \
    X(Keyboard, 262, "keyboard.bmp")                                                               \
    X(LoadButton, 263, "load_button.bmp")                                                          \
    X(Splash, 264, "splash.bmp")

namespace tbx {

// The resource ids the editor loads its bitmaps by.
enum : int32_t {
#define TBX_BITMAP_ID(name, id, file) kBitmap##name = id,
    TBX_EDITOR_BITMAPS(TBX_BITMAP_ID)
#undef TBX_BITMAP_ID
};

struct EditorBitmap {
    int32_t id;
    std::string_view file;
};

inline constexpr EditorBitmap kEditorBitmaps[] = {
#define TBX_BITMAP_ENTRY(name, id, file) {id, file},
    TBX_EDITOR_BITMAPS(TBX_BITMAP_ENTRY)
#undef TBX_BITMAP_ENTRY
};

// The file of a bitmap id; empty for an id the editor has no bitmap of.
constexpr std::string_view editorBitmapFile(int32_t id) {
    for (const EditorBitmap& bitmap : kEditorBitmaps)
        if (bitmap.id == id) return bitmap.file;
    return {};
}

} // namespace tbx
