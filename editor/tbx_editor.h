// The plug-in's window: the 48 channels on the left (a select lamp and a name field
// each) and, right of the divider, the strip that shows the selected channel.
#pragma once

#include "editor/editor_host.h"
#include "editor/editor_tags.h"
#include "editor/keyboard_popup.h"
#include "editor/load_flow.h"
#include "editor/parameter_updates.h"
#include "engine/capacities.h"
#include "platform/dialogs/file_chooser.h"
#include "platform/gui/gui_editor.h"
#include "platform/gui/kick_button.h"
#include "platform/gui/on_off_button.h"
#include "platform/gui/param_display.h"
#include "platform/gui/sliders.h"
#include "platform/gui/splash_screen.h"
#include "platform/gui/text_edit.h"

#include <string>
#include <unordered_map>

namespace tbx {

class TBXEditor : public GUIEditor, public CControlListener {
  public:
    // control; loads the bitmaps, which it keeps until it is destroyed; host outlives it
    explicit TBXEditor(EditorHost& host);
    // control; releases the bitmaps (the controls keep theirs while they exist)
    ~TBXEditor() override;

    // GUI thread; builds the frame and every control in the host's window parent;
    // false, with nothing built, when the window, a bitmap or memory is missing
    bool open(void* parent) override;
    // GUI thread; the frame goes, and every control with it
    void close() override;
    // GUI thread; the window's events and redraws, and labels a held store kept out
    void idle() override;
    // GUI thread, from idle; a file chooser's answer
    void idleWork() override;
    // any thread (hosts set parameters from their audio threads too): records the
    // change, which the next idle shows; with the window closed, nothing
    void setParameter(int32_t index, float value) override;
    // GUI thread, from idle: shows what setParameter recorded
    void update() override;
    // GUI thread; puts the selected channel's values into the strip
    void refreshStrip();
    // GUI thread; what a control the user worked does to its parameter
    void valueChanged(CDrawContext* context, CControl* control) override;
    void controlBeginEdit(CDrawContext* context, CControl* control) override;
    void controlEndEdit(CDrawContext* context, CControl* control) override;
    // GUI thread; asks for sound files for the channels from the selected one, or a kit; the
    // load starts at the idle after the chooser has answered, and is ignored while one runs
    void loadSampleDialog();
    // control; the chooser the load button uses (tests give one of their own)
    void setFileChooser(std::unique_ptr<platform::FileChooser> chooser);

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
    ParameterUpdates updates_;
    // Set last by open, cleared first by close; read by setParameter on any thread.
    std::atomic<bool> windowOpen_{false};
    // The parameter a drag is changing, -1 when none.
    int32_t dragIndex_ = -1;
    std::unique_ptr<platform::FileChooser> chooser_;
    int32_t loadChannel_ = 0; // the channel a chooser that is open loads into
    LoadFlow load_;
    // The label id each name field waits to show, -1 when none: set by open and by label
    // changes, and kept past a look-up that another program's hold on the store kept out.
    int32_t wantedLabels_[kNumChannels] = {};
    // Label texts known by id: a label's text never changes once stored, so a name the load
    // just gave or a look-up once read is shown again without asking the store, which the
    // loader may be writing to meanwhile.
    std::unordered_map<int32_t, std::string> knownLabels_;
    // The last look-ups were kept out of a held store: until one gets through, each idle tries
    // the waiting labels again without waiting, and tells nothing more.
    bool storeHeld_ = false;

  private:
    bool bitmapsLoaded() const;
    bool buildControls();
    // One change of a parameter the user made, as a gesture of its own.
    void automate(int32_t index, float value);
    void showParameter(int32_t index, float value);
    void selectChannel(CDrawContext* context, int32_t channel);
    void pickNote(CDrawContext* context, KeyboardPopup* popup);
    // The load flow (sample_loading.cpp), GUI thread.
    void startChosenLoad(const std::vector<std::string>& paths);
    void applyLoadNews();
    void applyLoaded(const LoadedChannel& done);
    void showLoadProgress(const LoadNews& news);
    // The name the channel's label id gives, read at the next update.
    void showStoredName(int32_t channel);
    void endLoad();
    // The loader stops; what it filled is applied by the next applyLoadNews.
    void stopChosenLoad();
    // GUI thread; the labels the name fields wait for, read within one wait for them all.
    void readWantedLabels();
    // The frame takes view; false when it or its place in the frame could not be had.
    template <typename View> bool add(View* view, View*& member);
};

} // namespace tbx
