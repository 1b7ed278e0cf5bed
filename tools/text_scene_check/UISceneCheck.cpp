#include "tools/text_scene_check/UISceneCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/UISceneLayout.h"
#include "tools/text_scene_check/GlyphFace.h"

namespace
{
// Qualified, not a using-directive: the other scenes' checks share the folder and its names.
namespace us = ui_scene;
using pixel_check::C;

// Which rule the check computes wrongly on purpose; the right frame must then fail.
struct Breakage
{
    bool aspect = false, borders = false, tiles = false, fill = false, glyphs = false;
    // The controls: the tints of the normal and the highlighted state swapped, the check mark shown
    // when it should be hidden and hidden when shown, the button's listeners' effects the other way,
    // the slider and the scroll view shown dragged when they were not and not when they were.
    bool tint = false, check = false, listener = false, drag = false;
    // The input field: the echo label left empty, as if the field's end edit had reached no one;
    // the field's text left empty, as if no key had reached it. The dropdown: its caption showing
    // the first option when one was chosen and the chosen one when not.
    bool echo = false, field = false, choice = false;

    bool Parse(const std::string& name)
    {
        for (auto [known, flag] : {std::pair{"aspect", &aspect}, {"borders", &borders}, {"tiles", &tiles},
                                   {"fill", &fill}, {"glyphs", &glyphs}, {"tint", &tint}, {"check", &check},
                                   {"listener", &listener}, {"drag", &drag}, {"echo", &echo},
                                   {"field", &field}, {"choice", &choice}})
            if (name == known) return *flag = true;
        return name.empty();
    }
};

// What a sequence of gestures leaves: the last control touched holds the selection (its press
// selected it), each tap on the toggle flips it, a tap on the button has run its listeners. What
// the input field shows comes with the keyboard's lines: the field's text as typed, and the echo
// label's once done was sent.
struct TapState
{
    bool buttonClicked = false;
    bool toggleOn = true;
    bool sliderDragged = false;
    bool scrolled = false;
    bool chosen = false;
    bool selected[2] = {false, false};
    std::string fieldText;
    std::string echoText;

    TapState(const us::Control* gestures, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const us::Control control = gestures[i];
            buttonClicked = buttonClicked || control == us::Control::Button;
            sliderDragged = sliderDragged || control == us::Control::Slider;
            scrolled = scrolled || control == us::Control::ScrollView;
            chosen = chosen || control == us::Control::Dropdown;
            toggleOn = control == us::Control::Toggle ? !toggleOn : toggleOn;
            selected[0] = control == us::Control::Button;
            selected[1] = control == us::Control::Toggle;
        }
    }
    // The dropdown never holds the selection once settled: closing its list hands the selection
    // back to it, but the pointer the platform emulates from the last touch still hovers the chosen
    // item, whose hover takes the selection, and the item goes with the list.
    bool Selected(us::Control control) const
    {
        return control == us::Control::Button ? selected[0] : control == us::Control::Toggle && selected[1];
    }
};

// What an image leaves at a point of the canvas: the sheet texel under it, or nothing.
struct Paint
{
    bool drawn = false;
    us::Rgb texel{};

    bool operator==(const Paint& other) const
    {
        return drawn == other.drawn && (!drawn || (texel.r == other.texel.r && texel.g == other.texel.g &&
                                                   texel.b == other.texel.b));
    }
};

Paint TexelAt(const us::SpriteCut& sprite, double sx, double sy)
{
    // Sprite pixels from its rectangle's corner; the sheet is point-filtered.
    return {true, us::SheetTexel(int(std::floor(sprite.rect.x + sx)), int(std::floor(sprite.rect.y + sy)))};
}

// One image: its name, and what it paints at a point given relative to its rectangle's corner.
struct ImageModel
{
    const char* name;
    us::Rect rect;
    std::function<Paint(double x, double y)> paint;
};

