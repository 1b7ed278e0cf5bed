// Stencil masks and a rectangle clipper drawn by an overlay canvas on the OpenGL ES device over
// Mesa, read back pixel by pixel. On a 200 x 150 screen (points in screen pixels, x then y from the
// lower left):
// - mask A (20, 20, 80 x 80) shows its graphic, a plain raw image tinted 0.25 grey; inside it
//   image P (0, 0, 80 x 80) shows the writer's 4 x 4 sample texture, point-filtered, through the UV
//   rectangle (0.5, 0, 0.5, 1): pixel centre (x + 0.5, y + 0.5) samples u = 0.5 + 0.5 (x + 0.5) / 80,
//   v = (y + 0.5) / 80, texel (floor 4u, floor 4v) = (16 floor 4u + 8, 16 floor 4v + 8, 128);
// - mask B (50, 50, 60 x 60) inside A hides its graphic; inside it image G (40, 40, 80 x 80) is green;
// - clipper C (120, 20, 50 x 60) holds image M (145, 30, 50 x 30), magenta, half outside it.
#include <cmath>

#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/SampleTextures.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

class MasksOnMesa : public ui_tests::MesaCanvasWorld
{
protected:
    void SetUp() override
    {
        m_Screen.width = 200;
        m_Screen.height = 150;
        MesaCanvasWorld::SetUp();
    }
    void TearDown() override
    {
        if (m_Texture != nullptr) Object::DeleteObjectNow(m_Texture);
        MesaCanvasWorld::TearDown();
    }
    // A node placed by screen pixels.
    Tovra::GameObject& At(const char* name, float x, float y, float w, float h, Tovra::GameObject* parent = nullptr)
    {
        return Node(name, x - 0.5f * float(m_Screen.width), y - 0.5f * float(m_Screen.height), w, h, parent);
    }
    te::Texture2D* SampleTexture()
    {
        m_Texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(m_Texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, nullptr));
        sample_textures::FillTexture(*m_Texture);
        m_Texture->SetFilterMode(0);
        m_Texture->SetWrapMode(1);
        m_Texture->Apply(false, false);
        return Managed<te::Texture2D>(*m_Texture);
    }
    void ExpectPixel(int x, int y, double r, double g, double b, const char* what)
    {
        const std::array<int, 3> got = PixelAt(x, y);
        EXPECT_NEAR(got[0], r, 2) << what << " at " << x << "," << y;
        EXPECT_NEAR(got[1], g, 2) << what << " at " << x << "," << y;
        EXPECT_NEAR(got[2], b, 2) << what << " at " << x << "," << y;
    }
    // The texel image P shows at the pixel.
    void ExpectTexel(int x, int y, const char* what)
    {
        const double u = 0.5 + 0.5 * (x + 0.5) / 80.0, v = (y + 0.5) / 80.0;
        ExpectPixel(x, y, 16 * std::floor(4 * u) + 8, 16 * std::floor(4 * v) + 8, 128, what);
    }

    Texture2D* m_Texture = nullptr;
};

