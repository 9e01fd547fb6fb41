/*
 * Opens the instance's editor in a host window and turns its edits into port writes. The host's
 * features supply the parent window and the instance, whose link is attached before the editor
 * opens. From then on the host's idle calls drive the editor, until the UI is deleted or the
 * instance says it is gone.
 */
#include "lv2/ui_instance.h"

#include "lv2/host_features.h"
#include "lv2/lv2_instance.h"
#include "lv2/port_layout.h"

#include <lv2/instance-access/instance-access.h>

#include <cstring>
#include <memory>
#include <new>

namespace tbx {
namespace {

bool isPort(int32_t index) { return index >= 0 && index < static_cast<int32_t>(kLv2ControlPorts); }

} // namespace

Lv2Ui* Lv2Ui::open(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                   const LV2_Feature* const* features) {
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    auto* instance = static_cast<Lv2Instance*>(
        const_cast<void*>(findFeature(features, LV2_INSTANCE_ACCESS_URI)));
    if (parent == nullptr || instance == nullptr || write == nullptr) return nullptr;
    TBXEditor* editor = instance->editorLink.editor();
    if (editor == nullptr) return nullptr;
    const auto* touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));
    std::unique_ptr<Lv2Ui> ui(new (std::nothrow)
                                  Lv2Ui(instance->editorLink, write, controller, touch));
    if (ui == nullptr || !instance->editorLink.attach(*ui)) return nullptr;
    if (!editor->open(parent)) {
        instance->editorLink.detach(*ui);
        return nullptr;
    }
    // For an X11 UI the widget is the window's id carried in a pointer, not an address.
    if (widget != nullptr) *widget = reinterpret_cast<LV2UI_Widget>(editor->nativeWindowId());
    if (const auto* resize =
            static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize)))
        resize->ui_resize(resize->handle, editor->windowRect().width(),
                          editor->windowRect().height());
    // The host owns the UI from here and gives it back through the descriptor's cleanup.
    return ui.release();
}

Lv2Ui::~Lv2Ui() {
    // After instanceGone the link may no longer exist, so neither it nor the editor is reached
    // through it.
    if (link_ == nullptr) return;
    // Closing may end a drag, told to the host while this UI is still attached.
    if (TBXEditor* editor = link_->editor()) editor->close();
    link_->detach(*this);
}

int Lv2Ui::idle() {
    if (link_ == nullptr) return 1;
    if (TBXEditor* editor = link_->editor()) editor->idle();
    return 0;
}

void Lv2Ui::automated(int32_t index, float value) {
    // Format 0 is LV2's plain float for a control port, so the size must be that of one float.
    if (isPort(index)) write_(controller_, lv2ControlPort(index), sizeof(float), 0, &value);
}

bool Lv2Ui::touch(int32_t index, bool grabbed) {
    if (touch_ == nullptr || !isPort(index)) return false;
    touch_->touch(touch_->handle, lv2ControlPort(index), grabbed);
    return true;
}

} // namespace tbx