// The sprite stretched over the rectangle, or, keeping its aspect, over the largest band of that
// aspect centred on the pivot (the rectangle's centre).
Paint Stretched(const us::SpriteCut& sprite, const us::Rect& rect, bool keepAspect, double x, double y)
{
    double x0 = 0, y0 = 0, w = rect.width, h = rect.height;
    const double aspect = sprite.rect.width / sprite.rect.height;
    if (keepAspect && aspect > w / h)
    {
        y0 = (h - w / aspect) * 0.5;
        h = w / aspect;
    }
    else if (keepAspect)
    {
        x0 = (w - h * aspect) * 0.5;
        w = h * aspect;
    }
    if (x < x0 || x >= x0 + w || y < y0 || y >= y0 + h) return {};
    return TexelAt(sprite, (x - x0) / w * sprite.rect.width, (y - y0) / h * sprite.rect.height);
}

// One axis of a nine-slice: the borders (sprite pixels, one reference unit each) keep their size
// unless the two do not fit, when both shrink alike; the middle stretches. Maps a position along
// the rectangle to one along the sprite.
double SlicedAxis(double position, double size, double spriteSize, double low, double high, bool unscaled)
{
    double drawnLow = low, drawnHigh = high;
    if (!unscaled && low + high > size)
    {
        drawnLow = low * size / (low + high);
        drawnHigh = high * size / (low + high);
    }
    if (position < drawnLow) return position / drawnLow * low;
    if (position >= size - drawnHigh) return spriteSize - high + (position - (size - drawnHigh)) / drawnHigh * high;
    const double middle = size - drawnLow - drawnHigh;
    return low + (position - drawnLow) / middle * (spriteSize - low - high);
}

// The fill's wedge: the part of the turn from the bottom, clockwise on the screen, measured with
// the rectangle's sides as the unit on each axis.
bool InWedge(const us::Rect& rect, double amount, double x, double y)
{
    const double dx = x / rect.width - 0.5, dy = y / rect.height - 0.5;
    double turn = std::atan2(-dx, -dy) / (2.0 * pixel_check::kPi);
    if (turn < 0) turn += 1.0;
    return turn < amount;
}

// A plain image (no sprite): its stored colour as its vertices hold it (8 bits), times the tint its
// canvas renderer carries.
Paint PlainTinted(const us::Colour& colour, const us::Colour& tint)
{
    auto channel = [](float stored, float tinted) {
        return uint8_t(std::lround(std::round(stored * 255.0) * tinted));
    };
    return {true, us::Rgb{channel(colour.r, tint.r), channel(colour.g, tint.g), channel(colour.b, tint.b)}};
}

// A control's tint once its fade is done: highlighted while it holds the selection, else normal.
const us::Colour& SettledTint(const TapState& state, us::Control control, const Breakage& broken)
{
    return state.Selected(control) != broken.tint ? us::kHighlightedTint : us::kNormalTint;
}

// The bar: its sprite stretched over the rectangle, cut at the fill amount from the left; the
// button's listener set the amount.
ImageModel BarModel(const TapState& state, const Breakage& broken)
{
    const double amount = state.buttonClicked != broken.listener ? us::kTappedFill : us::kBarFill;
    return {"bar image", us::kBarImage, [amount](double x, double y) {
                if (x >= amount * us::kBarImage.width) return Paint{};
                return Stretched(us::kBarSprite, us::kBarImage, false, x, y);
            }};
}

ImageModel ButtonModel(const TapState& state, const Breakage& broken)
{
    const Paint paint = PlainTinted(us::kButtonColour, SettledTint(state, us::Control::Button, broken));
    return {"button", us::kButton, [paint](double, double) { return paint; }};
}

// The toggle's background, and its check mark over it while the toggle is on (faded out, it draws
// nothing).
std::vector<ImageModel> ToggleModels(const TapState& state, const Breakage& broken)
{
    const Paint background = PlainTinted(us::kToggleColour, SettledTint(state, us::Control::Toggle, broken));
    std::vector<ImageModel> models = {{"toggle", us::kToggle, [background](double, double) { return background; }}};
    if (state.toggleOn != broken.check)
    {
        const Paint mark = PlainTinted(us::kCheckMarkColour, us::kNormalTint);
        const us::Rect r{us::kToggle.x + us::kCheckMark.x, us::kToggle.y + us::kCheckMark.y, us::kCheckMark.width,
                         us::kCheckMark.height};
        models.push_back({"check mark", r, [mark](double, double) { return mark; }});
    }
    return models;
}

