// The image: its four meshes as vertex tables (fill edges, linear and radial fills checked against
// the swept angle, nine-slice and tiles), the stored-setting repair, layout and native sizes, and
// the alpha hit test over a half-transparent sheet.
#include <cmath>
#include <functional>

#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

struct MeshVertex
{
    float x, y, u, v;
};

constexpr double kPi = 3.14159265358979323846;

class Images : public ui_tests::MesaCanvasWorld
{
protected:
    void TearDown() override
    {
        for (::Texture2D* texture : m_Textures) Object::DeleteObjectNow(texture);
        MesaCanvasWorld::TearDown();
    }
    // An RGBA texture drawn by point sampling; `alpha` gives each texel's alpha (opaque by default).
    te::Texture2D* Sheet(int width, int height, const std::function<UInt8(int, int)>& alpha = nullptr)
    {
        auto* texture = static_cast<::Texture2D*>(
            Object::Produce(::Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, nullptr));
        UInt8* data = texture->GetWriteImageData(0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                UInt8* texel = data + 4 * (y * width + x);
                texel[0] = UInt8(x * 255 / std::max(width - 1, 1));
                texel[1] = UInt8(y * 255 / std::max(height - 1, 1));
                texel[2] = 128;
                texel[3] = alpha ? alpha(x, y) : 255;
            }
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
        m_Textures.push_back(texture);
        return Managed<te::Texture2D>(*texture);
    }
    static te::Sprite* SpriteOf(te::Texture2D* texture, float w, float h, te::Vector4 border = {0, 0, 0, 0},
                                float pixelsPerUnit = 100)
    {
        te::Rect rect{};
        rect.ctor(0, 0, w, h);
        return te::Sprite::Create(texture, rect, te::Vector2{0.5f, 0.5f}, pixelsPerUnit, 0,
                                  te::SpriteMeshType::FullRect, border);
    }
    ui::Image* NewImage(float w, float h, te::Sprite* sprite)
    {
        Tovra::GameObject& go = Node("Image", 0, 0, w, h);
        auto* image = AddScript<ui::Image>(go);
        image->set_sprite(sprite);
        return image;
    }
    // The image with a whole 4 x 4 sheet: UVs run 0 to 1 over the rectangle.
    ui::Image* SquareImage(float side)
    {
        return NewImage(side, side, SpriteOf(Sheet(4, 4), 4, 4));
    }
    static std::vector<MeshVertex> MeshOf(ui::Image* image)
    {
        auto* vh = qorvax::New<ui::VertexHelper>();
        image->OnPopulateMesh(vh);
        std::vector<MeshVertex> out;
        for (int32_t i = 0; i < vh->get_currentVertCount(); ++i)
        {
            te::UIVertex vertex{};
            vh->PopulateUIVertex(vertex, i);
            out.push_back({vertex.position.x, vertex.position.y, vertex.uv0.x, vertex.uv0.y});
        }
        EXPECT_EQ(vh->get_currentIndexCount(), int32_t(out.size() / 4 * 6));
        return out;
    }
    // Whether the point lies in one of the mesh's quads (each convex, corners in drawing order).
    static bool Covered(const std::vector<MeshVertex>& mesh, double x, double y)
    {
        for (size_t q = 0; q + 3 < mesh.size(); q += 4)
        {
            bool anyPositive = false, anyNegative = false;
            for (size_t i = 0; i < 4; ++i)
            {
                const MeshVertex& a = mesh[q + i];
                const MeshVertex& b = mesh[q + (i + 1) % 4];
                const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
                if (cross > 1e-9) anyPositive = true;
                if (cross < -1e-9) anyNegative = true;
            }
            if (!(anyPositive && anyNegative)) return true;
        }
        return false;
    }
    // The screen point over a point of the root canvas (whose origin is the screen's centre).
    te::Vector2 ScreenAt(float x, float y) const
    {
        return te::Vector2{x + 0.5f * float(m_Screen.width), y + 0.5f * float(m_Screen.height)};
    }
    std::vector<::Texture2D*> m_Textures;
};

