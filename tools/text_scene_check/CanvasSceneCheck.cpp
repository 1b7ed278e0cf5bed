#include "tools/text_scene_check/CanvasSceneCheck.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/CanvasSceneLayout.h"
#include "tools/text_scene_check/GlyphFace.h"

namespace
{
// Qualified, not a using-directive: the text scene's check shares the folder and its names.
namespace cs = canvas_scene;
using pixel_check::C;
using pixel_check::V;

C Texel(int column, int row)
{
    const uint8_t(&t)[3] = cs::kTexels[row][column];
    return {t[0] / 255.0, t[1] / 255.0, t[2] / 255.0};
}

C Rgb(const float (&c)[4])
{
    return {c[0], c[1], c[2]};
}

// The frame the scene should leave, with the pixels not to compare.
struct ExpectedFrame
{
    std::vector<C> colour = std::vector<C>(size_t(cs::kWidth) * cs::kHeight, C{cs::kClear[0] / 255.0, cs::kClear[1] / 255.0, cs::kClear[2] / 255.0});
    std::vector<bool> skipped = std::vector<bool>(size_t(cs::kWidth) * cs::kHeight, false);
    // What was drawn last at each pixel, for the messages.
    std::vector<const char*> drawn = std::vector<const char*>(size_t(cs::kWidth) * cs::kHeight, "clear colour");

    C& At(int x, int y) { return colour[size_t(y) * cs::kWidth + size_t(x)]; }
    // A source colour blended over the pixel by its alpha, stored in 8 bits as the target keeps it.
    void Blend(int x, int y, C source, double alpha, const char* what)
    {
        C& pixel = At(x, y);
        pixel = pixel_check::Stored(pixel * (1.0 - alpha) + source * alpha);
        drawn[size_t(y) * cs::kWidth + size_t(x)] = what;
    }
};

// The camera canvas: its root at the plane distance in front of the camera (at the origin, looking
// down +z), scaled so that the camera sees the screen's size of canvas units across the plane; the
// image's rectangle starts at its anchored corner, measured from the canvas's lower left corner,
// and is turned about its left edge.
struct TurnedImage
{
    V corner, across, up; // the world corner (0, 0) and the image's two sides
    double focal;

    TurnedImage()
    {
        const double scale = 2.0 * cs::kPlaneDistance * std::tan(cs::kFieldOfView * pixel_check::kPi / 360.0) / cs::kHeight;
        const V origin{cs::kCameraImage.x - cs::kWidth / 2.0, cs::kCameraImage.y - cs::kHeight / 2.0, 0.0};
        auto world = [&](V local) {
            const V onCanvas = origin + pixel_check::RotateY(local, cs::kCameraImageTurn);
            return V{0, 0, cs::kPlaneDistance} + onCanvas * scale;
        };
        corner = world({0, 0, 0});
        across = world({cs::kCameraImage.width, 0, 0}) - corner;
        up = world({0, cs::kCameraImage.height, 0}) - corner;
        focal = (cs::kHeight / 2.0) / std::tan(cs::kFieldOfView * pixel_check::kPi / 360.0);
    }

