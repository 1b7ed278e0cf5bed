#include <gtest/gtest.h>

#include <string>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/TextRendering/Tests/TextMeshGeneratorTestSupport.h"

using TextRenderingPrivate::GetTextMeshGenerator;
using TextRenderingPrivate::GetTextMeshGeneratorCount;

TEST_F(TextMeshGeneratorTest, EqualSettingsShareOneGeneratorAndAnyOtherValueMakesAnother)
{
    TextMeshGenerator& first = GetTextMeshGenerator(Text("abc"));
    EXPECT_EQ(&GetTextMeshGenerator(Text("abc")), &first);
    EXPECT_EQ(GetTextMeshGeneratorCount(), 1);

    TextMeshSettings alpha = Text("abc");
    alpha.color.a = 254;
    EXPECT_NE(&GetTextMeshGenerator(alpha), &first);
    TextMeshSettings longer = Text("abcd");
    EXPECT_NE(&GetTextMeshGenerator(longer), &first);
    TextMeshSettings wrapped = Text("abc");
    wrapped.wrapWidth = 100.0f;
    EXPECT_NE(&GetTextMeshGenerator(wrapped), &first);
    EXPECT_EQ(GetTextMeshGeneratorCount(), 4);
}

TEST_F(TextMeshGeneratorTest, AnchorNineMatchesAnyAnchorAndIsStoredAsZero)
{
    TextMeshSettings centred = Text("abc");
    centred.anchor = 4;
    centred.alignment = 1;
    TextMeshGenerator& made = GetTextMeshGenerator(centred);
    TextMeshSettings any = Text("abc");
    any.anchor = 9;
    EXPECT_EQ(&GetTextMeshGenerator(any), &made);

    TextMeshGenerator& fresh = GetTextMeshGenerator(Text("new"));
    EXPECT_EQ(fresh.GetAnchor(), 0);
    any.text = UTF16String("other");
    EXPECT_EQ(GetTextMeshGenerator(any).GetAnchor(), 0);

    // Alignment 3 follows the anchor's column.
    TextMeshSettings column = Text("abc");
    column.anchor = 5;
    column.alignment = 3;
    EXPECT_EQ(GetTextMeshGenerator(column).GetAlignment(), 2);
}

TEST_F(TextMeshGeneratorTest, AGeneratorGoesAfterFiveFramesWithoutALookup)
{
    AdvanceTo(10);
    GetTextMeshGenerator(Text("abc"));
    for (int frame = 11; frame <= 15; ++frame)
    {
        AdvanceTo(frame);
        TextRenderingPrivate::CollectUnusedTextMeshGenerators();
        EXPECT_EQ(GetTextMeshGeneratorCount(), 1) << "frame " << frame;
    }
    // A lookup renews the others; the one made in frame 10 and not looked up since goes in 16.
    GetTextMeshGenerator(Text("kept"));
    AdvanceTo(16);
    TextRenderingPrivate::CollectUnusedTextMeshGenerators();
    ASSERT_EQ(GetTextMeshGeneratorCount(), 1);
    EXPECT_EQ(GetTextMeshGenerator(Text("kept")).GetTextWidth(), 32.0f);
    TextRenderingPrivate::FlushTextMeshGenerators();
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0);
}

TEST_F(TextMeshGeneratorTest, StaticFontOverridesWarnOncePerGenerator)
{
    Font* fixed = NewFont();
    TextMeshSettings sized = Text("abc");
    sized.font = fixed;
    sized.fontSize = 20;
    LogCapture log;
    TextMeshGenerator& made = GetTextMeshGenerator(sized);
    GetTextMeshGenerator(sized);
    EXPECT_EQ(log.Count("Font size and style overrides are only supported for dynamic fonts."), 1);
    // The overrides are dropped, so the plain lookup finds the same generator.
    TextMeshSettings plain = sized;
    plain.fontSize = 0;
    EXPECT_EQ(&GetTextMeshGenerator(plain), &made);
    TextMeshSettings styled = sized;
    styled.fontSize = 0;
    styled.fontStyle = 1;
    styled.text = UTF16String("other");
    GetTextMeshGenerator(styled);
    EXPECT_EQ(log.Count("Font size and style overrides are only supported for dynamic fonts."), 2);
}