TEST_F(Images, AFillBelowAThousandthIsEmptyAndAWholeFillIsThePlainQuadForEveryMethod)
{
    ui::Image* image = SquareImage(100);
    image->set_type(ui::ImageType::Filled);
    for (ui::FillMethod method : {ui::FillMethod::Horizontal, ui::FillMethod::Vertical, ui::FillMethod::Radial90,
                                  ui::FillMethod::Radial180, ui::FillMethod::Radial360})
    {
        image->set_fillMethod(method);
        image->set_fillAmount(0.0009f);
        EXPECT_TRUE(MeshOf(image).empty()) << int(method);
        image->set_fillAmount(1);
        const std::vector<MeshVertex> mesh = MeshOf(image);
        ASSERT_EQ(mesh.size(), 4u) << int(method);
        const MeshVertex expected[4] = {{0, 0, 0, 0}, {0, 100, 0, 1}, {100, 100, 1, 1}, {100, 0, 1, 0}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(mesh[i].x, expected[i].x) << int(method) << " " << i;
            EXPECT_EQ(mesh[i].y, expected[i].y) << int(method) << " " << i;
            EXPECT_EQ(mesh[i].u, expected[i].u) << int(method) << " " << i;
            EXPECT_EQ(mesh[i].v, expected[i].v) << int(method) << " " << i;
        }
    }
}