ImageModel PlainModel(const char* name, const us::Rect& rect, const us::Colour& colour)
{
    const Paint paint = PlainTinted(colour, us::kNormalTint);
    return {name, rect, [paint](double, double) { return paint; }};
}

// The slider's track in its band, its fill from the slider's left end to the handle's centre at
// the value (under the handle at 0, so not drawn then) and its handle, all plain and untinted.
std::vector<ImageModel> SliderModels(const TapState& state, const Breakage& broken)
{
    const us::Rect& s = us::kSlider;
    const float bandBottom = s.y + s.height * us::kSliderBand[0];
    const float bandHeight = s.height * (us::kSliderBand[1] - us::kSliderBand[0]);
    const double value = state.sliderDragged != broken.drag ? us::kSliderValue / us::kSliderMax : 0.0;
    const double handleLeft = value * (s.width - us::kHandleSlideInset);
    std::vector<ImageModel> models = {PlainModel("slider track", us::Rect{s.x, bandBottom, s.width, bandHeight}, us::kTrackColour)};
    if (value > 0)
        models.push_back(PlainModel("slider fill",
                                    us::Rect{s.x, bandBottom, float(handleLeft + us::kHandleWidth * 0.5), bandHeight},
                                    us::kFillColour));
    models.push_back(PlainModel("slider handle", us::Rect{float(s.x + handleLeft), s.y, us::kHandleWidth, s.height},
                                us::kHandleColour));
    return models;
}

// The scroll view's rows under its viewport's mask: row r hangs from the content's top edge, the
// viewport's top until the drag, kScrollEnd above it after; then its vertical scrollbar.
std::vector<ImageModel> ScrollViewModels(const TapState& state, const Breakage& broken)
{
    const double top = us::kViewport.height + (state.scrolled != broken.drag ? us::kScrollEnd : 0.0);
    return {{"scroll rows", us::kViewport,
             [top](double, double y) {
                 const int row = int(std::floor((top - y) / us::kRowHeight));
                 if (row < 0 || row >= us::kRowCount) return Paint{};
                 return PlainTinted(us::kRowColours[row], us::kNormalTint);
             }},
            PlainModel("scrollbar", us::kScrollbar, us::kScrollbarColour)};
}

std::vector<ImageModel> Images(const TapState& state, const Breakage& broken)
{
    std::vector<ImageModel> images;
    images.push_back({"simple image", us::kSimpleImage, [keep = !broken.aspect](double x, double y) {
                          return Stretched(us::kSimpleSprite, us::kSimpleImage, keep, x, y);
                      }});
    images.push_back({"sliced image", us::kSlicedImage, [unscaled = broken.borders](double x, double y) {
                          const us::SpriteCut& s = us::kSlicedSprite;
                          const us::Rect& r = us::kSlicedImage;
                          return TexelAt(s, SlicedAxis(x, r.width, s.rect.width, s.border[0], s.border[2], unscaled),
                                         SlicedAxis(y, r.height, s.rect.height, s.border[1], s.border[3], unscaled));
                      }});
    images.push_back({"tiled image", us::kTiledImage, [stretch = broken.tiles ? 1.05 : 1.0](double x, double y) {
                          // Tiles of the sprite's size in reference units from the corner, the last
                          // ones cut where the rectangle ends.
                          const us::SpriteCut& s = us::kTiledSprite;
                          const double w = s.rect.width * stretch, h = s.rect.height * stretch;
                          return TexelAt(s, std::fmod(x, w) / w * s.rect.width, std::fmod(y, h) / h * s.rect.height);
                      }});
    images.push_back({"radial image", us::kRadialImage, [amount = broken.fill ? 0.32 : double(us::kRadialAmount)](
                                                             double x, double y) {
                          if (!InWedge(us::kRadialImage, amount, x, y)) return Paint{};
                          return Stretched(us::kRadialSprite, us::kRadialImage, false, x, y);
                      }});
    images.push_back(BarModel(state, broken));
    images.push_back(ButtonModel(state, broken));
    for (ImageModel& model : ToggleModels(state, broken))
        images.push_back(std::move(model));
    for (ImageModel& model : SliderModels(state, broken))
        images.push_back(std::move(model));
    for (ImageModel& model : ScrollViewModels(state, broken))
        images.push_back(std::move(model));
    images.push_back(PlainModel("field", us::kField, us::kFieldBackColour));
    images.push_back({"dropdown", us::kDropdown,
                      [paint = PlainTinted(us::kDropdownColour, SettledTint(state, us::Control::Dropdown, broken))](
                          double, double) { return paint; }});
    images.push_back(PlainModel("dropdown arrow", us::kArrow, us::kArrowColour));
    return images;
}

