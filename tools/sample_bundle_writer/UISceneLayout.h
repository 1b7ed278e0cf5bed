#pragma once
// The UI scene: a camera clearing the screen to a solid colour and an overlay canvas whose
// CanvasScaler scales it with the screen against an 800 x 600 reference, holding the library's own
// graphics as a build stores them: a simple image keeping its sprite's aspect, a sliced image
// narrower than its sprite's borders, a tiled image, a radial fill and a text label in the bundle's
// dynamic font; and the controls an event system with a standalone input module drives through the
// canvas's graphic raycaster: a button whose stored listeners change the label and a filled bar, a
// toggle with a check mark, a slider, a scroll view, an input field and a dropdown. The controls
// are the default control factory's trees, built without sprites (their images draw their colours
// alone), placed at their rectangles here with these colours and tints; the parts of a tree the
// factory lays out keep its layout, given below where the check draws them. Every sprite is cut from one
// sheet whose texels come from SheetTexel.
// Each element the writer places is anchored at its parent's lower left corner with its pivot at
// its centre, so its rectangle is given in reference units from that corner (the canvas's, or a
// control's for its parts). The bundle writer builds the scene from here and
// tools/text_scene_check --ui-scene computes the pixels it leaves after the first taps of kTaps or
// stops of kRoad; a further element takes its rectangle here, its components in UIScene.cpp and
// its model in the check.
#include <cstdint>

