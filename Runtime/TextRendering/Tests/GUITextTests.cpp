#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Materials/Material.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/Tests/TextMeshGeneratorTestSupport.h"
#include "Runtime/TextRendering/Tests/TextStoredFormSupport.h"
#include "Runtime/Transform/Transform.h"

using TextRenderingPrivate::GUIText;

namespace
{
class GUITextTest : public TextMeshGeneratorTest
{
protected:
    template <class T> T* Make()
    {
        return Track(static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    }
    // A GUI text on a game object at the position, reset as a new component is.
    GUIText* MakeGUIText(const Vector3f& position)
    {
        GameObject* gameObject = NewGameObject();
        auto* transform =
            static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        transform->SetPosition(position);
        auto* text = static_cast<GUIText*>(Object::Produce(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        text->Reset();
        gameObject->AddComponentInternal(text);
        return text;
    }
};

TEST_F(GUITextTest, PixelCorrectPlacementRoundsThePositionPlusTheOffset)
{
    GUIText* text = MakeGUIText(Vector3f(0.5f, 0.5f, 0.0f));
    text->SetPixelOffset(Vector2f(0.4f, 0.6f));
    EXPECT_EQ(text->GetPixelPosition(Vector2f(320.0f, 480.0f)), Vector2f(160.0f, 241.0f));
}

TEST_F(GUITextTest, EmptyTextDrawsNothingAndReportsAZeroRectangle)
{
    GUIText* text = MakeGUIText(Vector3f(0.5f, 0.5f, 0.0f));
    text->SetFont(PPtr<Font>(m_Font));
    EXPECT_EQ(text->GetScreenRect(Rectf(0, 0, 320, 480)), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    // Nothing is laid out for drawing either.
    text->RenderGUIElement(Rectf(0, 0, 320, 480));
    EXPECT_EQ(TextRenderingPrivate::GetTextMeshGeneratorCount(), 0);
}

TEST_F(GUITextTest, TheMaterialFallsBackToTheFontsAndWithoutAFontToTheBuiltinOne)
{
    GUIText* text = MakeGUIText(Vector3f(0.0f, 0.0f, 0.0f));
    Material* fontMaterial = Make<Material>();
    m_Font->SetMaterial(PPtr<Material>(fontMaterial));
    text->SetFont(PPtr<Font>(m_Font));
    EXPECT_EQ(text->GetMaterial(), fontMaterial);
    Material* own = Make<Material>();
    text->SetMaterial(PPtr<Material>(own));
    EXPECT_EQ(text->GetMaterial(), own);

    // No font and no built-in resources here: nothing to draw with.
    GUIText* bare = MakeGUIText(Vector3f(0.0f, 0.0f, 0.0f));
    bare->SetText("abc");
    LogCapture log;
    EXPECT_EQ(bare->GetMaterial(), nullptr);
    EXPECT_EQ(bare->GetScreenRect(Rectf(0, 0, 320, 480)), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.Count("Couldn't load default font!"), 2);
}

TEST_F(GUITextTest, StoredFormRoundTripsInEveryKind)
{
    GUIText* original = MakeGUIText(Vector3f(0.0f, 0.0f, 0.0f));
    original->SetText("Score: 10");
    original->SetAnchor(4);
    original->SetAlignment(1);
    original->SetPixelOffset(Vector2f(1.5f, -2.0f));
    original->SetLineSpacing(1.25f);
    original->SetTabSize(2.0f);
    original->SetFont(PPtr<Font>(77));
    original->SetMaterial(PPtr<Material>(88));
    original->SetFontSize(18);
    original->SetFontStyle(2);
    original->SetColor(ColorRGBA32(9, 8, 7, 6));
    original->SetPixelCorrect(false);
    original->SetRichText(false);

    const TypeTree tree = StoredTree(*original);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 3);
    std::vector<std::string> fields;
    bool afterBehaviour = false;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        afterBehaviour = afterBehaviour || std::string(child.GetName()) == "m_Text";
        if (afterBehaviour)
            fields.push_back(std::string(child.GetName()) + ":" + child.GetType());
    }
    const std::vector<std::string> expected = {
        "m_Text:string",       "m_Anchor:SInt16",         "m_Alignment:SInt16",     "m_PixelOffset:Vector2f",
        "m_LineSpacing:float", "m_TabSize:float",         "m_Font:PPtr<Font>",      "m_Material:PPtr<Material>",
        "m_FontSize:int",      "m_FontStyle:int",         "m_Color:ColorRGBA",      "m_PixelCorrect:bool",
        "m_RichText:bool"};
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(tree.Root().FindByPath("m_PixelOffset").GetNode().m_MetaFlag, 0x200000u);
    EXPECT_NE(tree.Root().FindByPath("m_Text").GetNode().m_MetaFlag & 0x800u, 0u);
    EXPECT_EQ(tree.Root().FindByPath("m_Color").GetNode().m_Version, 2);

    const std::vector<uint8_t> bytes = WriteStored(*original);
    std::vector<uint8_t> swapped = bytes;
    EXPECT_TRUE(SwapStoredBytes(tree, swapped));
    GUIText* plain = MakeGUIText(Vector3f(0.0f, 0.0f, 0.0f));
    GUIText* fromSwapped = MakeGUIText(Vector3f(0.0f, 0.0f, 0.0f));
    GUIText* underTree = MakeGUIText(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ReadStored<BinaryReadTransfer>(bytes, *plain), bytes.size());
    EXPECT_EQ(ReadStored<SwappedBinaryReadTransfer>(swapped, *fromSwapped), bytes.size());
    ReadStoredUnderTree(bytes, tree, *underTree);
    for (GUIText* read : {plain, fromSwapped, underTree})
    {
        EXPECT_EQ(read->GetText(), "Score: 10");
        EXPECT_EQ(read->GetAnchor(), 4);
        EXPECT_EQ(read->GetAlignment(), 1);
        EXPECT_EQ(read->GetPixelOffset(), Vector2f(1.5f, -2.0f));
        EXPECT_EQ(read->GetLineSpacing(), 1.25f);
        EXPECT_EQ(read->GetTabSize(), 2.0f);
        EXPECT_EQ(read->GetFontReference().GetInstanceID(), 77);
        EXPECT_EQ(read->GetMaterialReference().GetInstanceID(), 88);
        EXPECT_EQ(read->GetFontSize(), 18);
        EXPECT_EQ(read->GetFontStyle(), 2);
        EXPECT_EQ(read->GetColor(), ColorRGBA32(9, 8, 7, 6));
        EXPECT_FALSE(read->GetPixelCorrect());
        EXPECT_FALSE(read->GetRichText());
    }
    const std::vector<SInt32> remapped = RemappedReferences(*original);
    ASSERT_GE(remapped.size(), 2u);
    EXPECT_EQ(std::vector<SInt32>(remapped.end() - 2, remapped.end()), (std::vector<SInt32>{77, 88}));
}
} // namespace