// The frame the scene should leave, with the pixels not to compare.
struct UIExpectedFrame
{
    static constexpr size_t kPixels = size_t(us::kWidth) * us::kHeight;
    std::vector<C> colour = std::vector<C>(kPixels, C{us::kClear[0] / 255.0, us::kClear[1] / 255.0, us::kClear[2] / 255.0});
    std::vector<bool> skipped = std::vector<bool>(kPixels, false);
    std::vector<std::string> drawn = std::vector<std::string>(kPixels, "clear colour");

    static size_t Index(int x, int y) { return size_t(y) * us::kWidth + size_t(x); }
};

// Each pixel of an image's rectangle: the paint at its centre and at four points around it, on the
// canvas (reference units, the screen scaled by the canvas's factor).
void DrawUIImage(UIExpectedFrame& frame, const ImageModel& image)
{
    const int left = int(std::floor(image.rect.x * us::kScale)) - 1;
    const int right = int(std::ceil((image.rect.x + image.rect.width) * us::kScale)) + 1;
    const int bottom = int(std::floor(image.rect.y * us::kScale)) - 1;
    const int top = int(std::ceil((image.rect.y + image.rect.height) * us::kScale)) + 1;
    for (int py = bottom; py < top; ++py)
        for (int px = left; px < right; ++px)
        {
            Paint first;
            bool certain = true;
            int sample = 0;
            for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {-0.3, -0.3}, {0.3, -0.3}, {-0.3, 0.3}, {0.3, 0.3}})
            {
                const double x = (px + 0.5 + dx) / us::kScale - image.rect.x;
                const double y = (py + 0.5 + dy) / us::kScale - image.rect.y;
                const bool inside = x >= 0 && x < image.rect.width && y >= 0 && y < image.rect.height;
                const Paint paint = inside ? image.paint(x, y) : Paint{};
                if (sample++ == 0)
                    first = paint;
                else
                    certain = certain && paint == first;
            }
            const size_t at = UIExpectedFrame::Index(px, py);
            if (!certain)
                frame.skipped[at] = true;
            else if (first.drawn)
            {
                frame.colour[at] = C{first.texel.r / 255.0, first.texel.g / 255.0, first.texel.b / 255.0};
                frame.drawn[at] = image.name;
            }
        }
}

// A text's one line from its rectangle's upper left corner, in pixels: the glyphs rasterised at
// its size (the label's unless given) times the canvas's scale, rounded advances from `pen`, the baseline the rounded
// ascent below the corner, each bitmap at its bearing, blending the text colour by coverage.
bool DrawUILine(UIExpectedFrame& frame, const char* what, const char* line, const us::Rect& rect,
                const uint8_t (&colour)[4], int pen, int size = us::kLabelSize)
{
    glyph_face::Face face;
    const int pixelSize = int(std::floor(size * us::kScale));
    if (!face.Open(text_scene::kFontFile, pixelSize))
    {
        std::fprintf(stderr, "ui_scene_check: cannot open %s\n", text_scene::kFontFile);
        return false;
    }
    const C text{colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0};
    const int cornerX = int(rect.x * us::kScale);
    const int cornerY = int((rect.y + rect.height) * us::kScale);
    int glyphs = 0;
    return glyph_face::CoverLine(face, line, cornerX, cornerY, pen, glyphs, [&](int x, int y, double coverage) {
        if (x < 0 || x >= us::kWidth || y < 0 || y >= us::kHeight)
        {
            std::fprintf(stderr, "ui_scene_check: the %s leaves the screen\n", what);
            return false;
        }
        const double a = coverage * (colour[3] / 255.0);
        const size_t at = UIExpectedFrame::Index(x, y);
        frame.colour[at] = pixel_check::Stored(frame.colour[at] * (1.0 - a) + text * a);
        frame.drawn[at] = what;
        return true;
    });
}

