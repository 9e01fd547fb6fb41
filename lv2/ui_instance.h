// One LV2 UI: the instance's editor opened in the host's parent window, its idle driven by
// the host, and the user's edits handed to the host as port writes inside touch gestures.
#pragma once

#include "lv2/ui_editor_link.h"

#include <lv2/ui/ui.h>

#include <cstdint>

namespace tbx {

class Lv2Ui {
  public:
    // GUI thread; the UI open in the parent, or null when a required feature (the parent,
    // the instance) is missing, another UI has the editor or its window could not be opened.
    // widget gets the editor's own window.
    static Lv2Ui* open(LV2UI_Write_Function write, LV2UI_Controller controller,
                       LV2UI_Widget* widget, const LV2_Feature* const* features);
    // GUI thread: the editor's window goes; the editor stays with the instance
    ~Lv2Ui();
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // GUI thread: the window's events and the editor's idle work; non-zero once the
    // instance has gone, so the host closes the UI
    int idle();
    // GUI thread, from the editor: a changed value written to its control port (ids have
    // no port and are kept by the instance itself)
    void automated(int32_t index, float value);
    // GUI thread; false when the host gave no touch, or index has no port
    bool touch(int32_t index, bool grabbed);
    // control, while the instance goes: nothing is touched from here on
    void instanceGone() { link_ = nullptr; }

  private:
    Lv2Ui(Lv2EditorLink& link, LV2UI_Write_Function write, LV2UI_Controller controller,
          const LV2UI_Touch* touch)
        : link_(&link), write_(write), controller_(controller), touch_(touch) {}

    Lv2EditorLink* link_;
    LV2UI_Write_Function write_;
    LV2UI_Controller controller_;
    const LV2UI_Touch* touch_;
};

} // namespace tbx
