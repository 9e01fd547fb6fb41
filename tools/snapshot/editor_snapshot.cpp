/*
 * Opens a plug-in's editor without a visible window, lets it draw and copies its pixels into a
 * Picture. The editor is driven through its own calls in a host's order: open, idle, perhaps one
 * press and another idle, then close. It is reached through the plug-in's C++ object, so the
 * instance must be built into this program.
 */
#include "tools/snapshot/editor_snapshot.h"

#include "editor/tbx_editor.h"
#include "tools/files/input_error.h"

namespace tbx::snapshot {
namespace {

CPoint middleOf(const CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

} // namespace

Picture snapEditor(host::PluginInstance& plugin, int32_t channel, Popup popup) {
    auto* effect = static_cast<AudioEffect*>(plugin.effect()->object);
    auto* editor = dynamic_cast<TBXEditor*>(effect->getEditor());
    if (editor == nullptr) throw files::InputError("the plug-in has no editor");
    // Channel and offscreen mode are set ahead of open(), so that the first drawing already
    // follows them.
    editor->selectedChannel = channel;
    editor->setOffscreen(true);
    if (!editor->open(nullptr)) throw files::InputError("the editor's window could not open");
    editor->idle();

    // Opened the way a user opens it: a press on its control.
    CControl* opener = popup == Popup::kForward   ? editor->fwdKeyboard
                       : popup == Popup::kReverse ? static_cast<CControl*>(editor->rvsKeyboard)
                       : popup == Popup::kAbout   ? editor->splash
                                                  : nullptr;
    if (opener != nullptr) {
        editor->getFrame()->handleEvent(
            pointerEvent(InputEvent::Kind::kPress, middleOf(opener->getViewSize())));
        // The press only changes the editor's state; a second idle gives it the chance to draw the
        // popup before the pixels are read.
        editor->idle();
    }

    const PixelBuffer& pixels = editor->getFrame()->pixels();
    Picture picture;
    picture.width = pixels.width();
    picture.height = pixels.height();
    // The cast comes first so that the product is computed in size_t, not in 32 bits.
    picture.rgb.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            // Red sits in bits 16 to 23, green below it, blue lowest: 0x123456 is stored as 0x12,
            // 0x34, 0x56. The top byte is dropped.
            const uint32_t c = pixels.pixel(x, y);
            picture.rgb.push_back(static_cast<uint8_t>(c >> 16));
            picture.rgb.push_back(static_cast<uint8_t>(c >> 8));
            picture.rgb.push_back(static_cast<uint8_t>(c));
        }
    // Closed only after the copy, because pixels refers to the frame's own buffer.
    editor->close();
    return picture;
}

} // namespace tbx::snapshot
