#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Runtime/Shaders/GpuProgramParamBlob.h"
#include "Runtime/Shaders/GpuProgramParamSet.h"
#include "Runtime/Shaders/ShaderSystemServices.h"
#include "Runtime/Shaders/Tests/GpuProgramParamBlobBuilder.h"

namespace
{
struct SetDeleter
{
    void operator()(GpuProgramParamSet* set) const { DestroyGpuProgramParamSet(set); }
};
typedef std::unique_ptr<GpuProgramParamSet, SetDeleter> SetPtr;

SetPtr Parse(const GpuProgramParamBlobBuilder& blob)
{
    return SetPtr(ParseGpuProgramParamSet(blob.Begin(), blob.End()));
}

// Keywords "KW_<n>" have index n; anything else has none.
class KeywordServices : public ShaderSystemServices
{
public:
    KeywordServices() : m_Previous(GetShaderSystemServices()) { SetShaderSystemServices(this); }
    ~KeywordServices() override { SetShaderSystemServices(m_Previous); }
    int GetShaderKeywordIndex(const char* keyword) override
    {
        return std::strncmp(keyword, "KW_", 3) == 0 ? std::atoi(keyword + 3) : -1;
    }
    ShaderKeywordSet GetGlobalShaderKeywords() override { return {}; }
    void SetGlobalShaderKeywords(const ShaderKeywordSet&) override {}
    int GetGlobalMaximumShaderLOD() override { return 0; }
    int GetSubShaderCount(Object&) override { return -1; }
    int GetSubShaderLOD(Object&, int) override { return 0; }
    int GetPassCount(Object&, int) override { return 0; }
    int GetPassType(Object&, int, int) override { return 0; }
    bool IsPassDisabled(Object&, int, int) override { return false; }
    uint32_t ApplyPass(Object&, int, int) override { return 0; }

private:
    ShaderSystemServices* m_Previous;
};

// Every section filled: two keywords, 5 program bytes, two channel bindings, a global record
// with a vector and a matrix, one constant buffer with one of each, and one binding of each kind.
GpuProgramParamBlobBuilder FullBlob()
{
    GpuProgramParamBlobBuilder blob;
    blob.Word("magic", kGpuProgramParamBlobMagic);
    blob.Word("program kind", 9);
    blob.Word("ignored 1", 1);
    blob.Word("ignored 2", 2);
    blob.Word("ignored 3", 3);
    blob.Word("keyword count", 2);
    blob.String("keyword 1", "KW_5");
    blob.String("keyword 2", "KW_127");
    blob.Bytes("program", {1, 2, 3, 4, 5});
    blob.Word("channel flags", 0x100);
    blob.Word("binding count", 2);
    blob.Word("binding 1 source", 0);
    blob.Word("binding 1 target", 3);
    blob.Word("binding 2 source", 2);
    blob.Word("binding 2 target", 0xFFFFFFFF);
    blob.Word("constant buffer count", 2);
    blob.String("global record name", "$Globals");
    blob.Word("global record size", 0);
    blob.Word("global record constant count", 2);
    blob.Constant("_Color", 0, 1, 4, 0, 77, 1);
    blob.Constant("_Matrix", 16, 4, 4, 4, 77, 2);
    blob.String("buffer name", "PerDraw");
    blob.Word("buffer size", 96);
    blob.Word("buffer constant count", 2);
    blob.Constant("_Scale", 64, 1, 3, 0, 0, 1);
    blob.Constant("_Object", 0, 4, 4, 4, 0, 1);
    blob.Word("resource binding count", 4);
    blob.Resource("_MainTex", 0, 2, 0x00000305);
    blob.Resource("_Second", 1, 7, 0);
    blob.Resource("_Buffer", 2, 3, 0);
    blob.Resource("_Unknown", 9, 1, 1);
    return blob;
}
} // namespace

