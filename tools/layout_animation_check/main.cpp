// Checks the layout animation scene (sample_bundle_writer --layout-animation) against what its
// numbers give (LayoutAnimationLayout.h), from the AnimatedLayoutReporter's log and the player's
// screenshot of the last frame:
// - in every LateUpdate the row is as wide as the clip's line at the clip's time (the clock's time
//   since the load, clamped to the clip), and the spacer as wide as the clip holds it;
// - in every Update from the second on, each child sits where the row's layout puts it for the
//   width the row had in the frame before: after the row's padding, one after the other with the
//   spacing between them, each at its preferred width plus an equal share of what the row has past
//   the preferred widths, padding and spacing (every child is made flexible), each as tall as the
//   row less its padding; the spacer's held width is driven back, also once the clip has ended and
//   the row no longer changes;
// - every pixel of the screenshot clear of the images' edges is an image's colour inside it and the
//   clear colour outside, the canvas scaled by the screen's width over the reference width.
// `--undriven` expects the spacer at the width the clip holds, centred where the row put it (as if
// the row did not drive it back); the same run must then fail.
// usage: layout_animation_check [--undriven] SCREENSHOT.png PLAYER-LOG
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/LayoutAnimationLayout.h"

namespace
{
using namespace layout_animation_scene;
using pixel_check::C;
const char* const kProgram = "layout_animation_check";
constexpr double kTolerance = 1e-3;

struct Late
{
    double time = 0, row = 0, held = 0;
};
struct Cell
{
    double x = 0, y = 0, width = 0, height = 0;
};

// The children's rectangles inside a row `width` wide, from its left and top edges.
void LayOut(double width, bool undriven, Cell (&cells)[kChildren])
{
    double preferred = kRowPadding[0] + kRowPadding[1] + kRowSpacing * (kChildren - 1);
    for (float w : kPreferredWidths) preferred += w;
    const double share = width > preferred ? (width - preferred) / kChildren : 0.0;
    double x = kRowPadding[0];
    for (int i = 0; i < kChildren; ++i)
    {
        cells[i] = {x, double(kRowPadding[2]), kPreferredWidths[i] + share, kRowHeight - kRowPadding[2] - kRowPadding[3]};
        x += cells[i].width + kRowSpacing;
    }
    if (undriven)
    {
        Cell& held = cells[kHeldChild];
        const double centre = held.x + held.width * 0.5;
        held.width = kHeldWidth;
        held.x = centre - kHeldWidth * 0.5;
    }
}

bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

int Check(bool undriven, const char* screenshot, const char* logPath)
{
    std::ifstream in(logPath);
    if (!in)
    {
        std::fprintf(stderr, "%s: %s cannot be read\n", kProgram, logPath);
        return 1;
    }
    double loadTime = -1;
    std::map<int, Late> lates;
    std::map<int, std::map<int, std::pair<double, Cell>>> updates;
    std::string line;
    while (std::getline(in, line))
    {
        int frame = 0, index = 0;
        double time = 0, row = 0, held = 0;
        Cell cell;
        if (std::sscanf(line.c_str(), "AnimatedLayoutReporter: loaded, time %lf", &time) == 1)
            loadTime = time;
        else if (std::sscanf(line.c_str(), "AnimatedLayoutReporter: late %d time %lf row %lf second %lf", &frame, &time,
                             &row, &held) == 4)
            lates[frame] = {time, row, held};
        else if (std::sscanf(line.c_str(), "AnimatedLayoutReporter: update %d row %lf cell %d at %lf, %lf size %lf x %lf",
                             &frame, &row, &index, &cell.x, &cell.y, &cell.width, &cell.height) == 7)
            updates[frame][index] = {row, cell};
    }
    if (loadTime < 0 || int(lates.size()) != kFrames || int(updates.size()) != kFrames)
    {
        std::fprintf(stderr, "%s: the log holds %s, %zu LateUpdates and %zu Updates, not the load and %d of each\n",
                     kProgram, loadTime < 0 ? "no load" : "the load", lates.size(), updates.size(), kFrames);
        return 1;
    }

    int wrong = 0;
    const double slope = (kRowEndWidth - kRowStartWidth) / kClipLength;
    for (int f = 1; f <= kFrames; ++f)
    {
        const Late& late = lates[f];
        const double t = std::clamp(late.time - loadTime, 0.0, double(kClipLength));
        const double animated = kRowStartWidth + slope * t;
        if (!Near(late.row, animated) || !Near(late.held, kHeldWidth))
        {
            std::fprintf(stderr, "%s: after the animation of frame %d (%.4f s into the clip) the row is %.4f wide and "
                                 "the spacer %.4f, not %.4f and %.4f\n",
                         kProgram, f, t, late.row, late.held, animated, double(kHeldWidth));
            ++wrong;
        }
        // The first frame's Update comes before any layout pass.
        if (f == 1) continue;
        Cell expected[kChildren];
        LayOut(lates[f - 1].row, undriven, expected);
        for (int i = 0; i < kChildren; ++i)
        {
            if (updates[f].count(i) == 0)
            {
                std::fprintf(stderr, "%s: frame %d's Update logs no child %d\n", kProgram, f, i);
                ++wrong;
                continue;
            }
            const auto& [row, cell] = updates[f][i];
            const Cell& e = expected[i];
            if (!Near(row, lates[f - 1].row) || !Near(cell.x, e.x) || !Near(cell.y, e.y) || !Near(cell.width, e.width) ||
                !Near(cell.height, e.height))
            {
                std::fprintf(stderr, "%s: in frame %d's Update %s is at %.4f, %.4f size %.4f x %.4f in a row %.4f wide, "
                                     "not at %.4f, %.4f size %.4f x %.4f in %.4f\n",
                             kProgram, f, kChildNames[i], cell.x, cell.y, cell.width, cell.height, row, e.x, e.y,
                             e.width, e.height, lates[f - 1].row);
                ++wrong;
            }
        }
    }
    if (wrong != 0)
        std::printf("%s: %d logged rectangles differ\n", kProgram, wrong);
    else
    {
        Cell last[kChildren];
        LayOut(lates[kFrames].row, undriven, last);
        std::printf("%s: %d frames: the row follows the clip from %g to %.4f wide, its images growing with it to %.4f "
                    "and %.4f, the spacer held at %g by the clip and at %.4f after each layout pass\n",
                    kProgram, kFrames, double(kRowStartWidth), lates[kFrames].row, last[0].width,
                    last[kChildren - 1].width, double(kHeldWidth), last[kHeldChild].width);
    }

    // The last frame drew the layout of its own animated width.
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!frame.Read(screenshot, kRenderSize[0], kRenderSize[1])) return 1;
    const double scale = double(kRenderSize[0]) / kReference[0];
    Cell cells[kChildren];
    LayOut(lates[kFrames].row, undriven, cells);
    // Each child in canvas units, y up, the row centred on the canvas.
    struct Box
    {
        double left, right, bottom, top;
    } boxes[kChildren];
    const double rowLeft = kReference[0] * 0.5 - lates[kFrames].row * 0.5;
    const double rowTop = kReference[1] * 0.5 + kRowHeight * 0.5;
    for (int i = 0; i < kChildren; ++i)
        boxes[i] = {rowLeft + cells[i].x, rowLeft + cells[i].x + cells[i].width, rowTop - cells[i].y - cells[i].height,
                    rowTop - cells[i].y};
    // Pixels whose centres lie within a pixel of an edge are not compared.
    const double margin = 1.0 / scale;
    const C clear{kClear[0] / 255.0, kClear[1] / 255.0, kClear[2] / 255.0};
    pixel_check::Tally tally;
    tally.program = kProgram;
    for (int y = 0; y < kRenderSize[1]; ++y)
        for (int x = 0; x < kRenderSize[0]; ++x)
        {
            const double cx = (x + 0.5) / scale, cy = (y + 0.5) / scale;
            int inside = -1;
            bool nearEdge = false;
            for (int i = 0; i < kChildren; ++i)
            {
                // The spacer draws nothing.
                if (i == kHeldChild) continue;
                const Box& b = boxes[i];
                const bool in = cx > b.left && cx < b.right && cy > b.bottom && cy < b.top;
                const bool deep = cx > b.left + margin && cx < b.right - margin && cy > b.bottom + margin &&
                                  cy < b.top - margin;
                if (deep) inside = i;
                else if (in || (cx > b.left - margin && cx < b.right + margin && cy > b.bottom - margin &&
                                 cy < b.top + margin))
                    nearEdge = true;
            }
            if (nearEdge) continue;
            if (inside >= 0)
                tally.Expect(frame, x, y,
                             C{kChildColours[inside][0] / 255.0, kChildColours[inside][1] / 255.0,
                               kChildColours[inside][2] / 255.0},
                             kChildNames[inside]);
            else
                tally.Expect(frame, x, y, clear, "the clear colour");
        }
    const int status = tally.Report();
    return wrong == 0 ? status : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const bool undriven = argc == 4 && std::string(argv[1]) == "--undriven";
    if (argc != 3 && !undriven)
    {
        std::fprintf(stderr, "usage: layout_animation_check [--undriven] SCREENSHOT.png PLAYER-LOG\n");
        return 2;
    }
    return Check(undriven, argv[argc - 2], argv[argc - 1]);
}
