// Compiled on its own: its global using-directive would change name lookup in the files batched after it.
// Colours, rectangles, boxes, rays, planes, layer masks and curve keys as scripts see them.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/TagManager.h"

using namespace TovraEngine;

namespace
{
struct ValueShapes : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }
};

void ExpectRect(Rect r, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(r.get_x(), x);
    EXPECT_FLOAT_EQ(r.get_y(), y);
    EXPECT_FLOAT_EQ(r.get_width(), width);
    EXPECT_FLOAT_EQ(r.get_height(), height);
}

std::string ValueShapeText(qorvax::String* text)
{
    return qorvax::StringToUTF8(text);
}
} // namespace

TEST_F(ValueShapes, ColorConversionsAndComparison)
{
    const Color32 bytes = Color32::FromColor({0.5f, 1.2f, -0.1f, 1.0f});
    EXPECT_EQ(bytes.r, 127);
    EXPECT_EQ(bytes.g, 255);
    EXPECT_EQ(bytes.b, 0);
    EXPECT_EQ(bytes.a, 255);
    EXPECT_EQ(Color32::FromColor({0.999f, 0.0f, 0.0f, 0.0f}).r, 254);
    const Color back = Color32::ToColor(bytes);
    EXPECT_FLOAT_EQ(back.r, 0.498039216f);
    EXPECT_EQ(back.g, 1.0f);
    EXPECT_EQ(back.b, 0.0f);

    const Color a{0.2f, 0.4f, 0.6f, 1.0f};
    const Color b{0.2f, 0.4f, 0.600001f, 1.0f};
    EXPECT_TRUE(Color::op_Equality(a, b));
    EXPECT_FALSE(Color::op_Inequality(a, b));
    EXPECT_FALSE(a.Equals(qorvax::BoxValue(b)));
    EXPECT_TRUE(a.Equals(qorvax::BoxValue(a)));
    EXPECT_FALSE(a.Equals(qorvax::BoxValue(Vector4{0.2f, 0.4f, 0.6f, 1.0f})));
    EXPECT_EQ(a.GetHashCode(), (Vector4{0.2f, 0.4f, 0.6f, 1.0f}.GetHashCode()));

    const Color mid = Color::Lerp(Color::get_black(), Color::get_white(), 0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 1.0f);
    EXPECT_TRUE(Color::op_Equality(Color::Lerp(Color::get_red(), Color::get_blue(), 3.0f), Color::get_blue()));
    const Color half = Color::op_Multiply(Color::get_grey(), 2.0f);
    EXPECT_EQ(half.r, 1.0f);
    EXPECT_EQ(half.a, 2.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(Color::get_yellow().g), 0x3F6BEBECu);
    EXPECT_EQ(std::bit_cast<uint32_t>(Color::get_yellow().b), 0x3C808081u);
    EXPECT_EQ(Color::get_transparent().a, 0.0f);
    EXPECT_EQ(ValueShapeText(Color32{1, 2, 3, 4}.ToString()), "RGBA(1, 2, 3, 4)");
    EXPECT_EQ(ValueShapeText(Color::get_red().ToString()), "RGBA(1.000, 0.000, 0.000, 1.000)");
}