TEST_F(Images, LinearFillsGrowFromTheirOrigin)
{
    struct Case
    {
        ui::FillMethod method;
        int32_t origin;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {{ui::FillMethod::Horizontal, 1, 75, 0, 100, 100},
                          {ui::FillMethod::Horizontal, 0, 0, 0, 25, 100},
                          {ui::FillMethod::Vertical, 1, 0, 75, 100, 100},
                          {ui::FillMethod::Vertical, 0, 0, 0, 100, 25}};
    ui::Image* image = SquareImage(100);
    image->set_type(ui::ImageType::Filled);
    image->set_fillAmount(0.25f);
    for (const Case& c : cases)
    {
        image->set_fillMethod(c.method);
        image->set_fillOrigin(c.origin);
        const std::vector<MeshVertex> mesh = MeshOf(image);
        ASSERT_EQ(mesh.size(), 4u);
        EXPECT_FLOAT_EQ(mesh[0].x, c.x0) << int(c.method) << c.origin;
        EXPECT_FLOAT_EQ(mesh[0].y, c.y0) << int(c.method) << c.origin;
        EXPECT_FLOAT_EQ(mesh[2].x, c.x1) << int(c.method) << c.origin;
        EXPECT_FLOAT_EQ(mesh[2].y, c.y1) << int(c.method) << c.origin;
        for (const MeshVertex& vertex : mesh)
        {
            EXPECT_FLOAT_EQ(vertex.u, vertex.x / 100) << int(c.method) << c.origin;
            EXPECT_FLOAT_EQ(vertex.v, vertex.y / 100) << int(c.method) << c.origin;
        }
    }
}

TEST_F(Images, Radial360FromTheBottomClockwiseAtAHalfKeepsTheLeftQuartersWhole)
{
    ui::Image* image = SquareImage(100);
    image->set_type(ui::ImageType::Filled);
    image->set_fillAmount(0.5f);
    const std::vector<MeshVertex> mesh = MeshOf(image);
    ASSERT_EQ(mesh.size(), 8u);
    for (const MeshVertex& vertex : mesh)
    {
        EXPECT_TRUE(vertex.x == 0 || vertex.x == 50) << vertex.x;
        EXPECT_TRUE(vertex.y == 0 || vertex.y == 50 || vertex.y == 100) << vertex.y;
    }
    EXPECT_TRUE(Covered(mesh, 10, 10));
    EXPECT_TRUE(Covered(mesh, 10, 90));
    EXPECT_FALSE(Covered(mesh, 90, 90));
    EXPECT_FALSE(Covered(mesh, 90, 10));
}

// Each radial fill sweeps from a start direction around its pivot: points just inside the swept
// angle are drawn, points just past it are not, and every vertex keeps the UV of its position.
// A piece is cut in its own unit square, so the rectangles make every piece square (a half-disc
// image 200 x 100 or 100 x 200) for the angles to be the drawn ones.
TEST_F(Images, RadialFillsSweepTheirAngleFromTheOriginInBothDirections)
{
    struct Pivot
    {
        double x, y;      // in units of the rectangle
        double low, high; // the directions, in degrees, the pieces span around it
    };
    const Pivot radial90[4] = {{0, 0, 0, 90}, {0, 1, -90, 0}, {1, 1, 180, 270}, {1, 0, 90, 180}};
    const Pivot radial180[4] = {{0.5, 0, 0, 180}, {0, 0.5, -90, 90}, {0.5, 1, 180, 360}, {1, 0.5, 90, 270}};
    ui::Image* image = SquareImage(100);
    image->set_type(ui::ImageType::Filled);
    te::RectTransform* rect = image->get_rectTransform();
    for (ui::FillMethod method : {ui::FillMethod::Radial90, ui::FillMethod::Radial180, ui::FillMethod::Radial360})
        for (int32_t origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false})
                for (float amount : {0.25f, 0.5f})
                {
                    image->set_fillMethod(method);
                    image->set_fillOrigin(origin);
                    image->set_fillClockwise(clockwise);
                    image->set_fillAmount(amount);
                    const bool wide = method == ui::FillMethod::Radial180 && origin % 2 == 0;
                    const bool tall = method == ui::FillMethod::Radial180 && origin % 2 == 1;
                    const double w = wide ? 200 : 100, h = tall ? 200 : 100;
                    rect->set_sizeDelta(te::Vector2{float(w), float(h)});
                    Pivot pivot{};
                    double span = 90;
                    if (method == ui::FillMethod::Radial90)
                        pivot = radial90[origin];
                    else if (method == ui::FillMethod::Radial180)
                        pivot = radial180[origin], span = 180;
                    else // from the bottom, right, top or left of the centre
                        pivot = {0.5, 0.5, 270.0 + 90.0 * origin - 360, 270.0 + 90.0 * origin}, span = 360;
                    // Clockwise turns the direction down from the span's high end.
                    const double start = clockwise ? pivot.high : pivot.low, sign = clockwise ? -1 : 1;
                    const double swept = amount * span;
                    const std::vector<MeshVertex> mesh = MeshOf(image);
                    const auto at = [&](double degrees) {
                        const double a = (start + sign * degrees) * kPi / 180;
                        return Covered(mesh, w * pivot.x + 20 * std::cos(a), h * pivot.y + 20 * std::sin(a));
                    };
                    const std::string what = std::to_string(int(method)) + " origin " + std::to_string(origin) +
                                             (clockwise ? " cw " : " ccw ") + std::to_string(amount);
                    EXPECT_TRUE(at(3)) << what;
                    EXPECT_TRUE(at(swept - 3)) << what;
                    EXPECT_FALSE(at(swept + 3)) << what;
                    EXPECT_FALSE(at(span - 3)) << what;
                    for (const MeshVertex& vertex : mesh)
                    {
                        EXPECT_NEAR(vertex.u, vertex.x / w, 1e-5) << what;
                        EXPECT_NEAR(vertex.v, vertex.y / h, 1e-5) << what;
                    }
                }
}

TEST_F(Images, ANewFillMethodResetsTheOriginAndTheSameOneKeepsIt)
{
    ui::Image* image = SquareImage(10);
    image->set_fillOrigin(3);
    image->set_fillMethod(ui::FillMethod::Radial360);
    EXPECT_EQ(image->get_fillOrigin(), 3);
    image->set_fillMethod(ui::FillMethod::Radial90);
    EXPECT_EQ(image->get_fillOrigin(), 0);
    image->set_fillAmount(7);
    EXPECT_EQ(image->get_fillAmount(), 1);
}