TEST_F(MasksOnMesa, NestedMasksShowTheirImagesOnlyInsideAndTheClipperCutsAtItsEdge)
{
    Tovra::GameObject& maskA = At("MaskA", 20, 20, 80, 80);
    MaskOn(maskA)->get_graphic()->set_color(te::Color{0.25f, 0.25f, 0.25f, 1});
    Tovra::GameObject& picture = At("Picture", 0, 0, 80, 80, &maskA);
    ui::RawImage* p = Image(picture);
    p->set_texture(SampleTexture());
    te::Rect uv{};
    uv.ctor(0.5f, 0, 0.5f, 1);
    p->set_uvRect(uv);
    Tovra::GameObject& maskB = At("MaskB", 50, 50, 60, 60, &maskA);
    MaskOn(maskB, false);
    Tovra::GameObject& green = At("Green", 40, 40, 80, 80, &maskB);
    Image(green)->set_color(te::Color{0, 1, 0, 1});
    Tovra::GameObject& clipper = At("Clipper", 120, 20, 50, 60);
    ClipperOn(clipper);
    Tovra::GameObject& magenta = At("Magenta", 145, 30, 50, 30, &clipper);
    Image(magenta)->set_color(te::Color{1, 0, 1, 1});
    DrawnFrame(ColorRGBAf(0, 0, 0, 1));

    // Image P inside mask A only, on either side of the texel edges x = 40, y = 20, 40, 60.
    ExpectTexel(30, 30, "picture inside the outer mask");
    ExpectTexel(45, 25, "picture beyond the texel edge");
    ExpectTexel(25, 45, "picture in the third texel row");
    ExpectTexel(45, 45, "picture inside the outer mask, outside the inner");
    ExpectPixel(10, 30, 0, 0, 0, "picture left of the outer mask");
    ExpectPixel(30, 10, 0, 0, 0, "picture below the outer mask");
    // The outer mask's own graphic where nothing covers it.
    ExpectPixel(90, 30, 64, 64, 64, "outer mask graphic");
    // Image G where both masks cover, nowhere else; the inner mask draws no colour.
    ExpectPixel(70, 70, 0, 255, 0, "green inside both masks");
    ExpectPixel(95, 95, 0, 255, 0, "green at the outer mask's corner");
    ExpectPixel(105, 105, 0, 0, 0, "green inside the inner mask only");
    ExpectPixel(105, 60, 0, 0, 0, "inner mask beyond the outer");
    ExpectPixel(115, 45, 0, 0, 0, "green outside both masks");
    ExpectPixel(45, 105, 0, 0, 0, "green above the outer mask");
    // Image M cut at the clipper's right edge x = 170.
    ExpectPixel(150, 45, 255, 0, 255, "magenta inside the clipper");
    ExpectPixel(169, 45, 255, 0, 255, "magenta at the clip edge");
    ExpectPixel(170, 45, 0, 0, 0, "magenta beyond the clip edge");
    ExpectPixel(190, 45, 0, 0, 0, "magenta far outside");
    ExpectPixel(150, 25, 0, 0, 0, "clipper below its image");

    // The pop passes left the stencil clear: a second frame draws the same.
    DrawnFrame(ColorRGBAf(0, 0, 0, 1));
    ExpectPixel(70, 70, 0, 255, 0, "green in the second frame");
    ExpectPixel(105, 105, 0, 0, 0, "inner mask only in the second frame");
    ExpectTexel(30, 30, "picture in the second frame");
}

// Mask A (20, 20, 60 x 60) gets its graphic, tinted 0.25 grey, only after the mask itself; its child
// R (40, 0, 100 x 100) is red. The later sibling mask B (110, 20, 60 x 60) hides its graphic and holds
// image W, blue over the whole screen: W shows inside B only, so inside A it shows only if A's
// stencil bit outlived A's children.
TEST_F(MasksOnMesa, AMaskWhoseGraphicArrivesLaterMasksAndPops)
{
    Tovra::GameObject& maskA = At("MaskA", 20, 20, 60, 60);
    AddScript<ui::Mask>(maskA);
    Image(maskA)->set_color(te::Color{0.25f, 0.25f, 0.25f, 1});
    Tovra::GameObject& red = At("Red", 40, 0, 100, 100, &maskA);
    Image(red)->set_color(te::Color{1, 0, 0, 1});
    Tovra::GameObject& maskB = At("MaskB", 110, 20, 60, 60);
    MaskOn(maskB, false);
    Tovra::GameObject& blue = At("Blue", 0, 0, 200, 150, &maskB);
    Image(blue)->set_color(te::Color{0, 0, 1, 1});

    for (const char* frame : {"first frame", "second frame"})
    {
        DrawnFrame(ColorRGBAf(0, 0, 0, 1));
        SCOPED_TRACE(frame);
        ExpectPixel(30, 50, 64, 64, 64, "mask A's graphic left of its child");
        ExpectPixel(60, 50, 255, 0, 0, "red inside mask A");
        ExpectPixel(79, 79, 255, 0, 0, "red at mask A's corner");
        ExpectPixel(90, 50, 0, 0, 0, "red right of mask A");
        ExpectPixel(60, 10, 0, 0, 0, "red below mask A");
        ExpectPixel(60, 90, 0, 0, 0, "red above mask A");
        ExpectPixel(140, 50, 0, 0, 255, "blue inside mask B");
        ExpectPixel(100, 50, 0, 0, 0, "blue between the masks");
        ExpectPixel(140, 100, 0, 0, 0, "blue above mask B");
    }
}
} // namespace
