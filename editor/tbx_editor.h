// The plug-in's window: the 48 channels on the left (a select lamp and a name field
// each) and, right of the divider, the strip that shows the selected channel.
#pragma once

#include "editor/editor_host.h"
#include "editor/editor_tags.h"
#include "editor/keyboard_popup.h"
#include "engine/capacities.h"
#include "platform/gui/aeff_gui_editor.h"
#include "platform/gui/kick_button.h"
#include "platform/gui/on_off_button.h"
#include "platform/gui/param_display.h"
#include "platform/gui/sliders.h"
#include "platform/gui/splash_screen.h"
#include "platform/gui/text_edit.h"

namespace tbx {

class TBXEditor : public AEffGUIEditor, public CControlListener {
  public:
    // control; loads the bitmaps, which it keeps until it is destroyed
    explicit TBXEditor(AudioEffect* effect);
    // control; releases the bitmaps (the controls keep theirs while they exist)
    ~TBXEditor() override;

    // GUI thread; builds the frame and every control in the host's window parent;
    // false, with nothing built, when the window, a bitmap or memory is missing
    bool open(void* parent) override;
    // GUI thread; the frame goes, and every control with it
    void close() override;
    // GUI thread; puts the selected channel's values into the strip
    void refreshStrip();
    // GUI thread
    void valueChanged(CDrawContext* context, CControl* control) override;

    int32_t selectedChannel = 0;
    EditorHost* synth = nullptr;

    CBitmap* bmpBackground;
    CBitmap* bmpChannelButton;
    CBitmap* bmpSmallButton;
    CBitmap* bmpField;
    CBitmap* bmpSmallField;
    CBitmap* bmpFaderBody;
    CBitmap* bmpFaderHandle;
    CBitmap* bmpPanBody;
    CBitmap* bmpPanHandle;
    CBitmap* bmpKeyboard;
    CBitmap* bmpLoadButton;
    CBitmap* bmpSplash;

    COnOffButton* channelButtons[kNumChannels] = {};
    CTextEdit* nameFields[kNumChannels] = {};
    CParamDisplay* volumeDisplay = nullptr;
    CParamDisplay* panDisplay = nullptr;
    CVerticalSlider* volumeFader = nullptr;
    CHorizontalSlider* panSlider = nullptr;
    COnOffButton* muteGroupButtons[3] = {};
    CRect fwdKeyboardArea;
    CRect rvsKeyboardArea;
    KeyboardPopup* fwdKeyboard = nullptr;
    KeyboardPopup* rvsKeyboard = nullptr;
    CParamDisplay* fwdRootDisplay = nullptr;
    CParamDisplay* rvsRootDisplay = nullptr;
    COnOffButton* outputButtons[4] = {};
    CKickButton* loadButton = nullptr;
    CSplashScreen* splash = nullptr;

  private:
    bool bitmapsLoaded() const;
    bool buildControls();
    // The frame takes view; false when it or its place in the frame could not be had.
    template <typename View> bool add(View* view, View*& member);
};

} // namespace tbx
