#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/MurmurHash.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Materials/Tests/ColorSpaceScope.h"

namespace
{
ShaderPropertyID ID(const char* name)
{
    return ShaderPropertyID::GetID(name);
}

struct Step
{
    char kind; // 'f' float, 'v' vector, 'm' matrix
    const char* name;
};
struct Expected
{
    const char* name;
    ShaderPropertyKind kind;
    int index;
    int offset;
};
struct SequenceCase
{
    std::vector<Step> steps;
    std::vector<Expected> expected;
};

TEST(ShaderPropertySheet, SetSequencesKeepKindRangesAndStableOffsets)
{
    const std::vector<SequenceCase> cases = {
        // The second float goes before the vector; the vector's value does not move.
        {{{'f', "_A"}, {'v', "_B"}, {'f', "_C"}},
         {{"_A", kShaderPropFloat, 0, 0}, {"_C", kShaderPropFloat, 1, 20}, {"_B", kShaderPropVector, 2, 4}}},
        {{{'m', "_M"}, {'v', "_B"}, {'f', "_A"}, {'v', "_D"}},
         {{"_A", kShaderPropFloat, 0, 80}, {"_B", kShaderPropVector, 1, 64}, {"_D", kShaderPropVector, 2, 84},
          {"_M", kShaderPropMatrix, 3, 0}}},
        // Setting an existing name again neither adds nor moves it.
        {{{'f', "_A"}, {'f', "_A"}, {'v', "_A"}},
         {{"_A", kShaderPropFloat, 0, 0}, {"_A", kShaderPropVector, 1, 4}}},
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        SCOPED_TRACE("case " + std::to_string(c));
        ShaderPropertySheet sheet(kMemMaterial);
        for (const Step& step : cases[c].steps)
        {
            if (step.kind == 'f') sheet.SetFloat(ID(step.name), 1.0f);
            if (step.kind == 'v') sheet.SetVector(ID(step.name), Vector4f(1, 2, 3, 4));
            if (step.kind == 'm') sheet.SetMatrix(ID(step.name), Matrix4x4f());
        }
        EXPECT_EQ(sheet.GetPropertyCount(), int(cases[c].expected.size()));
        for (const Expected& e : cases[c].expected)
        {
            EXPECT_EQ(sheet.FindPropertyIndex(ID(e.name), e.kind), e.index) << e.name;
            EXPECT_EQ(sheet.FindPropertyOffset(ID(e.name), e.kind), e.offset) << e.name;
            EXPECT_EQ(sheet.GetNameAt(e.index), ID(e.name));
        }
    }
}

TEST(ShaderPropertySheet, ValuesReadBackAndMissingNamesGiveMinusOne)
{
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.SetFloat(ID("_A"), 0.25f);
    sheet.SetVector(ID("_B"), Vector4f(1, 2, 3, 4));
    sheet.SetFloat(ID("_C"), -7.0f);
    EXPECT_EQ(sheet.GetFloatValue(sheet.FindPropertyOffset(ID("_C"), kShaderPropFloat)), -7.0f);
    const Vector4f b = sheet.GetVectorValue(sheet.FindPropertyOffset(ID("_B"), kShaderPropVector));
    EXPECT_EQ(b.z, 3.0f);
    EXPECT_EQ(sheet.FindPropertyOffset(ID("_B"), kShaderPropFloat), -1);
    EXPECT_EQ(sheet.FindPropertyOffset(ID("_Nothing"), kShaderPropVector), -1);
    EXPECT_EQ(sheet.GetValueByteCount(), 24u);
}

TEST(ShaderPropertySheet, GammaCurvesAtTheirBreakpoints)
{
    struct Case
    {
        float in, toLinear, toGamma;
    };
    const Case cases[] = {
        {0.04045f, 0.04045f / 12.92f, 1.055f * std::pow(0.04045f, 1.0f / 2.4f) - 0.055f},
        {0.0031308f, 0.0031308f / 12.92f, 12.92f * 0.0031308f},
        {0.5f, std::pow(0.555f / 1.055f, 2.4f), 1.055f * std::pow(0.5f, 1.0f / 2.4f) - 0.055f},
        {1.0f, 1.0f, 1.0f},
        {2.0f, std::pow(2.0f, 2.2f), std::pow(2.0f, 1.0f / 2.2f)},
        {-1.0f, -1.0f / 12.92f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(GammaToLinearSpace(c.in), c.toLinear) << c.in;
        EXPECT_FLOAT_EQ(LinearToGammaSpace(c.in), c.toGamma) << c.in;
    }
    EXPECT_EQ(GammaToLinearSpace(1.0f), 1.0f);
    EXPECT_EQ(LinearToGammaSpace(1.0f), 1.0f);
    EXPECT_NEAR(GammaToLinearSpace(0.5f), 0.214f, 0.001f);
}

TEST(ShaderPropertySheet, GammaFlaggedValuesAreHeldLinearInLinearSpace)
{
    ColorSpaceScope linear(1);
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.SetFloat(ID("_Gloss"), 0.5f, 1);
    sheet.SetFloat(ID("_One"), 1.0f, 1);
    sheet.SetFloat(ID("_Plain"), 0.5f, 0);
    sheet.SetVector(ID("_Color"), Vector4f(0.5f, 1.0f, 0.0f, 0.5f), 1);

    const int gloss = sheet.FindPropertyIndex(ID("_Gloss"), kShaderPropFloat);
    EXPECT_NEAR(sheet.GetFloatValue(sheet.GetOffsetAt(gloss)), 0.214f, 0.001f);
    EXPECT_NEAR(sheet.GetFloatAt(gloss), 0.5f, 1e-6f);
    EXPECT_EQ(sheet.GetFloatValue(sheet.FindPropertyOffset(ID("_One"), kShaderPropFloat)), 1.0f);
    EXPECT_EQ(sheet.GetFloatValue(sheet.FindPropertyOffset(ID("_Plain"), kShaderPropFloat)), 0.5f);

    const Vector4f stored = sheet.GetVectorValue(sheet.FindPropertyOffset(ID("_Color"), kShaderPropVector));
    EXPECT_NEAR(stored.x, 0.214f, 0.001f);
    EXPECT_EQ(stored.y, 1.0f);
    EXPECT_EQ(stored.w, 0.5f); // alpha is never converted

    // A later unmarked set keeps the flag and still converts.
    sheet.SetFloat(ID("_Gloss"), 0.5f, 0);
    EXPECT_EQ(sheet.GetFlagsAt(gloss) & kShaderPropFlagGamma, kShaderPropFlagGamma);
    EXPECT_NEAR(sheet.GetFloatValue(sheet.GetOffsetAt(gloss)), 0.214f, 0.001f);

    // Components: x-z converted on a flagged vector, w never; a new one starts from the default.
    sheet.SetVectorComponent(ID("_Color"), 2, 0.5f, Vector4f());
    sheet.SetVectorComponent(ID("_Color"), 3, 0.25f, Vector4f());
    sheet.SetVectorComponent(ID("_Tint"), 1, 0.5f, Vector4f(1, 1, 1, 1), 1);
    const Vector4f color = sheet.GetVectorValue(sheet.FindPropertyOffset(ID("_Color"), kShaderPropVector));
    EXPECT_NEAR(color.z, 0.214f, 0.001f);
    EXPECT_EQ(color.w, 0.25f);
    const Vector4f tint = sheet.GetVectorValue(sheet.FindPropertyOffset(ID("_Tint"), kShaderPropVector));
    EXPECT_EQ(tint.x, 1.0f);
    EXPECT_NEAR(tint.y, 0.214f, 0.001f);
}

TEST(ShaderPropertySheet, GammaSpaceStoresValuesUnchanged)
{
    ColorSpaceScope gamma(0);
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.SetFloat(ID("_Gloss"), 0.5f, 1);
    const int index = sheet.FindPropertyIndex(ID("_Gloss"), kShaderPropFloat);
    EXPECT_EQ(sheet.GetFloatValue(sheet.GetOffsetAt(index)), 0.5f);
    EXPECT_EQ(sheet.GetFloatAt(index), 0.5f);
}

TEST(ShaderPropertySheet, TexturePropertyBringsThreeDerivedVectors)
{
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.SetTexture(ID("_MainTex"), nullptr);
    EXPECT_EQ(sheet.GetKindEnd(kShaderPropVector) - sheet.GetKindBegin(kShaderPropVector), 3);
    EXPECT_EQ(sheet.GetKindEnd(kShaderPropTexture) - sheet.GetKindBegin(kShaderPropTexture), 1);
    EXPECT_TRUE(sheet.HasProperty(ID("_MainTex_ST")));

    const ShaderTextureEntry entry = sheet.GetTextureEntry(sheet.FindPropertyOffset(ID("_MainTex"), kShaderPropTexture));
    EXPECT_EQ(entry.textureID, 0);
    EXPECT_EQ(entry.declaredDimension, kTexDimAny);
    EXPECT_EQ(entry.defaultTextureName, -1);
    EXPECT_EQ(entry.scaleOffsetOffset, sheet.FindPropertyOffset(ID("_MainTex_ST"), kShaderPropVector));
    EXPECT_EQ(entry.texelSizeOffset, sheet.FindPropertyOffset(ID("_MainTex_TexelSize"), kShaderPropVector));
    EXPECT_EQ(entry.hdrDecodeOffset, sheet.FindPropertyOffset(ID("_MainTex_HDR"), kShaderPropVector));
    for (int i = sheet.GetKindBegin(kShaderPropVector); i < sheet.GetKindEnd(kShaderPropVector); ++i)
        EXPECT_EQ(sheet.GetFlagsAt(i), kShaderPropFlagDerived);

    const Vector4f st = sheet.GetVectorValue(entry.scaleOffsetOffset);
    const Vector4f hdr = sheet.GetVectorValue(entry.hdrDecodeOffset);
    EXPECT_EQ(st.x, 1.0f);
    EXPECT_EQ(st.z, 0.0f);
    EXPECT_EQ(hdr.y, 0.01f);

    ShaderTextureInfo texture;
    texture.textureID = 42;
    texture.width = 64;
    texture.height = 32;
    texture.texelWidth = 1.0f / 64;
    texture.texelHeight = 1.0f / 32;
    texture.hdrDecode = Vector4f(2, 0, 0, 0);
    sheet.SetTexture(ID("_MainTex"), &texture);
    EXPECT_EQ(sheet.GetTextureEntry(sheet.FindPropertyOffset(ID("_MainTex"), kShaderPropTexture)).textureID, 42);
    const Vector4f texel = sheet.GetVectorValue(entry.texelSizeOffset);
    EXPECT_EQ(texel.x, 1.0f / 64);
    EXPECT_EQ(texel.w, 32.0f);
    EXPECT_EQ(sheet.GetVectorValue(entry.hdrDecodeOffset).x, 2.0f);

    sheet.SetTextureWithSize(ID("_MainTex"), 0, 9, 9, 0.5f, 0.5f);
    EXPECT_EQ(sheet.GetVectorValue(entry.texelSizeOffset).z, 1.0f); // identifier 0: (1, 1, 1, 1)
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
}

TEST(ShaderPropertySheet, DimensionMismatchIsLoggedAndTheTextureStays)
{
    ShaderPropertySheet sheet(kMemMaterial);
    ShaderTextureDescription declared2D;
    declared2D.declaredDimension = kTexDim2D;
    sheet.GetOrCreateTextureEntry(ID("_Ramp"), &declared2D);
    sheet.GetOrCreateTextureEntry(ID("_Any"));

    ShaderTextureInfo cube;
    cube.textureID = 7;
    cube.dimension = kTexDimCUBE;
    LogCapture log;
    sheet.SetTexture(ID("_Ramp"), &cube);
    EXPECT_EQ(log.Count("Error assigning cubemap texture to 2D texture property '_Ramp': Dimensions must match"), 1);
    const ShaderTextureEntry entry = sheet.GetTextureEntry(sheet.FindPropertyOffset(ID("_Ramp"), kShaderPropTexture));
    EXPECT_EQ(entry.textureID, 7);
    EXPECT_EQ(entry.dimension, kTexDimCUBE);

    sheet.SetTexture(ID("_Any"), &cube);
    sheet.SetTexture(ID("_Ramp"), nullptr);
    sheet.SetTextureFromID(ID("_Ramp"), 0, 0);
    EXPECT_EQ(log.Size(), 1u);
}

TEST(ShaderPropertySheet, ScaleAndOffsetSnapToIdentity)
{
    struct Case
    {
        Vector2f scale, offset;
        Vector4f stored;
    };
    const Case cases[] = {
        {Vector2f(1.0000005f, 1), Vector2f(0, 0), Vector4f(1, 1, 0, 0)},
        {Vector2f(1.0000005f, 2), Vector2f(0, 0), Vector4f(1.0000005f, 2, 0, 0)},
        {Vector2f(2, 2), Vector2f(5e-7f, -5e-7f), Vector4f(2, 2, 0, 0)},
        {Vector2f(2, 2), Vector2f(5e-7f, 0.5f), Vector4f(2, 2, 5e-7f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet sheet(kMemMaterial);
        sheet.SetTextureScaleOffset(ID("_MainTex"), c.scale, c.offset);
        const Vector4f st = sheet.GetVectorValue(sheet.FindPropertyOffset(ID("_MainTex_ST"), kShaderPropVector));
        EXPECT_EQ(st.x, c.stored.x);
        EXPECT_EQ(st.y, c.stored.y);
        EXPECT_EQ(st.z, c.stored.z);
        EXPECT_EQ(st.w, c.stored.w);
    }
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.SetTextureScaleOffset(ID("_MainTex"), Vector2f(3, 3), Vector2f(1, 1));
    sheet.SetTextureScaleOffsetComponent(ID("_MainTex"), 0, 1.0000005f);
    sheet.SetTextureScaleOffsetComponent(ID("_MainTex"), 1, 1.0f);
    EXPECT_EQ(sheet.GetVectorValue(sheet.FindPropertyOffset(ID("_MainTex_ST"), kShaderPropVector)).x, 1.0f);
}

TEST(ShaderPropertySheet, EmptySheetFlattensTo28BytesWithHashZero)
{
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.ComputeHash();
    EXPECT_EQ(sheet.GetHash(), 0u);
    EXPECT_EQ(sheet.GetSerializedSize(), 28u);
    std::vector<uint8_t> flat(28, 0xAB);
    sheet.SerializeTo(flat.data());
    for (uint8_t byte : flat) EXPECT_EQ(byte, 0);
}

TEST(ShaderPropertySheet, HashChainsNamesOffsetsFlagsAndValues)
{
    ShaderPropertySheet sheet(kMemMaterial);
    const float value = 3.0f;
    sheet.SetFloat(ID("_H"), value, 1);
    sheet.ComputeHash();
    const int32_t name = ID("_H").index, offset = 0;
    const uint8_t flags = 1;
    uint32_t expected = MurmurHash2A(&name, 4, 0x9747B28Cu);
    expected = MurmurHash2A(&offset, 4, expected);
    expected = MurmurHash2A(&flags, 1, expected);
    expected = MurmurHash2A(&value, 4, expected);
    EXPECT_EQ(sheet.GetHash(), expected);
    sheet.SetFloat(ID("_H"), 4.0f);
    sheet.ComputeHash();
    EXPECT_NE(sheet.GetHash(), expected);
}

TEST(ShaderPropertySheet, FlatCopyViewedInPlaceMatchesTheSource)
{
    ShaderPropertySheet source(kMemMaterial);
    source.SetFloat(ID("_A"), 0.25f);
    source.SetVector(ID("_B"), Vector4f(1, 2, 3, 4), 1);
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i) matrix.m_Data[i] = float(i);
    source.SetMatrix(ID("_M"), matrix);
    source.SetTextureFromID(ID("_T"), 5, kTexDim3D);
    source.SetFloat(ID("_C"), 9.0f);
    source.ComputeHash();

    const size_t size = source.GetSerializedSize();
    // 5 properties: 24 + 40 + 8 (5 flag bytes padded) + 4 + 16 + 64 + 28 + 4 values + 4 hash.
    EXPECT_EQ(size, 28u + 40u + 8u + 116u);
    std::vector<uint32_t> storage((size + 3) / 4);
    uint8_t* flat = reinterpret_cast<uint8_t*>(storage.data());
    source.SerializeTo(flat);

    ShaderPropertySheet view(kMemMaterial);
    view.SetFloat(ID("_Owned"), 1.0f); // owned arrays are freed before viewing
    ASSERT_TRUE(view.DeserializeInPlace(flat, size));
    EXPECT_EQ(view.GetHash(), source.GetHash());
    ASSERT_EQ(view.GetPropertyCount(), source.GetPropertyCount());
    for (int k = 0; k <= kShaderPropKindCount - 1; ++k)
        EXPECT_EQ(view.GetKindEnd(ShaderPropertyKind(k)), source.GetKindEnd(ShaderPropertyKind(k)));
    for (int i = 0; i < source.GetPropertyCount(); ++i)
    {
        EXPECT_EQ(view.GetNameAt(i), source.GetNameAt(i));
        EXPECT_EQ(view.GetOffsetAt(i), source.GetOffsetAt(i));
        EXPECT_EQ(view.GetFlagsAt(i), source.GetFlagsAt(i));
    }
    EXPECT_EQ(view.GetMatrixValue(view.FindPropertyOffset(ID("_M"), kShaderPropMatrix)).m_Data[13], 13.0f);
    EXPECT_EQ(view.GetTextureEntry(view.FindPropertyOffset(ID("_T"), kShaderPropTexture)).dimension, kTexDim3D);
    view.ComputeHash();
    EXPECT_EQ(view.GetHash(), source.GetHash());

    // A copy of the view owns its memory again.
    ShaderPropertySheet copy(kMemMaterial, view);
    copy.SetFloat(ID("_A"), 2.0f);
    EXPECT_EQ(view.GetFloatValue(view.FindPropertyOffset(ID("_A"), kShaderPropFloat)), 0.25f);

    // Sizes that do not add up are refused.
    ShaderPropertySheet refused(kMemMaterial);
    EXPECT_FALSE(refused.DeserializeInPlace(flat, 40));
    EXPECT_EQ(refused.GetPropertyCount(), 0);
}

TEST(ShaderPropertySheet, FlatFormsWhoseValuesLieOutsideTheirBytesAreRefused)
{
    ShaderPropertySheet source(kMemMaterial);
    source.SetVector(ID("_B"), Vector4f(1, 2, 3, 4));
    source.SetTextureFromID(ID("_T"), 5, kTexDim2D);
    source.ComputeHash();
    const size_t size = source.GetSerializedSize();
    std::vector<uint32_t> storage((size + 3) / 4);
    uint8_t* flat = reinterpret_cast<uint8_t*>(storage.data());
    source.SerializeTo(flat);
    // Words: 6 bounds, 2 names, 2 offsets (vector, texture), flags, values.
    const size_t vectorOffsetWord = 8, textureOffsetWord = 9;
    const struct
    {
        const char* what;
        size_t word;
        uint32_t value;
    } cases[] = {{"vector past the values", vectorOffsetWord, 1000},
                 {"negative offset", vectorOffsetWord, uint32_t(-16)},
                 {"misaligned offset", vectorOffsetWord, 2},
                 {"texture entry past the values", textureOffsetWord, 60}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> damaged = storage;
        damaged[c.word] = c.value;
        ShaderPropertySheet view(kMemMaterial);
        EXPECT_FALSE(view.DeserializeInPlace(reinterpret_cast<uint8_t*>(damaged.data()), size));
        EXPECT_EQ(view.GetPropertyCount(), 0);
    }
    // The undamaged form is still taken.
    ShaderPropertySheet view(kMemMaterial);
    EXPECT_TRUE(view.DeserializeInPlace(flat, size));
}

// Lookups go through a hash table over names and kinds: names entered while the table grows, the
// same name in another kind and missing names must give the right property, in an owned sheet, in
// a copy of it (table copied), in a view of its flat copy (no table) and in a copy of that view
// (table rebuilt).
TEST(ShaderPropertySheet, LookupsFindEachNameAsTheTableGrows)
{
    ShaderPropertySheet source(kMemMaterial);
    // 70 vectors: 10 groups of 7 identifiers 256 apart (one tag per group), in three blocks of tags.
    std::vector<int32_t> vectors;
    for (int group = 0; group < 10; ++group)
        for (int k = 0; k < 7; ++k) vectors.push_back(100000 + group + 256 * k);
    for (size_t i = 0; i < vectors.size(); ++i)
        source.SetVector(ShaderPropertyID{vectors[i]}, Vector4f(float(i), 0, 0, 0));
    // Floats reusing some vector identifiers.
    for (int k = 0; k < 3; ++k) source.SetFloat(ShaderPropertyID{vectors[size_t(k)]}, float(-k));
    source.ComputeHash();
    std::vector<uint32_t> storage((source.GetSerializedSize() + 3) / 4);
    source.SerializeTo(reinterpret_cast<uint8_t*>(storage.data()));
    ShaderPropertySheet view(kMemMaterial);
    ASSERT_TRUE(view.DeserializeInPlace(reinterpret_cast<uint8_t*>(storage.data()), source.GetSerializedSize()));
    const ShaderPropertySheet copy(kMemMaterial, view);
    const ShaderPropertySheet ownedCopy(kMemMaterial, source);

    for (const ShaderPropertySheet* sheet : {&std::as_const(source), &std::as_const(view), &copy, &ownedCopy})
    {
        for (size_t i = 0; i < vectors.size(); ++i)
        {
            const int offset = sheet->FindPropertyOffset(ShaderPropertyID{vectors[i]}, kShaderPropVector);
            ASSERT_GE(offset, 0) << vectors[i];
            EXPECT_EQ(sheet->GetVectorValue(offset).x, float(i));
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(sheet->GetFloatValue(sheet->FindPropertyOffset(ShaderPropertyID{vectors[size_t(k)]},
                                                                     kShaderPropFloat)),
                      float(-k));
        // Missing names: one never entered, and present ones asked for in kinds they are not in.
        EXPECT_EQ(sheet->FindPropertyOffset(ShaderPropertyID{100000 + 256 * 7}, kShaderPropVector), -1);
        EXPECT_EQ(sheet->FindPropertyOffset(ShaderPropertyID{vectors[5]}, kShaderPropFloat), -1);
        EXPECT_EQ(sheet->FindPropertyOffset(ShaderPropertyID{vectors[5]}, kShaderPropMatrix), -1);
    }
}

// Names whose probes all start at the same entry near the end of the table, so probing wraps to
// the first entries: three in an eight-entry table, six and seven in a sixteen-entry one (entered
// while the table grows from eight). Each is found past the others; a missing name with that
// start, and a present one in another kind, are not.
TEST(ShaderPropertySheet, LookupsProbePastNamesThatStartAtTheSameEntry)
{
    struct Case
    {
        int shift;
        uint32_t start;
        size_t names;
    };
    for (const Case& c : {Case{29, 7, 3}, Case{28, 14, 6}, Case{28, 13, 7}})
    {
        std::vector<int32_t> colliding;
        for (int32_t id = 200000; colliding.size() <= c.names; ++id)
            if (PropertySlotStart(id, kShaderPropVector, c.shift) == c.start) colliding.push_back(id);
        ShaderPropertySheet sheet(kMemMaterial);
        for (size_t i = 0; i < c.names; ++i) sheet.SetVector(ShaderPropertyID{colliding[i]}, Vector4f(float(i), 0, 0, 0));
        for (size_t i = 0; i < c.names; ++i)
        {
            const int offset = sheet.FindPropertyOffset(ShaderPropertyID{colliding[i]}, kShaderPropVector);
            ASSERT_GE(offset, 0) << colliding[i];
            EXPECT_EQ(sheet.GetVectorValue(offset).x, float(i));
        }
        EXPECT_EQ(sheet.FindPropertyOffset(ShaderPropertyID{colliding.back()}, kShaderPropVector), -1);
        EXPECT_EQ(sheet.FindPropertyOffset(ShaderPropertyID{colliding[0]}, kShaderPropFloat), -1);
    }
}

// One shader's names are registered together, so their identifiers run in sequence: in a table at
// most half full they must all start at entries of their own, whatever the first identifier, or
// lookups probe past neighbours in an order the branch predictor cannot learn.
TEST(ShaderPropertySheet, SequentialNamesStartAtEntriesOfTheirOwn)
{
    for (int shift : {28, 26, 24})
        for (int32_t first : {0, 700, 701, 705, 4093, 100000})
        {
            const int32_t count = int32_t(1u << (32 - shift)) / 2;
            std::vector<bool> taken(size_t(count) * 2, false);
            int collisions = 0;
            for (int32_t name = first; name < first + count; ++name)
            {
                const uint32_t start = PropertySlotStart(name, kShaderPropVector, shift);
                collisions += taken[start] ? 1 : 0;
                taken[start] = true;
            }
            EXPECT_EQ(collisions, 0) << count << " names from " << first;
        }
}

TEST(ShaderPropertySheet, ClearKeepsOrFreesTheArrays)
{
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.SetVector(ID("_B"), Vector4f(1, 2, 3, 4));
    sheet.ComputeHash();
    sheet.Clear(true);
    EXPECT_EQ(sheet.GetPropertyCount(), 0);
    EXPECT_EQ(sheet.GetHash(), 0u);
    EXPECT_EQ(sheet.FindPropertyOffset(ID("_B"), kShaderPropVector), -1);
    sheet.SetFloat(ID("_A"), 1.0f);
    EXPECT_EQ(sheet.FindPropertyOffset(ID("_A"), kShaderPropFloat), 0);
    sheet.Clear(false);
    EXPECT_EQ(sheet.GetSerializedSize(), 28u);
}

TEST(PassRenderContext, ExistsFromStartUpAndCopiesWordKeywordsAndSheet)
{
    PassRenderContext* context = GetPassRenderContext();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->stencilEnabled);
    EXPECT_EQ(context->properties.GetPropertyCount(), 0);

    PassRenderContext* copy = PassRenderContext::Create();
    PassRenderContext source;
    source.userWord = 3;
    source.keywords.Enable(22);
    source.properties.SetFloat(ID("_Global"), 2.0f);
    source.stencilEnabled = false;
    copy->CopyFrom(source);
    EXPECT_EQ(copy->userWord, 3u);
    EXPECT_TRUE(copy->keywords.IsEnabled(22));
    EXPECT_EQ(copy->properties.FindPropertyOffset(ID("_Global"), kShaderPropFloat), 0);
    EXPECT_TRUE(copy->stencilEnabled);
    PassRenderContext::Destroy(copy);
}
} // namespace
