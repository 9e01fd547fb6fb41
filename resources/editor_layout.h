// The editor's window, once: where each control stands over the background and the
// panel's printed places around them. The editor builds its controls on these
// rectangles and the artwork draws the panel around the same ones.
#pragma once

#include <array>

namespace tbx::layout {

// A control's rectangle: right and bottom exclusive, as its bitmap covers it.
struct ControlRect {
    int left, top, right, bottom;
};

// Pixels a print must stay within, every edge inclusive.
struct PixelSpan {
    int x0, y0, x1, y1;
};

constexpr int kPanelWidth = 630;
constexpr int kPanelHeight = 300;
constexpr int kDividerX = 487;
constexpr int kDividerTop = 4, kDividerBottom = 295; // inclusive

constexpr int kChannelRows = 6, kChannelColumns = 8;
constexpr ControlRect channelLamp(int row, int column) {
    return {40 + 56 * column, 10 + 46 * row, 68 + 56 * column, 30 + 46 * row};
}
constexpr ControlRect channelField(int row, int column) {
    return {29 + 56 * column, 32 + 46 * row, 79 + 56 * column, 48 + 46 * row};
}

constexpr ControlRect kFader{500, 16, 540, 168};
constexpr ControlRect kVolumeDisplay{500, 170, 540, 186};
constexpr ControlRect kPanSlider{548, 146, 598, 168};
constexpr ControlRect kPanDisplay{548, 170, 598, 186};
// A press on a root display opens its keyboard, which stands on the same place.
constexpr ControlRect kRootFwdDisplay{548, 70, 598, 86};
constexpr ControlRect kRootRvsDisplay{548, 108, 598, 124};
constexpr std::array<ControlRect, 3> kMuteButtons{
    {{548, 16, 568, 30}, {548, 34, 568, 48}, {548, 52, 568, 66}}};
// Main, 1/2, 3/4, 5/6.
constexpr std::array<ControlRect, 4> kOutputButtons{
    {{500, 214, 520, 228}, {500, 232, 520, 246}, {548, 214, 568, 228}, {548, 232, 568, 246}}};
constexpr ControlRect kLoadButton{500, 258, 524, 282};
// The about box opens from a press on the logo plate.
constexpr ControlRect kSplashButton{542, 255, 598, 279};
constexpr PixelSpan kLogoPlate{543, 256, 596, 277};

// Where the popups show over the window: the keyboards below their displays, the
// about box over the channels.
constexpr ControlRect kFwdKeyboardArea{180, 70, 604, 154};
constexpr ControlRect kRvsKeyboardArea{180, 108, 604, 192};
constexpr ControlRect kSplashArea{152, 27, 478, 273};

struct Label {
    const char* text;
    PixelSpan span;
};

// The strip's printed labels and the pixels each must stay within; the mute group
// labels sit level with their buttons inside x 574..588, y 14..62.
constexpr std::array<Label, 11> kStripLabels{{
    {"m1", {574, 18, 588, 26}},
    {"m2", {574, 36, 588, 44}},
    {"m3", {574, 54, 588, 62}},
    {"fwd", {550, 89, 570, 101}},
    {"rev", {550, 128, 568, 137}},
    {"volume", {502, 189, 538, 201}},
    {"pan", {550, 192, 567, 203}},
    {"m", {524, 216, 531, 225}},
    {"1/2", {524, 232, 539, 244}},
    {"3/4", {572, 213, 592, 225}},
    {"5/6", {572, 232, 590, 244}},
}};

// The fader's scale, in dB; the handle's centre line for a gain g lies at track row
// 135 - 108 * g^(1/3).
constexpr std::array<int, 7> kFaderMarksDb{0, -6, -12, -18, -24, -36, -48};
constexpr int kFaderBottomRow = 135, kFaderTravel = 108;

// The pan handle's centre line over the track at the middle position.
constexpr int kPanCentreColumn = 25;

} // namespace tbx::layout