// A touch at the centre of a canvas rectangle (reference units from its lower left corner), in
// screen points from the upper left corner.
// A point of the canvas (reference units from its lower left corner) in screen points from the
// upper left corner.
void PrintTouchAt(const char* phase, double time, double cx, double cy)
{
    const double x = cx * us::kScale / us::kWidth * us::kScreenPoints[0];
    const double y = (us::kHeight - cy * us::kScale) / us::kHeight * us::kScreenPoints[1];
    std::printf("%.3f touch %s %.4f %.4f\n", time, phase, x, y);
}

void PrintTouch(const char* phase, double time, const us::Rect& rect)
{
    PrintTouchAt(phase, time, rect.x + rect.width * 0.5, rect.y + rect.height * 0.5);
}

// Compares the screenshot with the frame `state` leaves; prints the summary line and answers the
// program's status.
int CheckUIFrame(const char* screenshot, const TapState& state, const Breakage& broken)
{
    const bool typed = !state.fieldText.empty() && !broken.field;
    const bool echoed = !state.echoText.empty() && !broken.echo;
    pixel_check::Frame frame;
    frame.program = "ui_scene_check";
    if (!frame.Read(screenshot, us::kWidth, us::kHeight)) return 1;
    UIExpectedFrame expected;
    const std::vector<ImageModel> images = Images(state, broken);
    for (const ImageModel& image : images)
        DrawUIImage(expected, image);
    if (!DrawUILine(expected, "label glyph", state.buttonClicked != broken.listener ? us::kTappedText : us::kLabelText,
                    us::kLabel, us::kLabelColor, broken.glyphs ? 1 : 0))
        return 1;
    // The typed text shows in the field and, through its end-edit event, in the echo label.
    if ((typed && !DrawUILine(expected, "field glyph", state.fieldText.c_str(), us::kFieldText, us::kFieldColor, 0)) ||
        (echoed && !DrawUILine(expected, "echo glyph", state.echoText.c_str(), us::kEcho, us::kEchoColor, 0)))
        return 1;
    const char* caption = us::kOptions[state.chosen != broken.choice ? us::kChosenOption : 0];
    if (!DrawUILine(expected, "caption glyph", caption, us::kCaption, us::kCaptionColor, 0, us::kCaptionSize)) return 1;

    // Compared pixels by what the frame shows there, in the order the scene names them.
    std::vector<std::pair<std::string, int>> compared = {{"clear colour", 0}};
    for (const ImageModel& image : images)
        compared.emplace_back(image.name, 0);
    compared.emplace_back("label glyph", 0);
    compared.emplace_back("caption glyph", 0);
    if (typed) compared.emplace_back("field glyph", 0);
    if (echoed) compared.emplace_back("echo glyph", 0);
    int checked = 0, failed = 0, skipped = 0;
    const double tolerance = 3.0 / 255.0;
    for (int y = 0; y < us::kHeight; ++y)
        for (int x = 0; x < us::kWidth; ++x)
        {
            const size_t at = UIExpectedFrame::Index(x, y);
            if (expected.skipped[at])
            {
                ++skipped;
                continue;
            }
            ++checked;
            for (auto& [what, count] : compared)
                count += what == expected.drawn[at] ? 1 : 0;
            const C want = expected.colour[at], got = frame.At(x, y);
            if (std::fabs(got.r - want.r) <= tolerance && std::fabs(got.g - want.g) <= tolerance &&
                std::fabs(got.b - want.b) <= tolerance)
                continue;
            if (++failed <= 10)
                std::fprintf(stderr, "ui_scene_check: %s at pixel %d,%d is (%.0f, %.0f, %.0f), expected (%.0f, %.0f, %.0f)\n",
                             expected.drawn[at].c_str(), x, y, got.r * 255, got.g * 255, got.b * 255, want.r * 255,
                             want.g * 255, want.b * 255);
        }
    std::string counts;
    bool everyPartShows = true;
    for (const auto& [what, count] : compared)
    {
        counts += (counts.empty() ? "" : ", ") + what + " " + std::to_string(count);
        everyPartShows = everyPartShows && count > 0;
    }
    std::printf("ui_scene_check: compared %s; %d pixels on edges not compared\n", counts.c_str(), skipped);
    if (!everyPartShows)
    {
        std::printf("ui_scene_check: a part of the scene has no pixel to compare\n");
        return 1;
    }
    if (failed != 0)
    {
        std::printf("ui_scene_check: %d of %d pixels differ\n", failed, checked);
        return 1;
    }
    std::printf("ui_scene_check: all %d pixels match\n", checked);
    return 0;
}

