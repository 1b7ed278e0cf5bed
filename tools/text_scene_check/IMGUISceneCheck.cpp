// The frame is drawn here from the scene's layout, the built-in skin's numbers and FreeType alone:
// - a button's background is its style's normal texture nine-sliced over the rectangle: each
//   pixel centre maps, piece by piece, into the texture's border or middle span, and the bilinear
//   blend of the four nearest texels there (clamped to the texture) is the pixel. After the touch
//   ends the mouse leaves the screen, so nothing hovers and every button shows its normal state;
// - text is drawn upper-left in its style's padded rectangle: rounded advances from pen 0, the
//   baseline the rounded ascent below the rectangle's top, each glyph's bitmap at its bearing,
//   its coverage blending the style's text colour over what lies below;
// - the column inside the region: an unstyled column takes the smallest of its children's side
//   margins as its own, so each child spans the region less its own side margins; the children
//   follow each other down from the region's top, apart by the larger of the margins that meet.
//   A label is one line high (the font's line spacing, rounded), a button that plus its vertical
//   padding.
// Every pixel of the screen is compared; the log must show the one press.
#include "tools/text_scene_check/IMGUISceneCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/IMGUISceneLayout.h"
#include "tools/sample_bundle_writer/TextSceneLayout.h"
#include "tools/serialized_file_writer/BuiltinFont.h"
#include "tools/serialized_file_writer/BuiltinSkin.h"
#include "tools/text_scene_check/GlyphFace.h"

namespace
{
namespace gs = imgui_scene;
namespace skin = builtin_skin;
using pixel_check::C;

enum Side
{
    kLeft,
    kRight,
    kTop,
    kBottom
};

C SkinColour(const uint8_t (&c)[4])
{
    return {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0};
}

C SkinColour(const float (&c)[4])
{
    return {c[0], c[1], c[2]};
}

// GUI coordinates: y down from the top of the screen.
struct GUIFrame
{
    std::vector<C> colour =
        std::vector<C>(size_t(gs::kWidth) * gs::kHeight, C{gs::kClear[0] / 255.0, gs::kClear[1] / 255.0, gs::kClear[2] / 255.0});
    std::vector<const char*> drawn = std::vector<const char*>(size_t(gs::kWidth) * gs::kHeight, "clear colour");

    bool Holds(int x, int y) const { return x >= 0 && x < gs::kWidth && y >= 0 && y < gs::kHeight; }
    void Put(int x, int y, C c, const char* what)
    {
        colour[size_t(y) * gs::kWidth + size_t(x)] = pixel_check::Stored(c);
        drawn[size_t(y) * gs::kWidth + size_t(x)] = what;
    }
    C At(int x, int y) const { return colour[size_t(y) * gs::kWidth + size_t(x)]; }
};

// A texel of a skin texture; rows and columns clamped to the texture.
C SkinTexel(const skin::SkinTexture& texture, int column, int row)
{
    const int last = skin::kTextureSize - 1;
    column = std::clamp(column, 0, last);
    row = std::clamp(row, 0, last);
    const bool edge = column == 0 || row == 0 || column == last || row == last;
    return SkinColour(edge ? texture.edge : texture.middle);
}

// Where a pixel centre at offset p into a span of `length` pixels falls in texture coordinates
// (texels), the span's first and last `border` pixels mapping onto the first and last `border`
// texels and the rest stretched over the middle texels.
double SliceCoordinate(double p, double length, int first, int last)
{
    const double size = skin::kTextureSize;
    if (p < first) return p;
    if (p >= length - last) return size - (length - p);
    return first + (p - first) / (length - first - last) * (size - first - last);
}

void DrawNineSlice(GUIFrame& frame, const gs::Rect& rect, const skin::SkinTexture& texture, const char* what)
{
    const int x0 = int(std::floor(rect.x + 0.5f)), x1 = int(std::floor(rect.x + rect.width + 0.5f));
    const int y0 = int(std::floor(rect.y + 0.5f)), y1 = int(std::floor(rect.y + rect.height + 0.5f));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const double u = SliceCoordinate(x + 0.5 - x0, x1 - x0, skin::kBorder[kLeft], skin::kBorder[kRight]) - 0.5;
            // The texture's rows go bottom first; the skin's textures are symmetric, so top-down is the same.
            const double v = SliceCoordinate(y + 0.5 - y0, y1 - y0, skin::kBorder[kTop], skin::kBorder[kBottom]) - 0.5;
            const int c = int(std::floor(u)), r = int(std::floor(v));
            const double fu = u - c, fv = v - r;
            const C top = SkinTexel(texture, c, r) * (1 - fu) + SkinTexel(texture, c + 1, r) * fu;
            const C bottom = SkinTexel(texture, c, r + 1) * (1 - fu) + SkinTexel(texture, c + 1, r + 1) * fu;
            frame.Put(x, y, top * (1 - fv) + bottom * fv, what);
        }
}