TEST_F(Images, StoredFillSettingsOutOfRangeAreRepairedAfterLoading)
{
    struct Case
    {
        ui::FillMethod method;
        int32_t origin;
        float amount;
        int32_t repairedOrigin;
        float repairedAmount;
    };
    const Case cases[] = {{ui::FillMethod::Horizontal, 2, 0.5f, 0, 0.5f}, {ui::FillMethod::Vertical, 1, -1, 1, 0},
                          {ui::FillMethod::Radial90, 3, 2, 3, 1},         {ui::FillMethod::Radial360, 4, 1, 0, 1},
                          {ui::FillMethod::Radial180, -1, 0.3f, 0, 0.3f}};
    ui::Image* image = SquareImage(10);
    for (const Case& c : cases)
    {
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.origin;
        image->m_FillAmount = c.amount;
        image->OnAfterDeserialize();
        EXPECT_EQ(image->get_fillOrigin(), c.repairedOrigin) << int(c.method) << " " << c.origin;
        EXPECT_EQ(image->get_fillAmount(), c.repairedAmount) << int(c.method) << " " << c.amount;
    }
}

TEST_F(Images, SlicedKeepsItsBordersShrinksThemWhenTheyDoNotFitAndDrawsSimpleWithoutThem)
{
    // Borders of 40 left and right and 10 below and above in an image 60 wide: 30 each.
    ui::Image* image = NewImage(60, 100, SpriteOf(Sheet(100, 100), 100, 100, te::Vector4{40, 10, 40, 10}, 100));
    image->set_type(ui::ImageType::Sliced);
    std::vector<MeshVertex> mesh = MeshOf(image);
    ASSERT_EQ(mesh.size(), 36u);
    const float xs[4] = {0, 30, 30, 60}, ys[4] = {0, 10, 90, 100};
    const float us[4] = {0, 0.4f, 0.6f, 1}, vs[4] = {0, 0.1f, 0.9f, 1};
    size_t q = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j, q += 4)
        {
            EXPECT_FLOAT_EQ(mesh[q].x, xs[i]) << i << j;
            EXPECT_FLOAT_EQ(mesh[q].y, ys[j]) << i << j;
            EXPECT_FLOAT_EQ(mesh[q + 2].x, xs[i + 1]) << i << j;
            EXPECT_FLOAT_EQ(mesh[q + 2].y, ys[j + 1]) << i << j;
            EXPECT_FLOAT_EQ(mesh[q].u, us[i]) << i << j;
            EXPECT_FLOAT_EQ(mesh[q].v, vs[j]) << i << j;
            EXPECT_FLOAT_EQ(mesh[q + 2].u, us[i + 1]) << i << j;
            EXPECT_FLOAT_EQ(mesh[q + 2].v, vs[j + 1]) << i << j;
        }
    image->set_fillCenter(false);
    image->get_rectTransform()->set_sizeDelta(te::Vector2{100, 100});
    mesh = MeshOf(image);
    ASSERT_EQ(mesh.size(), 32u);
    EXPECT_FALSE(Covered(mesh, 50, 50));
    EXPECT_TRUE(Covered(mesh, 50, 5));
    EXPECT_TRUE(Covered(mesh, 5, 50));

    // Without a border: the simple quad, aspect ignored.
    ui::Image* plain = NewImage(60, 100, SpriteOf(Sheet(4, 4), 4, 4));
    plain->set_type(ui::ImageType::Sliced);
    plain->set_preserveAspect(true);
    mesh = MeshOf(plain);
    ASSERT_EQ(mesh.size(), 4u);
    EXPECT_EQ(mesh[2].x, 60);
    EXPECT_EQ(mesh[2].y, 100);
}

