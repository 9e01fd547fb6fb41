#include "editor/tbx_editor.h"

#include "editor/channel_lamp.h"
#include "editor/strip_values.h"
#include "editor/value_text.h"
#include "programs/parameter_index.h"
#include "resources/editor_layout.h"
#include "resources/editor_resources.h"

#include <new>

namespace tbx {
namespace {

// The toolkit draws from the library's own bitmaps and font from the moment the library
// is loaded, before any editor makes its bitmaps.
[[maybe_unused]] const bool resourcesInstalled = (installEditorResources(), true);

CRect rectOf(const layout::ControlRect& r) { return {r.left, r.top, r.right, r.bottom}; }

} // namespace

TBXEditor::TBXEditor(EditorHost& host)
    : synth(&host), bmpBackground(new CBitmap(kBitmapBackground)),
      bmpChannelButton(new CBitmap(kBitmapChannelButton)),
      bmpSmallButton(new CBitmap(kBitmapSmallButton)), bmpField(new CBitmap(kBitmapField)),
      bmpSmallField(new CBitmap(kBitmapSmallField)), bmpFaderBody(nullptr), bmpFaderHandle(nullptr),
      bmpPanBody(new CBitmap(kBitmapPanBody)), bmpPanHandle(new CBitmap(kBitmapPanHandle)),
      bmpKeyboard(new CBitmap(kBitmapKeyboard)), bmpLoadButton(new CBitmap(kBitmapLoadButton)),
      bmpSplash(new CBitmap(kBitmapSplash)) {
    // The fader's two come last of the twelve.
    bmpFaderBody = new CBitmap(kBitmapFaderBody);
    bmpFaderHandle = new CBitmap(kBitmapFaderHandle);
    rect = CRect(0, 0, bmpBackground->getWidth(), bmpBackground->getHeight());
}

TBXEditor::~TBXEditor() {
    // forget gives up the reference made by new in the constructor; it does not delete a bitmap
    // that a control still holds.
    for (CBitmap* bitmap :
         {bmpLoadButton, bmpKeyboard, bmpBackground, bmpChannelButton, bmpSmallButton, bmpField,
          bmpSmallField, bmpFaderBody, bmpFaderHandle, bmpPanBody, bmpPanHandle, bmpSplash})
        bitmap->forget();
}

bool TBXEditor::bitmapsLoaded() const {
    for (const CBitmap* bitmap :
         {bmpBackground, bmpChannelButton, bmpSmallButton, bmpField, bmpSmallField, bmpPanBody,
          bmpPanHandle, bmpKeyboard, bmpLoadButton, bmpSplash, bmpFaderBody, bmpFaderHandle})
        if (!bitmap->isLoaded()) return false;
    return true;
}

// Views are made with nothrow new, so lack of memory arrives here as null and is stopped before
// addView. The member is written before either test; after false it may be null or name a view the
// frame did not take, so callers give up at once.
template <typename View> bool TBXEditor::add(View* view, View*& member) {
    member = view;
    return view != nullptr && frame->addView(view);
}

bool TBXEditor::open(void* parent) {
    // A window without its pictures would show collapsed controls: refuse it whole.
    if (synth == nullptr || !bitmapsLoaded()) return false;
    // Opened again without a close between: the old window goes first.
    if (frame != nullptr) close();
    GUIEditor::open(parent);
    const CRect size(0, 0, bmpBackground->getWidth(), bmpBackground->getHeight());
    NativeWindow* screen = window();
    if (screen != nullptr) frame = new (std::nothrow) CFrame(size, parent, *screen, pixels());
    if (frame == nullptr || !frame->isOpen() || !buildControls()) {
        GUIEditor::close();
        return false;
    }
    refreshStrip();
    // A new open waits for a held store and tells of it anew.
    storeHeld_ = false;
    readWantedLabels();
    // What was recorded before is in the controls now; record from here on.
    updates_.clear();
    windowOpen_.store(true, std::memory_order_release);
    return true;
}

bool TBXEditor::buildControls() {
    frame->setBackground(bmpBackground);

    for (int32_t channel = 0; channel < kNumChannels; ++channel) {
        const int32_t row = channel / layout::kChannelColumns;
        const int32_t column = channel % layout::kChannelColumns;
        const CRect lamp = rectOf(layout::channelLamp(row, column));
        COnOffButton* lampButton = new (std::nothrow)
            ChannelLamp(lamp, this, kTagChannel + channel, bmpChannelButton, *synth, channel);
        if (!add(lampButton, channelButtons[channel])) return false;

        const CRect field = rectOf(layout::channelField(row, column));
        CTextEdit* name =
            new (std::nothrow) CTextEdit(field, this, kTagName + channel, nullptr, bmpField, 0);
        if (!add(name, nameFields[channel])) return false;
        // The names are read together once every control is there; until then, and for
        // a channel without one, the field is empty and only shows that it is.
        name->setPlaceholder(kNoLabel);
        wantedLabels_[channel] =
            synth->slotLabelId(channel) == -1
                ? -1
                : truncated(synth->getParameter(paramIndex(kParamLabelId, channel)));
        name->setFont(kSmallFont);
        name->setFontColor(kBlack);
    }
    // The lamp and the strip show the same channel, also after a reopening.
    channelButtons[selectedChannel]->setValue(1.0f);

    CVerticalSlider* fader =
        new (std::nothrow) CVerticalSlider(rectOf(layout::kFader), this, kTagVolume, 28, 136,
                                           bmpFaderHandle, bmpFaderBody, CPoint{0, 0}, kBottom);
    if (!add(fader, volumeFader)) return false;
    fader->setOffsetHandle(CPoint{1, 12});

    if (!add(new (std::nothrow) CParamDisplay(rectOf(layout::kVolumeDisplay), bmpSmallField, 0),
             volumeDisplay))
        return false;
    volumeDisplay->setFont(kNormalFont);
    volumeDisplay->setFontColor(kBlack);
    volumeDisplay->setStringConvert(volumeToText);

    CHorizontalSlider* pan =
        new (std::nothrow) CHorizontalSlider(rectOf(layout::kPanSlider), this, kTagPan, 549, 585,
                                             bmpPanHandle, bmpPanBody, CPoint{0, 0}, kRight);
    if (!add(pan, panSlider)) return false;
    pan->setOffsetHandle(CPoint{2, 0});

    const struct {
        CParamDisplay*& display;
        CRect size;
        StringConvert convert;
    } displays[] = {
        {panDisplay, rectOf(layout::kPanDisplay), panToText},
        {fwdRootDisplay, rectOf(layout::kRootFwdDisplay), noteToText},
        {rvsRootDisplay, rectOf(layout::kRootRvsDisplay), noteToText},
    };
    for (const auto& d : displays) {
        if (!add(new (std::nothrow) CParamDisplay(d.size, bmpField, 0), d.display)) return false;
        d.display->setFont(kNormalFont);
        d.display->setFontColor(kBlack);
        d.display->setStringConvert(d.convert);
    }

    fwdKeyboardArea = rectOf(layout::kFwdKeyboardArea);
    if (!add(new (std::nothrow) KeyboardPopup(rectOf(layout::kRootFwdDisplay), this, kTagRootFwd,
                                              bmpKeyboard, fwdKeyboardArea, CPoint{0, 0}),
             fwdKeyboard))
        return false;
    rvsKeyboardArea = rectOf(layout::kRvsKeyboardArea);
    if (!add(new (std::nothrow) KeyboardPopup(rectOf(layout::kRootRvsDisplay), this, kTagRootRvs,
                                              bmpKeyboard, rvsKeyboardArea, CPoint{0, 0}),
             rvsKeyboard))
        return false;

    for (int32_t i = 0; i < 3; ++i) {
        const CRect button = rectOf(layout::kMuteButtons[i]);
        if (!add(new (std::nothrow) COnOffButton(button, this, kTagMuteGroup1 + i, bmpSmallButton),
                 muteGroupButtons[i]))
            return false;
    }
    for (int32_t i = 0; i < 4; ++i)
        if (!add(new (std::nothrow) COnOffButton(rectOf(layout::kOutputButtons[i]), this,
                                                 kTagOutputMain + i, bmpSmallButton),
                 outputButtons[i]))
            return false;

    if (!add(new (std::nothrow) CKickButton(rectOf(layout::kLoadButton), this, kTagLoad, 24,
                                            bmpLoadButton, CPoint{0, 0}),
             loadButton))
        return false;

    return add(new (std::nothrow)
                   CSplashScreen(rectOf(layout::kSplashButton), this, kTagSplash, bmpSplash,
                                 rectOf(layout::kSplashArea), CPoint{0, 0}),
               splash);
}

void TBXEditor::close() {
    windowOpen_.store(false, std::memory_order_relaxed);
    // A chooser still open goes, choosing nothing; a load under way stops.
    if (chooser_ != nullptr) chooser_->cancel();
    stopChosenLoad();
    const int32_t dragged = dragIndex_;
    dragIndex_ = -1;
    GUIEditor::close();
    // A drag the window closed under ends, once and last: the host may close again, or
    // open again, from inside this call.
    if (dragged != -1) synth->endEdit(dragged);
    // What the load filled reaches the host, and its gesture ends.
    applyLoadNews();
}

void TBXEditor::idle() {
    // Labels a held store kept out are tried again at each idle, by the update.
    if (storeHeld_) postUpdate();
    GUIEditor::idle();
}

void TBXEditor::idleWork() {
    if (chooser_ != nullptr && chooser_->isRunning()) {
        std::vector<std::string> paths;
        if (chooser_->poll(&paths) == platform::FileChooser::Status::kChosen && !paths.empty())
            startChosenLoad(paths);
    }
    if (!load_.active) return;
    applyLoadNews();
    // Whatever the flow drew shows now, not at the next idle.
    if (frame != nullptr) frame->idle();
}

// Reads the synth afresh, so it suits both a new window and a change of channel.
void TBXEditor::refreshStrip() {
    if (frame == nullptr) return;
    const int32_t s = selectedChannel;
    const float volume = synth->getParameter(paramIndex(kParamVolume, s));
    // The fader needs the gain mapped to a position, while the display takes it unmapped.
    volumeFader->setValue(faderPosition(volume));
    volumeDisplay->setValue(volume);
    const float pan = synth->getParameter(paramIndex(kParamPan, s));
    panSlider->setValue(pan);
    panDisplay->setValue(pan);

    // At most one button lights; a value outside 0 to 3 lights none.
    const int32_t output = truncated(synth->getParameter(paramIndex(kParamOutput, s)));
    for (int32_t k = 0; k < 4; ++k)
        outputButtons[k]->setValue(k == output ? 1.0f : 0.0f);
    // Groups count from 1 and buttons from 0: group 2 lights muteGroupButtons[1], and group 0
    // lights none.
    const int32_t group = truncated(synth->getParameter(paramIndex(kParamMuteGroup, s)));
    for (int32_t n = 1; n <= 3; ++n)
        muteGroupButtons[n - 1]->setValue(n == group ? 1.0f : 0.0f);

    fwdRootDisplay->setValue(synth->getParameter(paramIndex(kParamRootFwd, s)));
    rvsRootDisplay->setValue(synth->getParameter(paramIndex(kParamRootRvs, s)));
    postUpdate();
}

} // namespace tbx