TEST(GpuProgramParamBlob, AFullBlobFillsEverySection)
{
    KeywordServices services;
    const GpuProgramParamBlobBuilder blob = FullBlob();
    EXPECT_EQ(GetProgramKindFromBlob(blob.Begin(), blob.End()), 9u);
    const SetPtr set = Parse(blob);
    ASSERT_NE(set, nullptr);

    EXPECT_EQ(set->programKind, 9u);
    EXPECT_EQ(KeywordSetCount(set->keywords), 2);
    EXPECT_TRUE(set->keywords.IsEnabled(5));
    EXPECT_TRUE(set->keywords.IsEnabled(127));
    EXPECT_EQ(set->programData, (std::vector<uint8_t>{1, 2, 3, 4, 5}));

    EXPECT_EQ(set->sourceChannelMask, 0x105u); // sources 0 and 2, then the flags
    EXPECT_EQ(set->targetChannelMask, 0x8u);
    EXPECT_EQ(set->channelSources[3], 0);
    EXPECT_EQ(set->channelSources[0], GpuProgramParamSet::kNoChannel);

    // The first record's constants are global; the second record opens the one buffer entry.
    ASSERT_EQ(set->vectorConstants.size(), 1u);
    EXPECT_STREQ(ShaderPropertyID::GetName(set->vectorConstants[0].name), "_Color");
    EXPECT_EQ(set->vectorConstants[0].columnCount, 4);
    ASSERT_EQ(set->matrixConstants.size(), 1u);
    EXPECT_STREQ(ShaderPropertyID::GetName(set->matrixConstants[0].name), "_Matrix");
    EXPECT_EQ(set->matrixConstants[0].index, 16);
    EXPECT_EQ(set->matrixConstants[0].arraySize, 2);
    EXPECT_EQ(set->matrixConstants[0].rowCount, 4);
    ASSERT_EQ(set->constantBuffers.size(), 1u);
    const GpuProgramParamSet::ConstantBuffer& buffer = set->constantBuffers[0];
    EXPECT_STREQ(ShaderPropertyID::GetName(buffer.name), "PerDraw");
    EXPECT_EQ(buffer.size, 96);
    ASSERT_EQ(buffer.vectorConstants.size(), 1u);
    EXPECT_EQ(buffer.vectorConstants[0].index, 64);
    EXPECT_EQ(buffer.vectorConstants[0].columnCount, 3);
    ASSERT_EQ(buffer.matrixConstants.size(), 1u);

    ASSERT_EQ(set->textures.size(), 1u);
    EXPECT_EQ(set->textures[0].index, 2);
    EXPECT_EQ(set->textures[0].samplerIndex, 5);
    EXPECT_EQ(set->textures[0].secondaryIndex, 3);
    ASSERT_EQ(set->namedBindings.size(), 1u);
    EXPECT_EQ(set->namedBindings[0].index, 7);
    ASSERT_EQ(set->bufferBindings.size(), 1u);
    EXPECT_STREQ(ShaderPropertyID::GetName(set->bufferBindings[0].name), "_Buffer");
}

TEST(GpuProgramParamBlob, ABlobCutShortAtAnyFieldIsRejected)
{
    const GpuProgramParamBlobBuilder blob = FullBlob();
    ASSERT_NE(Parse(blob), nullptr);
    for (const auto& [field, offset] : blob.fields)
    {
        // At the field's start, and part-way into it.
        EXPECT_EQ(ParseGpuProgramParamSet(blob.Begin(), blob.Begin() + offset), nullptr)
            << "cut before " << field;
        EXPECT_EQ(ParseGpuProgramParamSet(blob.Begin(), blob.Begin() + offset + 1), nullptr)
            << "cut inside " << field;
    }
    // Every shorter length, padding included.
    for (size_t length = 0; length < blob.bytes.size(); ++length)
        EXPECT_EQ(ParseGpuProgramParamSet(blob.Begin(), blob.Begin() + length), nullptr) << length;
}

TEST(GpuProgramParamBlob, EmptySectionsAreRequiredButMayBeEmpty)
{
    GpuProgramParamBlobBuilder blob;
    blob.Word("magic", kGpuProgramParamBlobMagic);
    blob.Word("program kind", 2);
    for (int i = 0; i < 3; ++i)
        blob.Word("ignored", 0);
    blob.Word("keyword count", 1);
    blob.String("keyword", "KW_1");
    EXPECT_EQ(Parse(blob), nullptr); // ends right after its keywords

    blob.Bytes("program", {});
    blob.Word("channel flags", 0);
    blob.Word("binding count", 0);
    blob.Word("constant buffer count", 0);
    blob.Word("resource binding count", 0);
    // Without a keyword service (the shader module installs one at start-up) no keyword has an index.
    ShaderSystemServices* installed = GetShaderSystemServices();
    SetShaderSystemServices(nullptr);
    const SetPtr set = Parse(blob);
    SetShaderSystemServices(installed);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->programData.empty());
    EXPECT_TRUE(set->keywords.IsEmpty());
}