TEST_F(TextMeshGeneratorTest, MeshHoldsQuadsPerMaterialAndTheTextBounds)
{
    TextMeshSettings settings = Text("a<material=1>b</material>\nc");
    TextMeshGenerator& generator = GetTextMeshGenerator(settings);
    Mesh* mesh = generator.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetHideFlags(), 61);
    EXPECT_NE(mesh->GetStateFlags() & Mesh::kUsageHintDynamic, 0);
    EXPECT_EQ(mesh->GetVertexCount(), uint32_t(4 * settings.text.length() + 4));
    ASSERT_EQ(mesh->GetSubMeshCount(), 2u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 12u);
    EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 6u);
    EXPECT_EQ(generator.GetRect(), Rectf(0.0f, 0.0f, 16.0f, 24.0f));
    EXPECT_EQ(mesh->GetLocalAABB(), AABB(Vector3f(8.0f, 12.0f, 0.0f), Vector3f(8.0f, 12.0f, 0.0f)));
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    colors.resize_uninitialized(mesh->GetVertexCount());
    ASSERT_TRUE(mesh->GetColors(colors.data()));
    EXPECT_EQ(colors[0], ColorRGBA32(255, 255, 255, 255));
}

TEST_F(TextMeshGeneratorTest, EmptyTextIsTheEndQuadWithoutTriangles)
{
    Mesh* mesh = GetTextMeshGenerator(Text("")).GetMesh();
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 0u);
}

TEST_F(TextMeshGeneratorTest, TheLongestTextStopsAtTheLastWholeQuadThatSixteenBitIndicesReach)
{
    const std::string text(16383, 'a');
    LogCapture log;
    Mesh* mesh = GetTextMeshGenerator(Text(text.c_str())).GetMesh();
    EXPECT_EQ(mesh->GetVertexCount(), 65532u);
    EXPECT_EQ(log.Count("String too long for TextMeshGenerator. Cutting off characters."), 1);
}

TEST_F(TextMeshGeneratorTest, AnchorOffsetsPlaceTheBlockInTheRectangle)
{
    struct Case
    {
        int anchor;
        bool pixelCorrect;
        Vector2f expected;
    };
    // Text "ab": 16 wide, one 12-high line; rectangle (10, 20, 101, 50).
    const Case cases[] = {
        {0, false, Vector2f(10.0f, 20.0f)},   {1, false, Vector2f(60.5f, 20.0f)}, {2, false, Vector2f(111.0f, 20.0f)},
        {4, false, Vector2f(60.5f, 39.0f)},   {4, true, Vector2f(61.0f, 39.0f)},  {8, false, Vector2f(111.0f, 58.0f)},
        {6, true, Vector2f(10.0f, 58.0f)},
    };
    for (const Case& c : cases)
    {
        TextMeshSettings settings = Text("ab");
        settings.anchor = c.anchor;
        settings.pixelCorrect = c.pixelCorrect;
        const Vector2f offset = GetTextMeshGenerator(settings).GetAnchorOffset(Rectf(10.0f, 20.0f, 101.0f, 50.0f));
        EXPECT_EQ(offset, c.expected) << "anchor " << c.anchor << " pixel correct " << c.pixelCorrect;
    }
}

TEST_F(TextMeshGeneratorTest, CursorPositionsClampToTheText)
{
    TextMeshGenerator& generator = GetTextMeshGenerator(Text("abcde"));
    const Rectf rect(5.0f, 7.0f, 0.0f, 0.0f);
    EXPECT_EQ(generator.GetCursorPosition(rect, -3), generator.GetCursorPosition(rect, 0));
    EXPECT_EQ(generator.GetCursorPosition(rect, 0), Vector2f(5.0f, 7.0f));
    EXPECT_EQ(generator.GetCursorPosition(rect, 1000), generator.GetCursorPosition(rect, 5));
    EXPECT_EQ(generator.GetCursorPosition(rect, 5), Vector2f(45.0f, 7.0f));
}

TEST_F(TextMeshGeneratorTest, CursorIndexFindsTheCharacterNearestAPoint)
{
    // Pens: "a" 0, "b" 8, line feed 16 on the first line; "c" 0, "d" 8, end 16 on the second.
    TextMeshGenerator& generator = GetTextMeshGenerator(Text("ab\ncd"));
    const Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
    struct Case
    {
        Vector2f point;
        int expected;
    };
    const Case cases[] = {
        {Vector2f(-5.0f, 15.0f), 3},  {Vector2f(-5.0f, 2.0f), 0},   {Vector2f(100.0f, 15.0f), 5},
        {Vector2f(5.0f, 3.0f), 1},    {Vector2f(3.0f, 3.0f), 0},    {Vector2f(13.0f, 14.0f), 5},
        {Vector2f(11.0f, 14.0f), 4},  {Vector2f(100.0f, 100.0f), 5}, {Vector2f(5.0f, -50.0f), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(generator.GetCursorIndex(rect, c.point), c.expected) << c.point.x << ", " << c.point.y;
}