bool ParseBreakage(const char* rule, Breakage& broken)
{
    if (broken.Parse(rule != nullptr ? rule : "")) return true;
    std::fprintf(stderr, "ui_scene_check: no rule \"%s\" to break\n", rule);
    return false;
}

// The gesture that starts at `began`, printed as touches; answers when its touch lifts. A tap
// touches its control's centre; the slider's drag grabs the handle at value 0, the scroll view's
// touches its viewport's centre and holds still before the release. The dropdown is
// tapped, then its chosen item once the list has faded in.
double PrintGesture(us::Control control, double began)
{
    auto centre = [](const us::Rect& r) { return std::pair{r.x + r.width * 0.5, r.y + r.height * 0.5}; };
    if (control == us::Control::Dropdown)
    {
        const auto [x, y] = centre(us::kDropdown);
        PrintTouchAt("began", began, x, y);
        PrintTouchAt("ended", began + us::kTouchLength, x, y);
        const double chosen = began + us::kTouchLength + us::kSettle;
        PrintTouchAt("began", chosen, us::kChosenItemTap[0], us::kChosenItemTap[1]);
        PrintTouchAt("ended", chosen + us::kTouchLength, us::kChosenItemTap[0], us::kChosenItemTap[1]);
        return chosen + us::kTouchLength;
    }
    if (control != us::Control::Slider && control != us::Control::ScrollView)
    {
        const auto [x, y] = centre(control == us::Control::Button   ? us::kButton
                                   : control == us::Control::Toggle ? us::kToggle
                                                                    : us::kField);
        PrintTouchAt("began", began, x, y);
        PrintTouchAt("ended", began + us::kTouchLength, x, y);
        return began + us::kTouchLength;
    }
    const bool slider = control == us::Control::Slider;
    const double x = slider ? us::kSlider.x + us::kHandleSlideInset * 0.5 : centre(us::kViewport).first;
    const double y = slider ? centre(us::kSlider).second : centre(us::kViewport).second;
    const double dx = slider ? us::kSliderDrag * (us::kSlider.width - us::kHandleSlideInset) : 0.0;
    const double dy = slider ? 0.0 : us::kScrollDrag;
    PrintTouchAt("began", began, x, y);
    for (int step = 1; step <= us::kDragSteps; ++step)
        PrintTouchAt("moved", began + step * us::kDragStep, x + dx * step / us::kDragSteps, y + dy * step / us::kDragSteps);
    const double lifted = began + us::kDragSteps * us::kDragStep + (slider ? 0.0 : us::kScrollHold);
    PrintTouchAt("ended", lifted, x + dx, y + dy);
    return lifted;
}
} // namespace