namespace ui_scene
{
// The rendering size the scene is drawn at (the player's --render-size): half the reference, so
// the canvas's scale factor is exactly 0.5 (the scaler interpolates logarithms of the two ratios).
inline constexpr int kWidth = 400;
inline constexpr int kHeight = 300;
inline constexpr float kReference[2] = {800, 600};
inline constexpr float kScale = 0.5f;
inline constexpr uint8_t kClear[3] = {36, 44, 60};

// A rectangle: lower left corner and size (reference units on the canvas, pixels on the sheet).
struct Rect
{
    float x, y, width, height;
};

// The sheet: opaque texels in blocks of kBlock x kBlock, each block its own colour, neighbours far
// apart in some channel, none near the clear colour. Point-filtered, so a pixel shows one texel.
inline constexpr int kSheetWidth = 256;
inline constexpr int kSheetHeight = 128;
inline constexpr int kBlock = 10;
struct Rgb
{
    uint8_t r, g, b;
};
inline constexpr Rgb SheetTexel(int x, int y)
{
    const int bx = x / kBlock, by = y / kBlock;
    return {uint8_t(128 + (bx * 53 + by * 19) % 128), uint8_t((bx * 29 + by * 71) % 256),
            uint8_t((bx * 97 + by * 43 + 64) % 256)};
}

// Sprites of the sheet, all at 100 pixels per unit (the canvas's reference, so one sprite pixel is
// one reference unit); borders are left, bottom, right, top.
struct SpriteCut
{
    const char* name;
    Rect rect;
    float border[4];
};
inline constexpr float kPixelsPerUnit = 100;
inline constexpr SpriteCut kSimpleSprite = {"Simple Sprite", {0, 0, 80, 40}, {0, 0, 0, 0}};
inline constexpr SpriteCut kSlicedSprite = {"Sliced Sprite", {80, 0, 100, 100}, {40, 40, 40, 40}};
inline constexpr SpriteCut kTiledSprite = {"Tiled Sprite", {180, 0, 40, 30}, {0, 0, 0, 0}};
inline constexpr SpriteCut kRadialSprite = {"Radial Sprite", {0, 40, 80, 80}, {0, 0, 0, 0}};

// The images. The simple one is square, so its 2:1 sprite keeps its aspect in a band through the
// middle; the sliced one is narrower than its borders (40 + 40 in 60: each becomes 30); the tiled
// one cuts its last column and row of tiles; the radial one shows 0.3 of a turn clockwise from the
// bottom.
inline constexpr Rect kSimpleImage = {40, 320, 240, 240};
inline constexpr Rect kSlicedImage = {320, 320, 60, 240};
inline constexpr Rect kTiledImage = {420, 320, 340, 220};
inline constexpr Rect kRadialImage = {40, 40, 240, 240};
inline constexpr float kRadialAmount = 0.3f;

// The label: upper left aligned in its rectangle, one line in the bundle's dynamic font (the
// fixture font, TextSceneLayout.h) at this size, drawn from glyphs rasterised at size x scale.
inline constexpr Rect kLabel = {320, 160, 440, 80};
inline constexpr const char* kLabelText = "Tovra UI 24";
inline constexpr int kLabelSize = 24;
inline constexpr uint8_t kLabelColor[4] = {255, 226, 120, 255};

// Colours as stored (0 to 1).
struct Colour
{
    float r, g, b, a;
};

// The bar: a horizontal fill from the left over its sprite, full until the button sets it.
inline constexpr SpriteCut kBarSprite = {"Bar Sprite", {180, 30, 60, 40}, {0, 0, 0, 0}};
inline constexpr Rect kBarImage = {640, 60, 120, 80};
inline constexpr float kBarFill = 1.0f;

// The button: a plain image (no sprite: the graphic's colour alone) tinted by its state. Its click
// event holds two persistent listeners, in this order: the label's `set_text` with kTappedText and
// the bar's `set_fillAmount` with kTappedFill.
inline constexpr Rect kButton = {320, 60, 180, 80};
inline constexpr Colour kButtonColour = {1.0f, 0.8f, 0.4f, 1.0f};
inline constexpr const char* kTappedText = "Button tapped";
inline constexpr float kTappedFill = 0.5f;

// The toggle: its background covering the toggle, tinted by its state, and a check mark, a child of
// the background (a tap on it reaches the toggle), faded out when the toggle is off. It starts on;
// its label has no font and draws nothing, as the button's text does.
inline constexpr Rect kToggle = {540, 60, 80, 80};
inline constexpr Colour kToggleColour = {0.85f, 0.85f, 0.85f, 1.0f};
inline constexpr Rect kCheckMark = {15, 15, 50, 50};
inline constexpr Colour kCheckMarkColour = {0.1f, 0.6f, 0.2f, 1.0f};

// Both controls' tints: a pressed control that the press selected shows the highlighted tint once
// the touch has ended, until another control takes the selection. The fade lasts kFadeDuration of
// unscaled time.
inline constexpr Colour kNormalTint = {1, 1, 1, 1};
inline constexpr Colour kHighlightedTint = {0.6f, 0.6f, 1.0f, 1};
inline constexpr Colour kPressedTint = {0.3f, 0.3f, 0.3f, 1};
inline constexpr Colour kDisabledTint = {0.5f, 0.5f, 0.5f, 0.5f};
inline constexpr float kFadeDuration = 0.1f;

// The input field and the label its end edit sets, in the free bands above the label and below
// the controls. The field's image draws kFieldBackColour, untinted; its text view is inset from its
// edges by kFieldTextInset (left, bottom, right, top), upper left aligned, one line in the bundle's
// font at the label's size; its placeholder has no font. The field's stored end-edit event has an
// event-mode listener setting the echo label's text. Both start empty. The field edits in the
// player's on-screen keyboard, and draws no caret while the keyboard shows its own text box.
inline constexpr Rect kField = {320, 251, 440, 50};
inline constexpr float kFieldTextInset[4] = {10, 6, 10, 7};
inline constexpr Rect kFieldText = {kField.x + kFieldTextInset[0], kField.y + kFieldTextInset[1],
                                    kField.width - kFieldTextInset[0] - kFieldTextInset[2],
                                    kField.height - kFieldTextInset[1] - kFieldTextInset[3]};
inline constexpr Rect kEcho = {320, 4, 440, 50};
inline constexpr uint8_t kFieldColor[4] = {150, 230, 255, 255};
inline constexpr uint8_t kEchoColor[4] = {255, 150, 210, 255};
inline constexpr Colour kFieldBackColour = {0.15f, 0.3f, 0.3f, 1.0f};

// The typing script: a tap on the field at kTypingTap, kTypedText typed on the keyboard and done
// sent, a screenshot once that has settled; the cancelling one then taps again, types kMoreText,
// sends cancel and screenshots: both show kTypedText again.
inline constexpr const char* kTypedText = "Tovra 42";
inline constexpr const char* kMoreText = " and more";
inline constexpr float kTypingTap = 1.0f;
inline constexpr float kKeyboardStep = 0.5f;
// The slider: 0 to 10 in whole numbers, no tint. Its background, the track, and its fill area are
// the band kSliderBand of its height; the handle slide area is its full height, kHandleSlideInset
// narrower and centred. The fill runs from the slider's left end to the handle's centre at the
// value (the fill area's inset and the fill's overhang cancel out there); the handle, kHandleWidth
// wide and as tall as the slider, spans the inset at value 0. Its drag grabs the handle at value
// 0 and moves it kSliderDrag of the handle slide area in kDragSteps moves: the value becomes
// kSliderValue.
inline constexpr Rect kSlider = {430, 550, 300, 40};
inline constexpr float kSliderBand[2] = {0.25f, 0.75f};
inline constexpr float kHandleSlideInset = 20;
inline constexpr float kSliderMax = 10;
inline constexpr float kHandleWidth = 20;
inline constexpr float kSliderDrag = 0.6f;
inline constexpr float kSliderValue = 6;
inline constexpr Colour kTrackColour = {0.2f, 0.3f, 0.9f, 1.0f};
inline constexpr Colour kFillColour = {0.9f, 0.3f, 0.2f, 1.0f};
inline constexpr Colour kHandleColour = {0.3f, 0.9f, 0.4f, 1.0f};

// The scroll view: clamped vertical movement over kRowCount plain rows of kRowHeight stacked down
// from its content's top edge, the content as wide as the viewport and kRowCount x kRowHeight -
// the view's height (120) taller; the viewport's mask clips them. The horizontal scrollbar hides
// (nothing to scroll); the vertical one, kScrollbarWidth wide on the view's right, shows and the
// viewport, hiding it, leaves it kScrollbarWidth + kScrollbarSpacing. Bar and handle are white and
// stay untinted; the view's own image lies under both. Its drag touches the viewport's centre,
// moves the content up kScrollDrag in kDragSteps moves and holds still kScrollHold before the
// release: the content stops at its end, kScrollEnd up.
inline constexpr Rect kScrollView = {282, 60, 36, 200};
inline constexpr float kScrollbarWidth = 20;
inline constexpr float kScrollbarSpacing = -3;
inline constexpr Rect kViewport = {kScrollView.x, kScrollView.y, kScrollView.width - kScrollbarWidth - kScrollbarSpacing,
                                   kScrollView.height};
inline constexpr Rect kScrollbar = {kScrollView.x + kScrollView.width - kScrollbarWidth, kScrollView.y, kScrollbarWidth,
                                    kScrollView.height};
inline constexpr Colour kScrollbarColour = {1, 1, 1, 1};
inline constexpr int kRowCount = 8;
inline constexpr float kRowHeight = 40;
inline constexpr float kScrollDrag = 150;
inline constexpr float kScrollEnd = kRowCount * kRowHeight - kScrollView.height;
inline constexpr float kScrollHold = 0.5f;
inline constexpr Colour kRowColours[kRowCount] = {{1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.2f, 1}, {0.2f, 0.2f, 1, 1},
                                                  {1, 1, 0.2f, 1},    {0.2f, 1, 1, 1},    {1, 0.2f, 1, 1},
                                                  {1, 0.6f, 0.2f, 1}, {0.6f, 0.2f, 1, 1}};

// The dropdown: its image kDropdownColour tinted by its state (the controls' tints), its arrow a
// white square of kArrowSize centred kArrowInset left of its right edge, and its caption in the
// bundle's font at kCaptionSize, upper left aligned in the rectangle kCaptionInset (left, bottom,
// right, top) inside its edges. The writer gives it kOptions in place of the factory's samples;
// it shows the first until the road chooses kChosenOption. Its list, shown over a blocker while
// open, hangs from kListGap above the dropdown's bottom edge and shrinks to its items, kItemHeight
// each with kItemPadding below and above them, the first option at the top. Choosing closes it:
// the list fades out over 0.15 s of real time, which the player's run loop paces with its frames.
inline constexpr Rect kDropdown = {40, 563, 200, 36};
inline constexpr Colour kDropdownColour = {0.5f, 0.35f, 0.6f, 1.0f};
inline constexpr float kArrowSize = 20;
inline constexpr float kArrowInset = 15;
inline constexpr Rect kArrow = {kDropdown.x + kDropdown.width - kArrowInset - kArrowSize * 0.5f,
                                kDropdown.y + (kDropdown.height - kArrowSize) * 0.5f, kArrowSize, kArrowSize};
inline constexpr Colour kArrowColour = {1, 1, 1, 1};
inline constexpr float kCaptionInset[4] = {10, 6, 25, 7};
inline constexpr Rect kCaption = {kDropdown.x + kCaptionInset[0], kDropdown.y + kCaptionInset[1],
                                  kDropdown.width - kCaptionInset[0] - kCaptionInset[2],
                                  kDropdown.height - kCaptionInset[1] - kCaptionInset[3]};
inline constexpr int kCaptionSize = 16;
inline constexpr uint8_t kCaptionColor[4] = {255, 255, 160, 255};
inline constexpr int kOptionCount = 3;
inline constexpr const char* kOptions[kOptionCount] = {"Red", "Green", "Blue"};
inline constexpr int kChosenOption = 2;
inline constexpr float kListGap = 2;
inline constexpr float kItemHeight = 20;
inline constexpr float kItemPadding = 4;
// Where the road taps the chosen item: near the list's left end, at the item's middle.
inline constexpr float kListBottom = kDropdown.y + kListGap - (kOptionCount * kItemHeight + 2 * kItemPadding);
inline constexpr float kChosenItemTap[2] = {kDropdown.x + 40, kListBottom + kItemPadding +
                                                                   kItemHeight * float(kOptionCount - 1 - kChosenOption) +
                                                                   kItemHeight * 0.5f};

// The player's screen in points (the device profile's): a touch at a point of the rendering is
// given in points from the screen's upper left corner.
inline constexpr float kScreenPoints[2] = {375, 667};

// The event script's gestures, in order: a tap is a touch at its control's centre, lifted
// kTouchLength later; a drag touches the slider's handle or the scroll view's viewport's centre
// and moves in kDragSteps moves kDragStep apart (the scroll view's then held still). A screenshot comes kSettle
// after each lift (every fade done) and one kSettle before the first gesture; each gesture starts
// kTapInterval after the previous one began, or kTapGap after the previous screenshot when later.
enum class Control
{
    Button,
    Toggle,
    Slider,
    ScrollView,
    Field,
    // Opens the dropdown with a tap, and once the list has faded in taps its kChosenOption item.
    Dropdown,
};
inline constexpr Control kTaps[] = {Control::Button, Control::Toggle, Control::Slider, Control::ScrollView};
inline constexpr int kDragSteps = 30;
inline constexpr float kDragStep = 1 / 30.0f;
inline constexpr float kTapGap = 0.1f;
inline constexpr int kTapCount = int(sizeof(kTaps) / sizeof(kTaps[0]));
inline constexpr float kFirstTap = 1.0f;
inline constexpr float kTapInterval = 1.0f;
inline constexpr float kTouchLength = 0.1f;
inline constexpr float kSettle = 0.5f;

// The whole road, one script through the scene: the button tapped, the slider dragged, the input
// field tapped (its keyboard shows), kTypedText typed on the keyboard and done sent, the dropdown's
// kChosenOption chosen, and the toggle tapped, which only a blocker gone lets through. The gestures
// are timed as kTaps' are; a keyboard line comes kKeyboardStep after the previous step's
// screenshot, and each step has its screenshot kSettle after it ends, PREFIX.N.png after step N.
enum class RoadStep
{
    Gesture,
    Type,
    Done,
};
struct RoadStop
{
    RoadStep step;
    Control control;
};
inline constexpr RoadStop kRoad[] = {{RoadStep::Gesture, Control::Button},
                                     {RoadStep::Gesture, Control::Slider},
                                     {RoadStep::Gesture, Control::Field},
                                     {RoadStep::Type, Control::Field},
                                     {RoadStep::Done, Control::Field},
                                     {RoadStep::Gesture, Control::Dropdown},
                                     {RoadStep::Gesture, Control::Toggle}};
inline constexpr int kRoadLength = int(sizeof(kRoad) / sizeof(kRoad[0]));
} // namespace ui_scene
