/*
 * Opens the plug-in's editor offscreen, works it through pointer events as a user would, and
 * copies its pixels into a Picture. snapEditor sets the channel, opens the editor, lets loadChosen
 * press the load button if files were chosen, presses a popup's control if one was asked for, and
 * reads the pixels last. The idles between these steps belong to the order, since the editor does
 * its pending work in them.
 */
#include "tools/snapshot/editor_snapshot.h"

#include "editor/tbx_editor.h"
#include "platform/dialogs/message_box.h"
#include "shell/tamborix_synth.h"
#include "tools/files/input_error.h"
#include "tools/snapshot/chosen_files.h"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace tbx::snapshot {
namespace {

CPoint middleOf(const CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Both events go to the frame at the control's middle, not to the control itself, so they take the
// way of real pointer input.
void click(TBXEditor& editor, const CControl& control) {
    const CPoint at = middleOf(control.getViewSize());
    editor.getFrame()->handleEvent(pointerEvent(InputEvent::Kind::kPress, at));
    editor.getFrame()->handleEvent(pointerEvent(InputEvent::Kind::kRelease, at));
}

// What the plug-in tells while the chosen files load, from whichever thread tells it.
class ToldMessages {
  public:
    ToldMessages() { platform::setMessageSink(&ToldMessages::record, this); }
    ~ToldMessages() { platform::setMessageSink(nullptr, nullptr); }
    // The sink holds this object's address, and the destructor of a copy would clear the sink
    // while the first object still needs it.
    ToldMessages(const ToldMessages&) = delete;
    ToldMessages& operator=(const ToldMessages&) = delete;

    std::string text() {
        const std::lock_guard lock(mutex_);
        return text_;
    }

  private:
    // Each message starts with a line feed, so an empty text_ means that nothing was told, and the
    // whole can be appended to an error's first line.
    static void record(void* context, const char* caption, const char* text) {
        auto* self = static_cast<ToldMessages*>(context);
        const std::lock_guard lock(self->mutex_);
        self->text_ += std::string("\n") + caption + ": " + text;
    }
    std::mutex mutex_;
    std::string text_;
};

// The load button pressed, the chooser answering at the idle after, and the idles that set
// and show what the loader filled once it is done.
void loadChosen(TBXEditor& editor, TamborixSynth& synth, const std::vector<std::string>& chosen) {
    auto owned = std::make_unique<AnsweringChooser>(chosen);
    // The editor takes ownership below; this reference is kept to ask afterwards how the choice
    // went, and holds only while the editor keeps the chooser.
    AnsweringChooser& chooser = *owned;
    editor.setFileChooser(std::move(owned));
    ToldMessages told;
    click(editor, *editor.loadButton);
    editor.idle();
    // Asked before answered(), which is false in this case as well: the error can then name the
    // path that was too long.
    if (!chooser.tooLong().empty())
        throw files::fileError(chooser.tooLong(), "is longer than the " +
                                                      std::to_string(chooser.longestPath()) +
                                                      " bytes a chosen path may have");
    if (!chooser.answered()) throw std::runtime_error("the editor did not ask for the files");
    synth.instrument.loader.settle();
    editor.idle();
    editor.idle();
    const std::string text = told.text();
    if (!text.empty())
        throw files::InputError("the chosen files did not all load; nothing was written:" + text);
}

} // namespace

Picture snapEditor(host::PluginInstance& plugin, int32_t channel, Popup popup,
                   const std::vector<std::string>& chosen) {
    // The cast from an untyped pointer rests on the plug-in being the one built into this program;
    // the dynamic casts below then check the exact types.
    auto* effect = static_cast<AudioEffect*>(plugin.effect()->object);
    auto* editor = dynamic_cast<TBXEditor*>(effect->getEditor());
    auto* synth = dynamic_cast<TamborixSynth*>(effect);
    if (editor == nullptr || synth == nullptr) throw files::InputError("the plug-in has no editor");
    // Counted from 0: the command line's channel 1 arrives here as 0.
    editor->selectedChannel = channel;
    editor->setOffscreen(true);
    if (!editor->open(nullptr)) throw files::InputError("the editor's window could not open");
    editor->idle();
    if (!chosen.empty()) {
        try {
            loadChosen(*editor, *synth, chosen);
        } catch (...) {
            // Closes the editor before the error goes on, as the normal way out does.
            editor->close();
            throw;
        }
    }

    // Opened the way a user opens it: a press on its control.
    CControl* opener = popup == Popup::kForward   ? editor->fwdKeyboard
                       : popup == Popup::kReverse ? static_cast<CControl*>(editor->rvsKeyboard)
                       : popup == Popup::kAbout   ? editor->splash
                                                  : nullptr;
    if (opener != nullptr) {
        editor->getFrame()->handleEvent(
            pointerEvent(InputEvent::Kind::kPress, middleOf(opener->getViewSize())));
        editor->idle();
    }

    const PixelBuffer& pixels = editor->getFrame()->pixels();
    Picture picture;
    picture.width = pixels.width();
    picture.height = pixels.height();
    // Widened to size_t before multiplying, so the product is not worked out in 32 bits. A picture
    // of 800 by 600 takes 1,440,000 bytes.
    picture.rgb.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7. The casts keep the low
            // eight bits, which drops the top byte: 0xFF102030 gives 0x10, 0x20, 0x30.
            const uint32_t c = pixels.pixel(x, y);
            picture.rgb.push_back(static_cast<uint8_t>(c >> 16));
            picture.rgb.push_back(static_cast<uint8_t>(c >> 8));
            picture.rgb.push_back(static_cast<uint8_t>(c));
        }
    editor->close();
    return picture;
}

} // namespace tbx::snapshot
