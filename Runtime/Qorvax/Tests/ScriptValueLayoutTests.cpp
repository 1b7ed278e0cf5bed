// The stored layouts of the engine values that script fields hold: type names, versions, node meta
// flags, children and stream sizes, and the value rules of the readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
struct LayoutSummary
{
    std::string typeName;
    int version;
    unsigned rootFlags;
    int byteSize;
    std::vector<std::string> children; // "name type flags"
};

unsigned WithoutAlignFlags(unsigned flags)
{
    return flags & ~unsigned(kMetaAlignAfter | kMetaChildAligns);
}

template <class T> LayoutSummary Summarize(T value)
{
    TypeTree tree;
    GenerateTypeTree(value, T::GetTypeString(), tree, 0);
    const TypeTreeIterator root = tree.Root();
    LayoutSummary summary{root.GetType(), root.GetNode().m_Version, WithoutAlignFlags(root.GetNode().m_MetaFlag),
                          root.GetNode().m_ByteSize, {}};
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        char flags[16];
        std::snprintf(flags, sizeof flags, "%#x", WithoutAlignFlags(child.GetNode().m_MetaFlag));
        summary.children.push_back(std::string(child.GetName()) + " " + child.GetType() + " " + flags);
    }
    return summary;
}

void ExpectLayout(const LayoutSummary& actual, const LayoutSummary& expected)
{
    EXPECT_EQ(actual.typeName, expected.typeName);
    EXPECT_EQ(actual.version, expected.version) << expected.typeName;
    EXPECT_EQ(actual.rootFlags, expected.rootFlags) << expected.typeName;
    EXPECT_EQ(actual.byteSize, expected.byteSize) << expected.typeName;
    EXPECT_EQ(actual.children, expected.children) << expected.typeName;
}
} // namespace

TEST(ScriptValueLayout, FixedSizeValuesHaveTheirNamesFlagsAndChildren)
{
    ExpectLayout(Summarize(Vector2f()), {"Vector2f", 1, 0x200000, 8, {"x float 0x200000", "y float 0x200000"}});
    ExpectLayout(Summarize(Vector3f()),
                 {"Vector3f", 1, 0x200000, 12, {"x float 0x200000", "y float 0x200000", "z float 0x200000"}});
    ExpectLayout(Summarize(Vector4f()), {"Vector4f", 1, 0x200000, 16,
                                         {"x float 0x200000", "y float 0x200000", "z float 0x200000", "w float 0x200000"}});
    ExpectLayout(Summarize(Quaternionf()), {"Quaternionf", 1, 0x200000, 16,
                                            {"x float 0x200000", "y float 0x200000", "z float 0x200000", "w float 0x200000"}});
    // Rectangles keep the version every stored rectangle has.
    ExpectLayout(Summarize(Rectf()), {"Rectf", 2, 0, 16, {"x float 0", "y float 0", "width float 0", "height float 0"}});
    ExpectLayout(Summarize(AABB()), {"AABB", 1, 0, 24, {"m_Center Vector3f 0x200000", "m_Extent Vector3f 0x200000"}});
    ExpectLayout(Summarize(ColorRGBAf()), {"ColorRGBA", 1, 0x200000, 16,
                                           {"r float 0x200000", "g float 0x200000", "b float 0x200000", "a float 0x200000"}});
    ExpectLayout(Summarize(ColorRGBA32()), {"ColorRGBA", 2, 0, 4, {"rgba unsigned int 0x1"}});
    ExpectLayout(Summarize(BitField()), {"BitField", 2, 0, 4, {"m_Bits unsigned int 0x400001"}});
    ExpectLayout(Summarize(RectOffset()),
                 {"RectOffset", 1, 0, 16, {"m_Left int 0", "m_Right int 0", "m_Top int 0", "m_Bottom int 0"}});
    ExpectLayout(Summarize(AnimationCurve()), {"AnimationCurve", 2, 0, -1,
                                               {"m_Curve vector 0x1", "m_PreInfinity int 0x1", "m_PostInfinity int 0x1",
                                                "m_RotationOrder int 0x1"}});

    const LayoutSummary matrix = Summarize(Matrix4x4f());
    EXPECT_EQ(matrix.typeName, "Matrix4x4f");
    EXPECT_EQ(matrix.byteSize, 64);
    ASSERT_EQ(matrix.children.size(), 16u);
    EXPECT_EQ(matrix.children[1], "e01 float 0");

    const LayoutSummary gradient = Summarize(Gradient());
    EXPECT_EQ(gradient.typeName, "GradientNEW");
    ASSERT_EQ(gradient.children.size(), 26u);
    EXPECT_EQ(gradient.children[0], "key0 ColorRGBA 0x1");
    EXPECT_EQ(gradient.children[8], "ctime0 UInt16 0x1");
    EXPECT_EQ(gradient.children[16], "atime0 UInt16 0x1");
    EXPECT_EQ(gradient.children[24], "m_NumColorKeys UInt8 0x1");
    EXPECT_EQ(gradient.children[25], "m_NumAlphaKeys UInt8 0x1");
}