// One line of text from the top left corner of the padded rectangle.
bool DrawText(GUIFrame& frame, const glyph_face::Face& face, const std::string& text, double left, double top,
              C colour, const char* what, int& glyphs)
{
    const int baseline = int(std::floor(face.ascent + 0.5f));
    int pen = 0;
    for (const char ch : text)
    {
        glyph_face::Glyph glyph;
        if (!face.Render(ch, glyph)) return false;
        for (int r = 0; r < glyph.rows; ++r)
            for (int column = 0; column < glyph.width; ++column)
            {
                const int x = int(left) + pen + glyph.left + column, y = int(top) + baseline - glyph.top + r;
                if (!frame.Holds(x, y))
                {
                    std::fprintf(stderr, "text_scene_check: \"%s\" leaves the screen\n", text.c_str());
                    return false;
                }
                const double a = glyph.coverage[size_t(r) * size_t(glyph.width) + size_t(column)] / 255.0;
                frame.Put(x, y, frame.At(x, y) * (1 - a) + colour * a, what);
            }
        glyphs += glyph.width > 0 && glyph.rows > 0 ? 1 : 0;
        pen += glyph.advance;
    }
    return true;
}

// A button of the skin: background, then its text in the padded rectangle.
bool DrawButton(GUIFrame& frame, const glyph_face::Face& face, const gs::Rect& rect, const std::string& text,
                const char* what, int& glyphs)
{
    DrawNineSlice(frame, rect, skin::kButtonTexture, what);
    return DrawText(frame, face, text, rect.x + skin::kPadding[kLeft], rect.y + skin::kPadding[kTop], C{0, 0, 0},
                    what, glyphs);
}

// The script's lines: one press, logged once.
bool CheckPressLog(const char* path)
{
    std::ifstream log(path);
    const std::string press = std::string("GUIPresser: ") + gs::kCountPrefix + "1";
    int presses = 0, others = 0;
    for (std::string line; std::getline(log, line);)
    {
        if (line == press)
            ++presses;
        else if (line.rfind(std::string("GUIPresser: ") + gs::kCountPrefix, 0) == 0)
            ++others;
    }
    if (presses != 1 || others != 0)
        std::fprintf(stderr, "text_scene_check: %s shows \"%s\" %d times and %d other counts, not once alone\n", path,
                     press.c_str(), presses, others);
    return presses == 1 && others == 0;
}
} // namespace

int CheckIMGUIScene(const char* screenshot, const char* log)
{
    pixel_check::Frame frame;
    frame.program = "text_scene_check";
    if (!frame.Read(screenshot, gs::kWidth, gs::kHeight)) return 1;
    glyph_face::Face face;
    if (!face.Open(text_scene::kFontFile, builtin_font::kFontSize))
    {
        std::fprintf(stderr, "text_scene_check: cannot open %s\n", text_scene::kFontFile);
        return 1;
    }
    const double lineHeight = std::floor(face.lineSpacing + 0.5f);
    const C labelText = SkinColour(skin::kLetteredNormalText);

    GUIFrame expected;
    int glyphs = 0;
    bool placed = DrawButton(expected, face, gs::kButton, gs::kButtonText, "the button", glyphs) &&
                  DrawText(expected, face, std::string(gs::kCountPrefix) + "1", gs::kCountLabel.x, gs::kCountLabel.y,
                           labelText, "the count label", glyphs);
    // The column: its label, then its button below it.
    const gs::Rect columnLabel = {gs::kRegion.x, gs::kRegion.y, gs::kRegion.width, float(lineHeight)};
    // The label has no margins: the button's top margin parts them.
    const float gap = float(skin::kMargin[kTop]);
    const gs::Rect columnButton = {gs::kRegion.x + skin::kMargin[kLeft], columnLabel.y + columnLabel.height + gap,
                                   gs::kRegion.width - skin::kMargin[kLeft] - skin::kMargin[kRight],
                                   float(lineHeight + skin::kPadding[kTop] + skin::kPadding[kBottom])};
    placed = placed &&
             DrawText(expected, face, gs::kColumnLabelText, columnLabel.x, columnLabel.y, labelText, "the column's label",
                      glyphs) &&
             DrawButton(expected, face, columnButton, gs::kColumnButtonText, "the column's button", glyphs);
    if (!placed) return 1;

    pixel_check::Tally tally{"text_scene_check"};
    for (int y = 0; y < gs::kHeight; ++y)
        for (int x = 0; x < gs::kWidth; ++x)
            tally.Expect(frame, x, gs::kHeight - 1 - y, expected.At(x, y), expected.drawn[size_t(y) * gs::kWidth + size_t(x)]);
    const bool logMatches = CheckPressLog(log);
    std::printf("text_scene_check: GUI scene: %d glyphs; the column's button at %g, %g size %g x %g\n", glyphs,
                double(columnButton.x), double(columnButton.y), double(columnButton.width), double(columnButton.height));
    return tally.Report() != 0 || !logMatches ? 1 : 0;
}
