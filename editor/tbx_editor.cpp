#include "editor/tbx_editor.h"

#include "editor/channel_lamp.h"
#include "editor/strip_values.h"
#include "editor/value_text.h"
#include "programs/parameter_index.h"

#include <new>

namespace tbx {
namespace {} // namespace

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
        const int32_t row = channel / 8;
        const int32_t column = channel % 8;
        const CRect lamp(40 + 56 * column, 10 + 46 * row, 68 + 56 * column, 30 + 46 * row);
        COnOffButton* lampButton = new (std::nothrow)
            ChannelLamp(lamp, this, kTagChannel + channel, bmpChannelButton, *synth, channel);
        if (!add(lampButton, channelButtons[channel])) return false;

        const CRect field(29 + 56 * column, 32 + 46 * row, 79 + 56 * column, 48 + 46 * row);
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
        new (std::nothrow) CVerticalSlider(CRect(500, 16, 540, 168), this, kTagVolume, 28, 136,
                                           bmpFaderHandle, bmpFaderBody, CPoint{0, 0}, kBottom);
    if (!add(fader, volumeFader)) return false;
    fader->setOffsetHandle(CPoint{1, 12});

    if (!add(new (std::nothrow) CParamDisplay(CRect(500, 170, 540, 186), bmpSmallField, 0),
             volumeDisplay))
        return false;
    volumeDisplay->setFont(kNormalFont);
    volumeDisplay->setFontColor(kBlack);
    volumeDisplay->setStringConvert(volumeToText);

    CHorizontalSlider* pan =
        new (std::nothrow) CHorizontalSlider(CRect(548, 146, 598, 168), this, kTagPan, 549, 585,
                                             bmpPanHandle, bmpPanBody, CPoint{0, 0}, kRight);
    if (!add(pan, panSlider)) return false;
    pan->setOffsetHandle(CPoint{2, 0});

    const struct {
        CParamDisplay*& display;
        CRect size;
        StringConvert convert;
    } displays[] = {
        {panDisplay, CRect(548, 170, 598, 186), panToText},
        {fwdRootDisplay, CRect(548, 70, 598, 86), noteToText},
        {rvsRootDisplay, CRect(548, 108, 598, 124), noteToText},
    };
    for (const auto& d : displays) {
        if (!add(new (std::nothrow) CParamDisplay(d.size, bmpField, 0), d.display)) return false;
        d.display->setFont(kNormalFont);
        d.display->setFontColor(kBlack);
        d.display->setStringConvert(d.convert);
    }

    fwdKeyboardArea = CRect(180, 70, 604, 154);
    if (!add(new (std::nothrow) KeyboardPopup(CRect(548, 70, 598, 86), this, kTagRootFwd,
                                              bmpKeyboard, fwdKeyboardArea, CPoint{0, 0}),
             fwdKeyboard))
        return false;
    rvsKeyboardArea = CRect(180, 108, 604, 192);
    if (!add(new (std::nothrow) KeyboardPopup(CRect(548, 108, 598, 124), this, kTagRootRvs,
                                              bmpKeyboard, rvsKeyboardArea, CPoint{0, 0}),
             rvsKeyboard))
        return false;

    for (int32_t i = 0; i < 3; ++i) {
        const CRect button(548, 16 + 18 * i, 568, 30 + 18 * i);
        if (!add(new (std::nothrow) COnOffButton(button, this, kTagMuteGroup1 + i, bmpSmallButton),
                 muteGroupButtons[i]))
            return false;
    }
    const CRect outputs[4] = {
        {500, 214, 520, 228}, {500, 232, 520, 246}, {548, 214, 568, 228}, {548, 232, 568, 246}};
    for (int32_t i = 0; i < 4; ++i)
        if (!add(new (std::nothrow)
                     COnOffButton(outputs[i], this, kTagOutputMain + i, bmpSmallButton),
                 outputButtons[i]))
            return false;

    if (!add(new (std::nothrow) CKickButton(CRect(500, 258, 524, 282), this, kTagLoad, 24,
                                            bmpLoadButton, CPoint{0, 0}),
             loadButton))
        return false;

    return add(new (std::nothrow) CSplashScreen(CRect(542, 255, 598, 279), this, kTagSplash,
                                                bmpSplash, CRect(152, 27, 478, 273), CPoint{0, 0}),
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

void TBXEditor::refreshStrip() {
    if (frame == nullptr) return;
    const int32_t s = selectedChannel;
    const float volume = synth->getParameter(paramIndex(kParamVolume, s));
    volumeFader->setValue(faderPosition(volume));
    volumeDisplay->setValue(volume);
    const float pan = synth->getParameter(paramIndex(kParamPan, s));
    panSlider->setValue(pan);
    panDisplay->setValue(pan);

    const int32_t output = truncated(synth->getParameter(paramIndex(kParamOutput, s)));
    for (int32_t k = 0; k < 4; ++k)
        outputButtons[k]->setValue(k == output ? 1.0f : 0.0f);
    const int32_t group = truncated(synth->getParameter(paramIndex(kParamMuteGroup, s)));
    for (int32_t n = 1; n <= 3; ++n)
        muteGroupButtons[n - 1]->setValue(n == group ? 1.0f : 0.0f);

    fwdRootDisplay->setValue(synth->getParameter(paramIndex(kParamRootFwd, s)));
    rvsRootDisplay->setValue(synth->getParameter(paramIndex(kParamRootRvs, s)));
    postUpdate();
}

} // namespace tbx
