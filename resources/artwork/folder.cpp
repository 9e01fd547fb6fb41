/*
 * Draws the load button in its two states. drawLoadButton paints each state on a canvas of its
 * own, the button first and the folder over it, then pastes the two into one tall picture.
 * Separate canvases let both states use the same coordinates and keep one state's shadows out of
 * the other's half. The dy passed to the folder functions moves the whole folder down, by one
 * pixel when pressed.
 */
#include "resources/artwork/folder.h"

#include "resources/artwork/shapes.h"
#include "resources/artwork/style.h"

namespace tbx::artwork {
namespace {

constexpr int kSide = 24;
constexpr Colour kFolderBack = rgb(196, 128, 36);
constexpr Colour kFolderFront = rgb(246, 186, 72);
constexpr Colour kFolderLight = rgb(255, 218, 130);
constexpr Colour kPaper = rgb(236, 234, 226);

void drawButton(Canvas& canvas, bool pressed) {
    const Box all{0, 0, float(kSide), float(kSide)};
    fillRoundedBox(canvas, all, 3.5f, kBezel);
    const Box face = all.inset(1.5f);
    fillRoundedBox(canvas, face, 2.5f, [&](float, float y) {
        // t runs from 0 at the top of the face to 1 at the bottom. At rest the face darkens
        // downwards; pressed, it lightens, which makes it look sunken.
        const float t = (y - face.top) / face.height();
        return pressed ? mix(rgb(40, 41, 45), rgb(70, 72, 78), t)
                       : mix(rgb(112, 114, 120), rgb(52, 53, 58), t);
    });
    // A lit upper rim on the raised button, a shadowed one on the pressed.
    for (int x = 3; x < kSide - 3; ++x)
        canvas.blend(x, 2, pressed ? kShadow : kHighlight, pressed ? 0.5f : 0.35f);
}

void drawClosedFolder(Canvas& canvas, float dy) {
    const Box back{5, 7 + dy, 19, 18 + dy};
    // The shadow must go down first, so that the folder covers all but the strip showing at the
    // right and below.
    fillRoundedBox(canvas, back.moved(0.6f, 0.8f), 1.5f, kShadow, 0.6f);
    fillRoundedBox(canvas, Box{5, 5.5f + dy, 11, 9 + dy}, 1.2f, kFolderBack); // the tab
    fillRoundedBox(canvas, back, 1.5f, kFolderBack);
    // Starting 1.5 pixels below the back's top edge leaves a strip of the darker back in sight
    // above the front.
    const Box front{5, 8.5f + dy, 19, 18 + dy};
    fillRoundedBox(canvas, front, 1.5f, [&](float, float y) {
        return mix(kFolderLight, kFolderFront, (y - front.top) / front.height());
    });
}

void drawOpenFolder(Canvas& canvas, float dy) {
    const Box back{5, 7 + dy, 19, 18 + dy};
    fillRoundedBox(canvas, back.moved(0.6f, 0.8f), 1.5f, kShadow, 0.6f);
    fillRoundedBox(canvas, Box{5, 5.5f + dy, 11, 9 + dy}, 1.2f, kFolderBack);
    fillRoundedBox(canvas, back, 1.5f, kFolderBack * 0.8f);
    // A sheet standing up out of it: the sample about to be taken.
    fillRoundedBox(canvas, Box{7.5f, 6 + dy, 17.5f, 16 + dy}, 0.8f, kPaper);
    // The cast truncates: with dy = 1 the lines land on rows 9, 11 and 13.
    for (float line : {8.5f, 10.5f, 12.5f})
        fillRect(canvas, 9, static_cast<int>(line + dy), 16, static_cast<int>(line + dy) + 1,
                 rgb(150, 150, 146), 0.8f);
    // The front flap swung down and forward.
    const std::array<Point, 4> flap{
        {{7.5f, 11 + dy}, {21.0f, 11 + dy}, {18.5f, 18 + dy}, {4.5f, 18 + dy}}};
    // The box encloses the flap's corners, which span 4.5 to 21 across, and its height also scales
    // the gradient.
    const Box area{4, 11 + dy, 21, 18 + dy};
    paintShape(
        canvas, area, [&](float x, float y) { return polygonDistance(x, y, flap); },
        [&](float, float y) {
            return mix(kFolderLight, kFolderFront, (y - area.top) / area.height());
        });
}

} // namespace

Canvas drawLoadButton() {
    Canvas canvas(kSide, 2 * kSide, kShadow);
    Canvas rest(kSide, kSide, kShadow), pressed(kSide, kSide, kShadow);
    drawButton(rest, false);
    drawClosedFolder(rest, 0);
    drawButton(pressed, true);
    drawOpenFolder(pressed, 1);
    canvas.paste(rest, 0, 0);
    canvas.paste(pressed, 0, kSide);
    return canvas;
}

} // namespace tbx::artwork