TEST_F(ValueShapes, RectEdgesContainmentAndOverlap)
{
    Rect r{2.0f, 0.0f, 8.0f, 4.0f};
    r.set_xMin(4.0f);
    ExpectRect(r, 4.0f, 0.0f, 6.0f, 4.0f);
    r.set_xMax(7.0f);
    ExpectRect(r, 4.0f, 0.0f, 3.0f, 4.0f);
    r.set_yMin(1.0f);
    ExpectRect(r, 4.0f, 1.0f, 3.0f, 3.0f);
    r.set_yMax(2.0f);
    ExpectRect(r, 4.0f, 1.0f, 3.0f, 1.0f);
    ExpectRect(Rect::MinMaxRect(1.0f, 2.0f, 4.0f, 7.0f), 1.0f, 2.0f, 3.0f, 5.0f);
    const Vector2 center = Rect{0.0f, 0.0f, 4.0f, 2.0f}.get_center();
    EXPECT_EQ(center.x, 2.0f);
    EXPECT_EQ(center.y, 1.0f);

    const Rect square{0.0f, 0.0f, 10.0f, 10.0f};
    struct Point
    {
        Vector2 p;
        bool inside;
    } points[] = {{{0.0f, 0.0f}, true}, {{10.0f, 5.0f}, false}, {{5.0f, 10.0f}, false},
                  {{9.99f, 9.99f}, true}, {{-0.01f, 5.0f}, false}};
    for (const Point& p : points)
        EXPECT_EQ(square.Contains(p.p), p.inside) << p.p.x << " " << p.p.y;
    EXPECT_TRUE(square.ContainsVector3({5.0f, 5.0f, 100.0f}));

    struct Pair
    {
        Rect other;
        bool overlaps;
    } pairs[] = {{{10.0f, 0.0f, 5.0f, 5.0f}, false},
                 {{9.0f, 9.0f, 5.0f, 5.0f}, true},
                 {{0.0f, 10.0f, 10.0f, 1.0f}, false},
                 {{2.0f, 2.0f, 1.0f, 1.0f}, true}};
    for (const Pair& p : pairs)
    {
        EXPECT_EQ(square.Overlaps(p.other), p.overlaps) << p.other.m_XMin;
        EXPECT_EQ(p.other.Overlaps(square), p.overlaps) << p.other.m_XMin;
    }
    // A negative width only overlaps once the rectangle is put in order.
    const Rect inverted{10.0f, 0.0f, -10.0f, 10.0f};
    const Rect inside{5.0f, 5.0f, 1.0f, 1.0f};
    EXPECT_FALSE(inverted.Overlaps(inside));
    EXPECT_FALSE(inverted.OverlapsInverse(inside, false));
    EXPECT_TRUE(inverted.OverlapsInverse(inside, true));
    ExpectRect(Rect::OrderMinMax({10.0f, 4.0f, -10.0f, -4.0f}), 0.0f, 0.0f, 10.0f, 4.0f);

    EXPECT_TRUE(Rect::op_Equality(square, Rect{0.0f, 0.0f, 10.0f, 10.0f}));
    EXPECT_TRUE(Rect::op_Inequality(square, Rect{0.0f, 0.0f, 10.0f, 10.000001f}));
    EXPECT_EQ((Rect{1.0f, 2.0f, 3.0f, 4.0f}.GetHashCode()), 247463936);
    EXPECT_EQ(ValueShapeText(Rect{1.0f, 2.0f, 3.0f, 4.0f}.ToString()), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

TEST_F(ValueShapes, BoundsExtentsAndEncapsulation)
{
    Bounds box{};
    box.ctor({1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f});
    EXPECT_TRUE(box.get_extents() == (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(box.get_min() == (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(box.get_max() == (Vector3{2.0f, 4.0f, 6.0f}));
    EXPECT_TRUE(box.get_size() == (Vector3{2.0f, 4.0f, 6.0f}));

    const Bounds before = box;
    box.Encapsulate({1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(Bounds::op_Equality(box, before));
    EXPECT_TRUE(box.Equals(qorvax::BoxValue(before)));
    box.Encapsulate({5.0f, -2.0f, 3.0f});
    EXPECT_TRUE(box.get_min() == (Vector3{0.0f, -2.0f, 0.0f}));
    EXPECT_TRUE(box.get_max() == (Vector3{5.0f, 4.0f, 6.0f}));
    EXPECT_TRUE(box.get_center() == (Vector3{2.5f, 1.0f, 3.0f}));
    EXPECT_TRUE(Bounds::op_Inequality(box, before));

    box.set_size({10.0f, 10.0f, 10.0f});
    EXPECT_TRUE(box.get_extents() == (Vector3{5.0f, 5.0f, 5.0f}));
    box.SetMinMax({-1.0f, -1.0f, -1.0f}, {3.0f, 1.0f, 1.0f});
    EXPECT_TRUE(box.get_center() == (Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(box.GetHashCode(), box.m_Center.GetHashCode() ^ (box.m_Extents.GetHashCode() << 2));
    Bounds nearly = box;
    nearly.m_Center.x += 0.000001f;
    EXPECT_TRUE(Bounds::op_Equality(box, nearly));
    EXPECT_FALSE(box.Equals(qorvax::BoxValue(nearly)));
}

TEST_F(ValueShapes, RaysAndPlanes)
{
    Ray zero{};
    zero.ctor({1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(zero.get_direction().Equals(qorvax::BoxValue(Vector3{0.0f, 0.0f, 0.0f})));
    Ray down{};
    down.ctor({0.0f, 5.0f, 0.0f}, {0.0f, -2.0f, 0.0f});
    EXPECT_TRUE(down.get_direction() == (Vector3{0.0f, -1.0f, 0.0f}));
    EXPECT_TRUE(down.GetPoint(2.0f) == (Vector3{0.0f, 3.0f, 0.0f}));

    // A long normal still gives the plane through the point: y = 1.
    Plane floor{};
    floor.ctor({0.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(floor.get_normal() == (Vector3{0.0f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(floor.get_distance(), -1.0f);

    struct Case
    {
        Vector3 origin, direction;
        bool hit;
        float enter;
    } cases[] = {
        {{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, true, 4.0f},
        {{3.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 1.0f}, true, 5.656854f},
        {{0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false, -4.0f},
        {{0.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f},
        {{0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        Ray ray{};
        ray.ctor(c.origin, c.direction);
        float enter = -99.0f;
        EXPECT_EQ(floor.Raycast(ray, enter), c.hit) << c.direction.x << " " << c.direction.y;
        EXPECT_NEAR(enter, c.enter, 1e-5f);
    }
}

TEST_F(ValueShapes, LayerMaskNamesAndKeyframes)
{
    TagManager tags(kMemBaseObject);
    tags.Reset();
    tags.RegisterDefaultLayer(9, "Creatures");
    SetGlobalManagerSlot(kTagManager, &tags);
    EXPECT_EQ(LayerMask::NameToLayer(qorvax::StringNew("Creatures")), 9);
    EXPECT_EQ(LayerMask::NameToLayer(qorvax::StringNew("Nowhere")), -1);
    EXPECT_EQ(LayerMask::NameToLayer(nullptr), -1);
    EXPECT_EQ(LayerMask::NameToLayer(qorvax::StringNew("Default")), 0);

    auto* names = qorvax::NewArray<qorvax::String*>(3);
    (*names)[0] = qorvax::StringNew("Nowhere");
    (*names)[1] = qorvax::StringNew("Creatures");
    (*names)[2] = qorvax::StringNew("Default");
    EXPECT_EQ(LayerMask::GetMask(names), (1 << 9) | 1);
    EXPECT_EQ(LayerMask::GetMask(qorvax::NewArray<qorvax::String*>(0)), 0);
    try
    {
        LayerMask::GetMask(nullptr);
        ADD_FAILURE() << "a null list is refused";
    }
    catch (const qorvax::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass()->GetFullName(), "System.ArgumentNullException");
    }
    SetGlobalManagerSlot(kTagManager, nullptr);
    EXPECT_EQ(LayerMask::NameToLayer(qorvax::StringNew("Creatures")), -1);
    EXPECT_EQ(LayerMask::ToInt(LayerMask::FromInt(-5)), -5);

    Keyframe key{};
    key.ctor(1.5f, 2.0f);
    EXPECT_EQ(key.get_time(), 1.5f);
    EXPECT_EQ(key.get_value(), 2.0f);
    EXPECT_EQ(key.get_inTangent(), 0.0f);
    EXPECT_EQ(key.get_outTangent(), 0.0f);
    key.ctorFull(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(key.m_InTangent, 3.0f);
    EXPECT_EQ(key.m_OutTangent, 4.0f);
    key.set_tangentMode(3);
    EXPECT_EQ(key.get_tangentMode(), 0);
}
