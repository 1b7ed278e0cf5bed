#include "tools/game_run_check/PanelCheck.h"

#include <cmath>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace game_run
{
namespace gb = game_bundle;
using pixel_check::C;

namespace
{
// Pixels within this many of an edge of a rectangle are left out: the rasteriser's coverage rule
// decides them.
constexpr int kEdgeBand = 2;

struct Box
{
    int x0, y0, x1, y1; // pixels from the lower left, x1 and y1 past the end
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct Canvas
{
    int width, height;
    double scale; // the frame's width over the reference width

    // A rectangle centred at (x, y) reference units from the centre of `parent` (itself such a rectangle).
    Box PixelsOf(const gb::PopupRect& r, const gb::PopupRect& parent = {0, 0, 0, 0}, int grow = 0) const
    {
        const double cx = width / 2.0 + (parent.x + r.x) * scale,
                     cy = height / 2.0 + (parent.y + r.y) * scale;
        const double hw = r.width * scale / 2.0, hh = r.height * scale / 2.0;
        return {int(std::lround(cx - hw)) - grow, int(std::lround(cy - hh)) - grow,
                int(std::lround(cx + hw)) + grow, int(std::lround(cy + hh)) + grow};
    }
};

C Colour(const float (&rgb)[3])
{
    return pixel_check::Stored({rgb[0], rgb[1], rgb[2]});
}

// The colour over `box` but for `holes`, inside the edge band.
void ExpectFill(const pixel_check::Frame& frame, pixel_check::Tally& tally, const Box& box,
                const std::vector<Box>& holes, C colour, const char* what)
{
    for (int y = box.y0 + kEdgeBand; y < box.y1 - kEdgeBand; ++y)
        for (int x = box.x0 + kEdgeBand; x < box.x1 - kEdgeBand; ++x)
        {
            bool inHole = false;
            for (const Box& hole : holes)
                inHole = inHole || hole.Contains(x, y);
            if (!inHole) tally.Expect(frame, x, y, colour, what);
        }
}
} // namespace

int CheckPanel(const char* png, Panel panel, int width, int height)
{
    pixel_check::Frame frame;
    frame.program = "game_run_check";
    if (!frame.Read(png, width, height)) return 1;
    pixel_check::Tally tally;
    tally.program = "game_run_check";
    const Canvas canvas{width, height, width / double(gb::kReferenceResolution[0])};
    if (panel == Panel::LevelUp)
    {
        const gb::PopupRect& rect = gb::kHudLevelPanel;
        ExpectFill(frame, tally, canvas.PixelsOf(rect),
                   {canvas.PixelsOf(gb::kHudLevelLabel, rect, kEdgeBand)}, Colour(gb::kHudLevelPanelColor),
                   "the level-up panel");
        return tally.Report();
    }
    const gb::PopupRect& rect = gb::kResultScreen;
    const gb::PopupRect* buttons[] = {&gb::kResultNextButton, &gb::kResultContinueButton};
    std::vector<Box> holes = {canvas.PixelsOf(gb::kResultLabel, rect, kEdgeBand),
                              canvas.PixelsOf(gb::kResultCurrencyText, rect, kEdgeBand)};
    for (const gb::PopupRect* button : buttons)
        holes.push_back(canvas.PixelsOf(*button, rect, kEdgeBand));
    ExpectFill(frame, tally, canvas.PixelsOf(rect), holes, Colour(gb::kResultScreenColor),
               "the result screen");
    // A button's label keeps to the middle three fifths of its width and half of its height.
    for (const gb::PopupRect* button : buttons)
    {
        const gb::PopupRect label = {button->x, button->y, button->width * 0.6f, button->height * 0.5f};
        ExpectFill(frame, tally, canvas.PixelsOf(*button, rect), {canvas.PixelsOf(label, rect, kEdgeBand)},
                   Colour(gb::kButtonColor), "a result button");
    }
    return tally.Report();
}
} // namespace game_run