int CheckUIScene(const char* screenshot, int taps, const char* brokenRule, Typing typing)
{
    Breakage broken;
    if (!ParseBreakage(brokenRule, broken)) return 2;
    if (taps < 0 || taps > us::kTapCount)
    {
        std::fprintf(stderr, "ui_scene_check: the scene's script has %d taps, not %d\n", us::kTapCount, taps);
        return 2;
    }
    TapState state(us::kTaps, taps);
    if (typing != Typing::None)
    {
        state.fieldText = std::string(us::kTypedText) + (typing == Typing::More ? us::kMoreText : "");
        state.echoText = us::kTypedText;
    }
    return CheckUIFrame(screenshot, state, broken);
}

int CheckUIRoad(const char* screenshot, int steps, const char* brokenRule)
{
    Breakage broken;
    if (!ParseBreakage(brokenRule, broken)) return 2;
    if (steps < 0 || steps > us::kRoadLength)
    {
        std::fprintf(stderr, "ui_scene_check: the road has %d steps, not %d\n", us::kRoadLength, steps);
        return 2;
    }
    std::vector<us::Control> gestures;
    std::string typed, echoed;
    for (int i = 0; i < steps; ++i)
    {
        const us::RoadStop& stop = us::kRoad[i];
        if (stop.step == us::RoadStep::Gesture) gestures.push_back(stop.control);
        if (stop.step == us::RoadStep::Type) typed = us::kTypedText;
        if (stop.step == us::RoadStep::Done) echoed = typed;
    }
    TapState state(gestures.data(), int(gestures.size()));
    state.fieldText = typed;
    state.echoText = echoed;
    return CheckUIFrame(screenshot, state, broken);
}

void PrintUIRoadEvents(const char* prefix)
{
    std::printf("%.3f screenshot %s.0.png\n", us::kFirstTap - us::kSettle, prefix);
    double began = us::kFirstTap;
    for (int i = 0; i < us::kRoadLength; ++i)
    {
        const us::RoadStop& stop = us::kRoad[i];
        double ended = began;
        if (stop.step == us::RoadStep::Gesture)
            ended = PrintGesture(stop.control, began);
        else if (stop.step == us::RoadStep::Type)
            std::printf("%.3f keyboard type %s\n", began, us::kTypedText);
        else
            std::printf("%.3f keyboard done\n", began);
        const double shot = ended + us::kSettle;
        std::printf("%.3f screenshot %s.%d.png\n", shot, prefix, i + 1);
        const bool nextTyped = i + 1 < us::kRoadLength && us::kRoad[i + 1].step != us::RoadStep::Gesture;
        began = nextTyped ? shot + us::kKeyboardStep : std::max(began + us::kTapInterval, shot + us::kTapGap);
    }
}

void PrintUISceneEvents(const char* prefix)
{
    std::printf("%.3f screenshot %s.0.png\n", us::kFirstTap - us::kSettle, prefix);
    double began = us::kFirstTap;
    for (int i = 0; i < us::kTapCount; ++i)
    {
        const double shot = PrintGesture(us::kTaps[i], began) + us::kSettle;
        std::printf("%.3f screenshot %s.%d.png\n", shot, prefix, i + 1);
        began = std::max(began + us::kTapInterval, shot + us::kTapGap);
    }
}

void PrintUISceneTyping(const char* prefix, bool cancel)
{
    double at = us::kTypingTap;
    auto edit = [&](const char* text, const char* end) {
        PrintTouch("began", at, us::kField);
        PrintTouch("ended", at + us::kTouchLength, us::kField);
        std::printf("%.3f keyboard type %s\n", at + us::kKeyboardStep, text);
        std::printf("%.3f keyboard %s\n", at + 2 * us::kKeyboardStep, end);
        at += 3 * us::kKeyboardStep;
    };
    edit(us::kTypedText, "done");
    if (cancel)
    {
        // The more text shows in the field only, while the keyboard is still up.
        std::printf("%.3f screenshot %s.more.png\n", at + 1.5 * us::kKeyboardStep, prefix);
        edit(us::kMoreText, "cancel");
    }
    std::printf("%.3f screenshot %s.png\n", at, prefix);
}