    // The texel (0..3, column + 2 row) the ray through a screen point meets; -1 off the image.
    int TexelAt(double x, double y) const
    {
        const V ray{(x - cs::kWidth / 2.0) / focal, (y - cs::kHeight / 2.0) / focal, 1.0};
        const V normal = pixel_check::Cross(across, up);
        const double t = pixel_check::Dot(corner, normal) / pixel_check::Dot(ray, normal);
        const V onPlane = ray * t - corner;
        const double area = pixel_check::Dot(normal, normal);
        const double u = pixel_check::Dot(pixel_check::Cross(onPlane, up), normal) / area;
        const double v = pixel_check::Dot(pixel_check::Cross(across, onPlane), normal) / area;
        if (u < 0 || u > 1 || v < 0 || v > 1) return -1;
        return (u < 0.5 ? 0 : 1) + (v < 0.5 ? 0 : 2);
    }
};

void DrawTurnedImage(ExpectedFrame& frame)
{
    const TurnedImage image;
    for (int y = 0; y < cs::kHeight; ++y)
        for (int x = 0; x < cs::kWidth; ++x)
        {
            const int texel = image.TexelAt(x + 0.5, y + 0.5);
            // A pixel the edge or a texel boundary crosses may go either way.
            bool certain = true;
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                certain = certain && image.TexelAt(x + dx, y + dy) == texel;
            if (!certain)
                frame.skipped[size_t(y) * cs::kWidth + size_t(x)] = true;
            else if (texel >= 0)
                frame.Blend(x, y, Texel(texel % 2, texel / 2) * Rgb(cs::kCameraTint), cs::kCameraTint[3], "camera image");
        }
}

// An overlay image: screen pixels, as the root overlay canvas has the screen's size at scale 1.
void DrawOverlayImage(ExpectedFrame& frame, const cs::Rect& rect, const float (&tint)[4], const char* what)
{
    for (int y = int(rect.y); y < int(rect.y + rect.height); ++y)
        for (int x = int(rect.x); x < int(rect.x + rect.width); ++x)
        {
            const int column = x + 0.5 < rect.x + rect.width / 2 ? 0 : 1;
            const int row = y + 0.5 < rect.y + rect.height / 2 ? 0 : 1;
            frame.Blend(x, y, Texel(column, row) * Rgb(tint), tint[3], what);
        }
}

// The label's one left-aligned line from the corner: rounded advances from pen 0, the baseline the
// rounded ascent below the corner, each bitmap at its bearing.
bool DrawLabel(ExpectedFrame& frame, int& glyphCount)
{
    glyph_face::Face face;
    if (!face.Open(text_scene::kFontFile))
    {
        std::fprintf(stderr, "text_scene_check: cannot open %s\n", text_scene::kFontFile);
        return false;
    }
    const C text{cs::kLabelColor[0] / 255.0, cs::kLabelColor[1] / 255.0, cs::kLabelColor[2] / 255.0};
    return glyph_face::CoverLine(face, cs::kLabelText, int(cs::kLabelCorner[0]), int(cs::kLabelCorner[1]), 0,
                                 glyphCount, [&](int x, int y, double coverage) {
                                     if (x < 0 || x >= cs::kWidth || y < 0 || y >= cs::kHeight)
                                     {
                                         std::fprintf(stderr, "text_scene_check: the label leaves the screen\n");
                                         return false;
                                     }
                                     frame.Blend(x, y, text, coverage * (cs::kLabelColor[3] / 255.0), "label glyph");
                                     return true;
                                 });
}

// The script's lines: its four renderers filled, then willRenderCanvases k after update k for
// k = 1 up to the frames the player ran, nothing else from the handler.
bool CheckLog(const char* path, int& calls)
{
    std::ifstream log(path);
    const std::string prefix = "CanvasPainter: willRenderCanvases ";
    bool filled = false, ordered = true;
    int ran = -1;
    for (std::string line; std::getline(log, line);)
    {
        filled = filled || line == "CanvasPainter: filled 4 canvas renderers with Default UI Material";
        std::sscanf(line.c_str(), "Ran %d frames", &ran);
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        ++calls;
        const std::string expected = prefix + std::to_string(calls) + " after update " + std::to_string(calls);
        if (line != expected)
        {
            std::fprintf(stderr, "text_scene_check: \"%s\" where \"%s\" belongs\n", line.c_str(), expected.c_str());
            ordered = false;
        }
    }
    if (!filled) std::fprintf(stderr, "text_scene_check: %s does not show the four renderers filled\n", path);
    if (ran <= 0 || calls != ran)
        std::fprintf(stderr, "text_scene_check: %d willRenderCanvases calls in %d frames\n", calls, ran);
    return filled && ordered && ran > 0 && calls == ran;
}
} // namespace

int CheckCanvasScene(const char* screenshot, const char* log)
{
    pixel_check::Frame frame;
    if (!frame.Read(screenshot, cs::kWidth, cs::kHeight)) return 1;
    ExpectedFrame expected;
    DrawTurnedImage(expected);
    DrawOverlayImage(expected, cs::kImageA, cs::kTintA, "image A");
    DrawOverlayImage(expected, cs::kImageB, cs::kTintB, "image B");
    int glyphs = 0;
    if (!DrawLabel(expected, glyphs)) return 1;

    pixel_check::Tally tally{"text_scene_check"};
    int skipped = 0;
    for (int y = 0; y < cs::kHeight; ++y)
        for (int x = 0; x < cs::kWidth; ++x)
        {
            if (expected.skipped[size_t(y) * cs::kWidth + size_t(x)])
                ++skipped;
            else
                tally.Expect(frame, x, y, expected.At(x, y), expected.drawn[size_t(y) * cs::kWidth + size_t(x)]);
        }
    int calls = 0;
    const bool logMatches = CheckLog(log, calls);
    std::printf("text_scene_check: canvas scene: %d glyphs, %d pixels on the turned image's edges not compared, "
                "%d willRenderCanvases calls\n",
                glyphs, skipped, calls);
    return tally.Report() != 0 || !logMatches ? 1 : 0;
}