TEST(GpuProgramParamBlob, DamagedFieldsAreRejected)
{
    struct Case
    {
        const char* what;
        size_t field; // index in the builder's field list
        uint32_t value;
        bool accepted;
    };
    const GpuProgramParamBlobBuilder full = FullBlob();
    auto fieldIndex = [&full](const std::string& name)
    {
        for (size_t i = 0; i < full.fields.size(); ++i)
            if (full.fields[i].first == name) return i;
        ADD_FAILURE() << name;
        return size_t(0);
    };
    const Case cases[] = {
        {"wrong magic", fieldIndex("magic"), 0x0C02C8A7, false},
        {"keyword longer than the blob", fieldIndex("keyword 1 length"), 0xFFFFFFFF, false},
        {"program larger than the blob", fieldIndex("program size"), 0x7FFFFFFF, false},
        {"channel source beyond the masks", fieldIndex("binding 1 source"), 32, false},
        {"negative channel source", fieldIndex("binding 1 source"), 0xFFFFFFFE, false},
        {"channel target beyond the table", fieldIndex("binding 1 target"), 40, false},
        {"more bindings than stored", fieldIndex("binding count"), 3, false},
        {"a constant count of 2^32-1", fieldIndex("buffer constant count"), 0xFFFFFFFF, false},
        {"a huge resource count", fieldIndex("resource binding count"), 0x40000000, false},
        {"fewer resources than stored: the rest is ignored", fieldIndex("resource binding count"), 1, true},
    };
    for (const Case& c : cases)
    {
        GpuProgramParamBlobBuilder blob = full;
        const size_t offset = full.fields[c.field].second;
        for (int i = 0; i < 4; ++i)
            blob.bytes[offset + size_t(i)] = uint8_t(c.value >> (8 * i));
        EXPECT_EQ(Parse(blob) != nullptr, c.accepted) << c.what;
    }
}

TEST(GpuProgramParamBlob, TextureBindingWordSplitsIntoLowByteAndUpperIndex)
{
    struct Case
    {
        uint32_t w;
        int samplerIndex;
        int secondaryIndex;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 255, -1}, {0xFFFFFF00, 0, -1},      {0xFFFFFEFF, 255, 0xFFFFFE},
        {0x00000000, 0, 0},    {0x00001234, 0x34, 0x12},
    };
    for (const Case& c : cases)
    {
        GpuProgramParamBlobBuilder blob;
        blob.Word("magic", kGpuProgramParamBlobMagic);
        for (int i = 0; i < 4; ++i)
            blob.Word("kind and ignored", 0);
        blob.Word("keyword count", 0);
        blob.Bytes("program", {9});
        blob.Word("channel flags", 0);
        blob.Word("binding count", 0);
        blob.Word("constant buffer count", 0);
        blob.Word("resource binding count", 1);
        blob.Resource("_Tex", 0, 4, c.w);
        const SetPtr set = Parse(blob);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->textures.size(), 1u);
        EXPECT_EQ(set->textures[0].samplerIndex, c.samplerIndex) << std::hex << c.w;
        EXPECT_EQ(set->textures[0].secondaryIndex, c.secondaryIndex) << std::hex << c.w;
    }
}

TEST(GpuProgramParamBlob, ProgramKindNeedsEightBytesAndTheMagic)
{
    const GpuProgramParamBlobBuilder blob = FullBlob();
    EXPECT_EQ(GetProgramKindFromBlob(blob.Begin(), blob.Begin() + 8), 9u);
    EXPECT_EQ(GetProgramKindFromBlob(blob.Begin(), blob.Begin() + 7), 0u);
    EXPECT_EQ(GetProgramKindFromBlob(blob.Begin(), blob.Begin()), 0u);
    GpuProgramParamBlobBuilder wrong = blob;
    wrong.bytes[0] ^= 1;
    EXPECT_EQ(GetProgramKindFromBlob(wrong.Begin(), wrong.End()), 0u);
}