TEST(ScriptValueLayout, StreamSizesOfVariableValues)
{
    Gradient gradient;
    EXPECT_EQ(WriteBinary(gradient).size(), 68u); // 66 bytes of members, 2 of padding

    for (int keys : {0, 1, 3})
    {
        AnimationCurve curve;
        for (int k = 0; k < keys; ++k)
            curve.AddKey(AnimationCurve::Key(float(k), float(k)));
        EXPECT_EQ(WriteBinary(curve).size(), size_t(4 + 16 * keys + 12)) << keys;
    }
}

TEST(ScriptValueLayout, MatrixValuesAreStoredRowByRow)
{
    dynamic_array<UInt8> stream;
    for (int i = 1; i <= 16; ++i)
    {
        const float value = float(i);
        const UInt8* bytes = reinterpret_cast<const UInt8*>(&value);
        for (int b = 0; b < 4; ++b)
            stream.push_back(bytes[b]);
    }
    Matrix4x4f matrix;
    ReadBinary(stream, matrix);
    EXPECT_EQ((std::vector<float>{matrix.Get(0, 0), matrix.Get(0, 1), matrix.Get(0, 2), matrix.Get(0, 3)}),
              (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ((std::vector<float>{matrix.Get(0, 0), matrix.Get(1, 0), matrix.Get(2, 0), matrix.Get(3, 0)}),
              (std::vector<float>{1, 5, 9, 13}));
}

TEST(ScriptValueLayout, Color32KeepsItsByteOrderInBothFileOrders)
{
    ColorRGBA32 color(1, 2, 3, 4);
    const dynamic_array<UInt8> stream = WriteBinary(color);
    EXPECT_EQ(std::vector<UInt8>(stream.begin(), stream.end()), (std::vector<UInt8>{1, 2, 3, 4}));

    ColorRGBA32 native, swapped, safeSwapped;
    ReadBinary(stream, native);
    ReadBinary<SwappedBinaryReadTransfer>(stream, swapped);
    EXPECT_EQ(native, color);
    EXPECT_EQ(swapped, color);

    TypeTree tree;
    GenerateTypeTree(color, ColorRGBA32::GetTypeString(), tree, 0);
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer transfer(kTransferSwapBytes);
    transfer.SetupRead(reader, tree.Root(), 0, stream.size());
    transfer.TransferRoot(safeSwapped, ColorRGBA32::GetTypeString());
    EXPECT_EQ(safeSwapped, color);
}

namespace
{
// Reads a stored value under its own tree with the root's version replaced.
template <class T> T ReadUnderStoredVersion(T stored, int version)
{
    const dynamic_array<UInt8> stream = WriteBinary(stored);
    TypeTree tree;
    GenerateTypeTree(stored, T::GetTypeString(), tree, 0);
    tree.GetNode(0).m_Version = SInt16(version);
    T read;
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, stream.size());
    transfer.TransferRoot(read, T::GetTypeString());
    return read;
}
} // namespace

TEST(ScriptValueLayout, AVersionOneMaskWithBitFiveExtendsToTheUpperLayers)
{
    const struct
    {
        int version;
        uint32_t stored;
        uint32_t read;
    } cases[] = {{1, 0x20, 0xFFFF0020u}, {2, 0x20, 0x20}, {1, 0x1F, 0x1F}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadUnderStoredVersion(BitField(c.stored), c.version).m_Bits, c.read) << c.version << " " << c.stored;
}

TEST(ScriptValueLayout, AGradientWithOneColourKeyIsRepairedOnReading)
{
    Gradient stored;
    stored.m_NumColorKeys = 1;
    stored.m_Keys[0] = ColorRGBA32(10, 20, 30, 200);
    stored.m_Keys[1] = ColorRGBA32(90, 90, 90, 100);
    stored.m_ColorTimes[0] = 500;
    // The writer repairs the value after it has written it: the stream keeps the single key.
    const dynamic_array<UInt8> stream = WriteBinary(stored);
    ASSERT_EQ(stream[64], 1);
    for (bool swapped : {false, true})
    {
        Gradient read;
        if (swapped)
            ReadBinary<SwappedBinaryReadTransfer>(stream, read);
        else
            ReadBinary(stream, read);
        EXPECT_EQ(read.m_NumColorKeys, 2) << swapped;
        EXPECT_EQ(read.m_Keys[1].r, 10);
        EXPECT_EQ(read.m_Keys[1].g, 20);
        EXPECT_EQ(read.m_Keys[1].b, 30);
        EXPECT_EQ(read.m_Keys[1].a, 100); // alpha keys were valid: untouched
        EXPECT_EQ(read.m_ColorTimes[0], 0);
        EXPECT_EQ(read.m_ColorTimes[1], 65535);
    }
}

TEST(ScriptValueLayout, AStyleAlignsAfterItsNameAndItsFlagPairs)
{
    GUIStyle style;
    style.m_Name = "abcde";
    style.m_States[GUIStyle::kNormal].m_Background.SetInstanceID(0);
    style.m_States[GUIStyle::kNormal].m_TextColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    const dynamic_array<UInt8> stream = WriteBinary(style);
    // 4 bytes of length, 5 of text, 3 of padding, then m_Normal: m_FileID, m_PathID, the colour.
    ASSERT_GT(stream.size(), 40u);
    EXPECT_EQ(stream[0], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data()) + 4, 5), "abcde");
    EXPECT_EQ((std::vector<UInt8>{stream[9], stream[10], stream[11]}), (std::vector<UInt8>{0, 0, 0}));
    float red;
    std::memcpy(&red, stream.data() + 12 + 12, sizeof red);
    EXPECT_EQ(red, 0.25f);
    // name 12, 8 states of 28, 4 insets of 16, font 12, three ints, two bools and padding, two
    // ints, offset 8, two floats, two bools and padding.
    EXPECT_EQ(stream.size(), size_t(12 + 8 * 28 + 4 * 16 + 12 + 12 + 4 + 8 + 8 + 8 + 4));

    GUIStyle read;
    ReadBinary(stream, read);
    EXPECT_EQ(read.m_Name, "abcde");
    EXPECT_EQ(read.m_States[GUIStyle::kNormal].m_TextColor, style.m_States[GUIStyle::kNormal].m_TextColor);

    const LayoutSummary summary = Summarize(GUIStyle());
    ASSERT_EQ(summary.children.size(), 26u);
    EXPECT_EQ(summary.children[0], "m_Name string 0");
    EXPECT_EQ(summary.children[1], "m_Normal GUIStyleState 0");
    EXPECT_EQ(summary.children[13], "m_Font PPtr<Font> 0");
    EXPECT_EQ(summary.children[14], "m_FontSize int 0");
    EXPECT_EQ(summary.children[21], "m_ContentOffset Vector2f 0x200000");
    EXPECT_EQ(summary.children[25], "m_StretchHeight bool 0");
}
