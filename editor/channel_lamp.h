// A channel's select lamp: a left press selects the channel as any lamp is pressed; a
// right press, or a left one with Control held, plays the channel's sample once to hear
// it and leaves the lamp, the selection and every parameter as they are.
#pragma once

#include "editor/editor_host.h"
#include "platform/gui/on_off_button.h"

namespace tbx {

class ChannelLamp final : public COnOffButton {
  public:
    // GUI thread, as every operation here; host outlives the lamp
    ChannelLamp(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                EditorHost& host, int32_t channel);

    void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;

  private:
    EditorHost& host_;
    int32_t channel_;
};

} // namespace tbx