TEST_F(Images, ASpriteThatRoundsToNoSizeStillGivesAFiniteQuad)
{
    ui::Image* image = NewImage(20, 10, SpriteOf(Sheet(4, 4), 0.4f, 0.4f));
    const std::vector<MeshVertex> mesh = MeshOf(image);
    ASSERT_EQ(mesh.size(), 4u);
    EXPECT_EQ(mesh[0].x, 0);
    EXPECT_EQ(mesh[0].y, 0);
    EXPECT_EQ(mesh[2].x, 20);
    EXPECT_EQ(mesh[2].y, 10);
}

// Drawn on the device: a sliced image over the screen's corner shows the sheet's border texels one
// to one and its centre stretched, as the vertices and UVs map them (point sampling).
TEST_F(Images, ASlicedImageDrawsTheSheetThroughItsNineQuads)
{
    const int kSide = 40;
    ui::Image* image = NewImage(100, 60, SpriteOf(Sheet(kSide, kSide), kSide, kSide, te::Vector4{10, 10, 10, 10}));
    image->set_type(ui::ImageType::Sliced);
    MoveTo(ObjectOf(image), -0.5f * float(m_Screen.width), -0.5f * float(m_Screen.height));
    DrawnFrame(ColorRGBAf(0, 0, 0, 1));
    // Screen pixel centre -> texel coordinate on one axis of the slice.
    const auto texelOf = [](double centre, double size) {
        if (centre < 10) return centre;
        if (centre > size - 10) return centre - (size - kSide);
        return 10 + (centre - 10) * (kSide - 20) / (size - 20);
    };
    int checked = 0;
    for (int y = 1; y < 60; y += 3)
        for (int x = 1; x < 100; x += 3)
        {
            const double tx = texelOf(x + 0.5, 100), ty = texelOf(y + 0.5, 60);
            const double fx = tx - std::floor(tx), fy = ty - std::floor(ty);
            if (fx < 0.1 || fx > 0.9 || fy < 0.1 || fy > 0.9) continue; // too near a texel edge to call
            const std::array<int, 3> got = PixelAt(x, y);
            const int expectedR = int(std::floor(tx)) * 255 / (kSide - 1);
            const int expectedG = int(std::floor(ty)) * 255 / (kSide - 1);
            EXPECT_NEAR(got[0], expectedR, 2) << x << "," << y;
            EXPECT_NEAR(got[1], expectedG, 2) << x << "," << y;
            EXPECT_NEAR(got[2], 128, 2) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 200);
    const std::array<int, 3> outside = PixelAt(105, 30);
    EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
}

TEST_F(Images, TilesRepeatTheCentreAndClipTheLastOne)
{
    ui::Image* image = NewImage(25, 10, SpriteOf(Sheet(10, 10), 10, 10));
    image->set_type(ui::ImageType::Tiled);
    const std::vector<MeshVertex> mesh = MeshOf(image);
    ASSERT_EQ(mesh.size(), 12u);
    const float starts[3] = {0, 10, 20}, ends[3] = {10, 20, 25}, uEnds[3] = {1, 1, 0.5f};
    for (int t = 0; t < 3; ++t)
    {
        EXPECT_FLOAT_EQ(mesh[4 * t].x, starts[t]);
        EXPECT_FLOAT_EQ(mesh[4 * t + 2].x, ends[t]);
        EXPECT_FLOAT_EQ(mesh[4 * t].u, 0);
        EXPECT_FLOAT_EQ(mesh[4 * t + 2].u, uEnds[t]);
        EXPECT_FLOAT_EQ(mesh[4 * t + 2].v, 1);
    }

    // Borders that leave no tile: one tile spans the centre, the borders around it.
    ui::Image* bordered = NewImage(300, 100, SpriteOf(Sheet(100, 100), 100, 100, te::Vector4{50, 0, 50, 0}, 100));
    bordered->set_type(ui::ImageType::Tiled);
    const std::vector<MeshVertex> framed = MeshOf(bordered);
    ASSERT_EQ(framed.size(), 4u * 9);
    EXPECT_FLOAT_EQ(framed[0].x, 50);
    EXPECT_FLOAT_EQ(framed[2].x, 250);
    EXPECT_FLOAT_EQ(framed[0].u, 0.5f);
    EXPECT_FLOAT_EQ(framed[2].u, 0.5f);
    EXPECT_TRUE(Covered(framed, 25, 50));
    EXPECT_TRUE(Covered(framed, 275, 50));
}

