#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/TextRendering/Tests/TextMeshGeneratorTestSupport.h"
#include "Runtime/TextRendering/Tests/TextStoredFormSupport.h"
#include "Runtime/TextRendering/TextMesh.h"

using TextRenderingPrivate::TextMesh;

namespace
{
// Setting a text lays it out: the generator cache is emptied around each test.
class TextMeshStoredForm : public TextMeshGeneratorTest
{
protected:
    TextMesh* NewTextMesh()
    {
        auto* textMesh =
            Track(static_cast<TextMesh*>(Object::Produce(TextMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        textMesh->Reset();
        return textMesh;
    }
    // Every stored field away from its default.
    TextMesh* Sample()
    {
        TextMesh* textMesh = NewTextMesh();
        textMesh->SetText("H\xC3\xA9llo", 6);
        textMesh->SetOffsetZ(-2.5f);
        textMesh->SetCharacterSize(0.25f);
        textMesh->SetLineSpacing(1.5f);
        textMesh->SetAnchor(7);
        textMesh->SetAlignment(2);
        textMesh->SetTabSize(3.0f);
        textMesh->SetFontSize(24);
        textMesh->SetFontStyle(3);
        textMesh->SetRichText(false);
        textMesh->SetFont(PPtr<Font>(4321));
        textMesh->SetColor(ColorRGBA32(1, 2, 3, 4));
        return textMesh;
    }
    static void ExpectSameFields(const TextMesh& a, const TextMesh& b)
    {
        EXPECT_EQ(a.GetText(), b.GetText());
        EXPECT_EQ(a.GetOffsetZ(), b.GetOffsetZ());
        EXPECT_EQ(a.GetCharacterSize(), b.GetCharacterSize());
        EXPECT_EQ(a.GetLineSpacing(), b.GetLineSpacing());
        EXPECT_EQ(a.GetAnchor(), b.GetAnchor());
        EXPECT_EQ(a.GetAlignment(), b.GetAlignment());
        EXPECT_EQ(a.GetTabSize(), b.GetTabSize());
        EXPECT_EQ(a.GetFontSize(), b.GetFontSize());
        EXPECT_EQ(a.GetFontStyle(), b.GetFontStyle());
        EXPECT_EQ(a.GetRichText(), b.GetRichText());
        EXPECT_EQ(a.GetFontReference().GetInstanceID(), b.GetFontReference().GetInstanceID());
        EXPECT_EQ(a.GetColor(), b.GetColor());
    }
};

TEST_F(TextMeshStoredForm, TheTypeTreeListsTheFieldsInStoredOrder)
{
    TextMesh* textMesh = Sample();
    const TypeTree tree = StoredTree(*textMesh);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.GetNode().m_Version, 3);
    std::vector<std::string> fields;
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
        fields.push_back(std::string(child.GetName()) + ":" + child.GetType());
    const std::vector<std::string> expected = {
        "m_GameObject:PPtr<GameObject>", "m_Text:string",      "m_OffsetZ:float",       "m_CharacterSize:float",
        "m_LineSpacing:float",           "m_Anchor:SInt16",    "m_Alignment:SInt16",    "m_TabSize:float",
        "m_FontSize:int",                "m_FontStyle:int",    "m_RichText:bool",       "m_Font:PPtr<Font>",
        "m_Color:ColorRGBA"};
    EXPECT_EQ(fields, expected);
    EXPECT_NE(root.FindByPath("m_Text").GetNode().m_MetaFlag & kMetaAlignAfter, 0u);
    EXPECT_NE(root.FindByPath("m_RichText").GetNode().m_MetaFlag & kMetaAlignAfter, 0u);
    EXPECT_EQ(root.FindByPath("m_Color").GetNode().m_Version, 2);
    EXPECT_STREQ(root.FindByPath("m_Color.rgba").GetType(), "unsigned int");
}

TEST_F(TextMeshStoredForm, RoundTripsInEveryKind)
{
    TextMesh* original = Sample();
    const std::vector<uint8_t> bytes = WriteStored(*original);
    // Component reference 12, text 4 + 6 + 2 padding, 3 floats, 2 SInt16, float, 2 ints, bool +
    // padding, font reference 12, colour 4.
    EXPECT_EQ(bytes.size(), 12u + 12u + 12u + 4u + 4u + 8u + 4u + 12u + 4u);

    TextMesh* plain = NewTextMesh();
    EXPECT_EQ(ReadStored<BinaryReadTransfer>(bytes, *plain), bytes.size());
    ExpectSameFields(*original, *plain);

    const TypeTree tree = StoredTree(*original);
    std::vector<uint8_t> swapped = bytes;
    EXPECT_TRUE(SwapStoredBytes(tree, swapped));
    EXPECT_NE(swapped, bytes);
    TextMesh* fromSwapped = NewTextMesh();
    EXPECT_EQ(ReadStored<SwappedBinaryReadTransfer>(swapped, *fromSwapped), bytes.size());
    ExpectSameFields(*original, *fromSwapped);

    TextMesh* underTree = NewTextMesh();
    ReadStoredUnderTree(bytes, tree, *underTree);
    ExpectSameFields(*original, *underTree);
}

TEST_F(TextMeshStoredForm, TheFontIsTheOnlyReferenceRemappedBesideTheGameObject)
{
    TextMesh* textMesh = Sample();
    const std::vector<SInt32> seen = RemappedReferences(*textMesh);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], 4321);
    EXPECT_EQ(textMesh->GetFontReference().GetInstanceID(), 4421);
}

TEST_F(TextMeshStoredForm, TruncatedDataLeavesNoCrash)
{
    const std::vector<uint8_t> bytes = WriteStored(*Sample());
    for (size_t cut : {size_t(0), size_t(13), size_t(30), bytes.size() - 1})
    {
        std::vector<uint8_t> shortened(bytes.begin(), bytes.begin() + long(cut));
        TextMesh* read = NewTextMesh();
        ReadStored<BinaryReadTransfer>(shortened, *read);
    }
}
} // namespace