TEST_F(Images, NativeAndPreferredSizesComeFromTheSpriteOverItsPixelsPerUnit)
{
    ui::Image* image = NewImage(10, 10, SpriteOf(Sheet(200, 100), 200, 100, te::Vector4{30, 10, 20, 5}, 200));
    EXPECT_EQ(image->get_pixelsPerUnit(), 2);
    image->SnapToNativeSize();
    te::RectTransform* rect = image->get_rectTransform();
    EXPECT_EQ(rect->get_sizeDelta().x, 100);
    EXPECT_EQ(rect->get_sizeDelta().y, 50);
    EXPECT_EQ(image->PreferredWidth(), 100);
    EXPECT_EQ(image->PreferredHeight(), 50);
    image->set_type(ui::ImageType::Sliced);
    EXPECT_EQ(image->PreferredWidth(), 25);
    EXPECT_EQ(image->PreferredHeight(), 7.5f);
    image->set_sprite(nullptr);
    EXPECT_EQ(image->PreferredWidth(), 0);
    EXPECT_EQ(image->get_pixelsPerUnit(), 1);
}

// The sheet's right half is opaque, its left half clear; the hit test reads the texel under the
// point through the mesh's mapping.
TEST_F(Images, TheAlphaTestAcceptsOpaqueTexelsOnlyAndAThresholdOfOneNeverReads)
{
    te::Texture2D* sheet = Sheet(100, 100, [](int x, int) { return UInt8(x >= 50 ? 255 : 0); });
    ui::Image* image = NewImage(50, 50, SpriteOf(sheet, 100, 100, te::Vector4{10, 10, 10, 10}, 100));
    EXPECT_TRUE(image->IsRaycastLocationValid(ScreenAt(5, 5), nullptr)); // threshold 1
    image->set_alphaHitTestMinimumThreshold(0.5f);
    EXPECT_FALSE(image->IsRaycastLocationValid(ScreenAt(20, 25), nullptr));
    EXPECT_TRUE(image->IsRaycastLocationValid(ScreenAt(30, 25), nullptr));

    // Sliced over 50 with borders of 10: the centre 10..40 maps onto texels 10..90, so x 28
    // reads texel 58 (opaque) and x 22 texel 42 (clear); a point in the right border keeps its
    // distance from the edge.
    image->set_type(ui::ImageType::Sliced);
    EXPECT_TRUE(image->IsRaycastLocationValid(ScreenAt(28, 25), nullptr));
    EXPECT_FALSE(image->IsRaycastLocationValid(ScreenAt(22, 25), nullptr));
    EXPECT_TRUE(image->IsRaycastLocationValid(ScreenAt(45, 25), nullptr));
    EXPECT_FALSE(image->IsRaycastLocationValid(ScreenAt(5, 25), nullptr));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(Images, AnUnreadableSheetUnderAThresholdLogsTheTextureErrorAndAccepts)
{
    te::Texture2D* sheet = Sheet(8, 8, [](int, int) { return UInt8(0); });
    static_cast<::Texture2D*>(NativeOf(sheet))->Apply(false, true);
    ui::Image* image = NewImage(8, 8, SpriteOf(sheet, 8, 8));
    EXPECT_TRUE(image->IsRaycastLocationValid(ScreenAt(2, 2), nullptr));
    EXPECT_TRUE(TakeLog().empty());
    image->set_alphaHitTestMinimumThreshold(0.5f);
    EXPECT_TRUE(image->IsRaycastLocationValid(ScreenAt(2, 2), nullptr));
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Image hit test needs a readable texture: "), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("readable"), std::string::npos) << log[0];
}
} // namespace
