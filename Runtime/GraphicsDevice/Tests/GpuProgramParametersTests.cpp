#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"

namespace
{
std::vector<int32_t> Words(const GpuProgramValueBuffer& stream)
{
    std::vector<int32_t> words(stream.size() / 4);
    std::memcpy(words.data(), stream.data(), words.size() * 4);
    return words;
}

int32_t Bits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Property sources of the tests: values by name, each with a source kind and number.
struct FakeProperty
{
    std::vector<float> value;
    int kind;
    int32_t number;
};
std::map<int32_t, FakeProperty>& FakeProperties()
{
    static std::map<int32_t, FakeProperty> properties;
    return properties;
}

int FakeFetch(const GpuProgramPropertySources&, GpuProgramFetchKind, ShaderPropertyID name,
              GpuProgramFetchedValue& value, int32_t& sourceNumber)
{
    const auto found = FakeProperties().find(name.index);
    if (found == FakeProperties().end()) return 4;
    std::memcpy(value.bytes, found->second.value.data(), found->second.value.size() * 4);
    sourceNumber = found->second.number;
    return found->second.kind;
}

bool FakeSheetFetch(const ShaderPropertySheet&, GpuProgramFetchKind kind, ShaderPropertyID name,
                    GpuProgramFetchedValue& value)
{
    int32_t number = 0;
    return FakeFetch(GpuProgramPropertySources(), kind, name, value, number) != 4;
}

class GpuProgramValueStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedServices = GetGpuProgramPropertyServices();
        GetGpuProgramPropertyServices().fetchShaderPropertyValue = FakeFetch;
        GetGpuProgramPropertyServices().fetchFromSheet = FakeSheetFetch;
        FakeProperties().clear();
        m_SavedDevice = HasGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        GetGpuProgramPropertyServices() = m_SavedServices;
        FakeProperties().clear();
        SetGfxDevice(m_SavedDevice);
    }
    static void Set(const char* name, std::vector<float> value, int kind = 1, int32_t number = 0)
    {
        FakeProperties()[ShaderPropertyID::GetID(name).index] = {std::move(value), kind, number};
    }
    static void SetTexture(const char* name, int32_t textureID, int32_t dimension, int kind = 1,
                           int32_t number = 0)
    {
        float words[2];
        std::memcpy(&words[0], &textureID, 4);
        std::memcpy(&words[1], &dimension, 4);
        Set(name, {words[0], words[1]}, kind, number);
    }

    GpuProgramPropertyServices m_SavedServices;
    RecordingGfxDevice m_Device;
    GfxDevice* m_SavedDevice = nullptr;
    GpuProgramValueBuffer m_Stream;
};

TEST_F(GpuProgramValueStream, EmptyProgram)
{
    GpuProgramParameters parameters;
    EXPECT_EQ(parameters.GetState(), GpuProgramParameters::kStateEmpty);
    parameters.PrepareValues(GpuProgramPropertySources(), m_Stream);
    EXPECT_EQ(Words(m_Stream), (std::vector<int32_t>{-1, 0, -1}));
}

TEST_F(GpuProgramValueStream, ValuesTexturesAndBuffersByteImage)
{
    GpuProgramParameters parameters;
    parameters.AddVectorParam("_Scale", 3, 0, 1, -1, nullptr);
    parameters.AddVectorParam("_Array", 7, 0, 4, -1, nullptr, 3);
    parameters.AddVectorParam("_Tint", 5, 0, 4, -1, nullptr);
    const int32_t buffer = parameters.AddConstantBuffer("PerDraw", 32, 0);
    parameters.AddVectorParam("_InBuffer", 16, 0, 2, buffer, nullptr);
    parameters.AddTextureParam("_MainTex", 2, 1, 2, nullptr);
    parameters.AddBufferParam(0, "_Data", nullptr, -1, -1);
    Set("_Scale", {2.5f, 9.0f}, 1, 4);
    Set("_Array", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 2, 8);
    Set("_Tint", {0.25f, 0.5f, 0.75f, 1.0f}, 3);
    SetTexture("_MainTex", 77, 2, 2, 6);
    Set("_Data", {0.0f}, 4);
    std::memcpy(&FakeProperties()[ShaderPropertyID::GetID("_Data").index].value[0], "\x2A\0\0\0", 4);

    GpuProgramValueRecords records;
    parameters.PrepareValues(GpuProgramPropertySources(), m_Stream, &records);
    EXPECT_TRUE(parameters.IsReady());

    // The ungrouped list is in name-ID order after MakeReady.
    const auto& values = parameters.GetValueParams();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_TRUE(values[0].name.index < values[1].name.index && values[1].name.index < values[2].name.index);
    std::vector<int32_t> expected;
    for (size_t i = 0; i < values.size(); ++i)
    {
        expected.push_back(int32_t(i));
        const std::string name = ShaderPropertyID::GetName(values[i].name);
        if (name == "_Scale")
            expected.insert(expected.end(), {Bits(2.5f), 0, 0, 0}); // a float widened, the rest dropped
        else if (name == "_Tint")
            expected.insert(expected.end(), {Bits(0.25f), Bits(0.5f), Bits(0.75f), Bits(1.0f)});
        else
            for (int k = 1; k <= 16; ++k)
                expected.push_back(Bits(float(k))); // an array as 64 bytes
    }
    expected.push_back(-1);
    expected.insert(expected.end(), {0, 0, 0, 0, 0, -1}); // the buffer's one value (absent: zeros)
    expected.insert(expected.end(), {1, 77, 2, 1});       // one texture: ID, unit, sampler
    expected.insert(expected.end(), {0, 42, -1});         // buffer position and handle
    EXPECT_EQ(Words(m_Stream), expected);

    // Kinds 1, 2 and 4 are recorded, 3 never; textures of kind 2 carry the number with the top bits.
    ASSERT_EQ(records.scalars.size(), 1u);
    EXPECT_EQ(records.scalars[0].sourceNumber, 4);
    EXPECT_EQ(records.vectors.size(), 1u) << "the absent constant-buffer value; _Tint was kind 3";
    EXPECT_EQ(records.vectors[0].sourceNumber, -1);
    ASSERT_EQ(records.matrices.size(), 1u);
    EXPECT_EQ(records.matrices[0].nameID, ShaderPropertyID::GetID("_Array").index);
    ASSERT_EQ(records.textures.size(), 1u);
    EXPECT_EQ(records.textures[0].nameID, int32_t(6u | 0xC0000000u));
    EXPECT_EQ(records.textures[0].textureIndex, 2);
    EXPECT_EQ(records.textures[0].samplerIndex, 1);
    ASSERT_EQ(records.buffers.size(), 1u);
    EXPECT_EQ(records.buffers[0].sourceNumber, -1);
    EXPECT_FALSE(records.usedFallbackTexture);
    // Each offset points at its value in the stream.
    int32_t word;
    std::memcpy(&word, m_Stream.data() + records.textures[0].offset, 4);
    EXPECT_EQ(word, 77);
    std::memcpy(&word, m_Stream.data() + records.scalars[0].offset, 4);
    EXPECT_EQ(word, Bits(2.5f));

    // The texture block binds through the device and answers the buffer pairs that follow.
    const uint8_t* textures = m_Stream.data() + (expected.size() - 3 - 4) * 4;
    m_Device.ClearCalls();
    const uint8_t* after = ApplyTexturesFromStream(textures, &m_Device, kShaderStageFragment);
    EXPECT_EQ(after, m_Stream.data() + (expected.size() - 3) * 4);
    EXPECT_EQ(m_Device.GetCalls(), (std::vector<std::string>{"SetTextures 1 77:2"}));
}

TEST_F(GpuProgramValueStream, FromOneSheetOnlyWhatItHolds)
{
    GpuProgramParameters parameters;
    parameters.AddVectorParam("_A", 0, 0, 4, -1, nullptr);
    parameters.AddVectorParam("_B", 1, 0, 4, -1, nullptr);
    for (const char* name : {"_Tex2D", "_TexAny", "_TexCube", "_TexUnset"})
        parameters.AddTextureParam(name, 0, -1, std::string(name) == "_TexAny" ? 5 : 2, nullptr);
    parameters.MakeReady();
    Set(ShaderPropertyID::GetName(parameters.GetValueParams()[1].name), {1, 2, 3, 4});
    SetTexture("_Tex2D", 11, 2);
    SetTexture("_TexAny", 12, 4);
    SetTexture("_TexCube", 13, 4); // the entry wants 2D
    SetTexture("_TexUnset", 0, 2);
    const ShaderPropertySheet* sheet = reinterpret_cast<const ShaderPropertySheet*>(&parameters);
    parameters.PrepareValuesFromSheet(*sheet, m_Stream);
    const std::vector<int32_t> expected = {1,  Bits(1), Bits(2), Bits(3), Bits(4), -1, 2,
                                           11, 0,       -1,      12,      0,       -1, -1};
    EXPECT_EQ(Words(m_Stream), expected);
}

TEST(GpuProgramParameters, BuiltinMatricesOnlyFillTheirSlots)
{
    GpuProgramParameters parameters;
    ShaderStatePropertyList ids;
    const int32_t buffer = parameters.AddConstantBuffer("PerObject", 128, 1);
    parameters.AddMatrixParam(GetBuiltinObjectMatrixName(0), 0, 4, 4, 0, -1, &ids);
    parameters.AddMatrixParam(GetBuiltinObjectMatrixName(2), 64, 3, 3, 0, buffer, &ids);
    EXPECT_TRUE(parameters.GetValueParams().empty());
    EXPECT_TRUE(parameters.GetConstantBuffers()[0].valueParams.empty());
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(parameters.GetState(), GpuProgramParameters::kStateEmpty);
    const BuiltinMatrixParamSlots& slots = parameters.GetBuiltinMatrixSlots();
    EXPECT_EQ(slots.slots[0].index, 0);
    EXPECT_EQ(slots.slots[0].value, 0);
    EXPECT_EQ(slots.slots[1].index, -1);
    EXPECT_EQ(slots.slots[2].index, 64);
    EXPECT_EQ(slots.slots[2].rowCount, 3);
    const uint32_t key = uint32_t(ShaderPropertyID::GetID("PerObject").index) | (128u << 16);
    EXPECT_EQ(uint32_t(slots.slots[2].value), key);

    parameters.AddMatrixParam("_MyMatrix", 4, 4, 4, 0, -1, &ids);
    ASSERT_EQ(parameters.GetValueParams().size(), 1u);
    EXPECT_TRUE(parameters.GetValueParams()[0].isMatrix);
    EXPECT_EQ(ids, (ShaderStatePropertyList{ShaderPropertyID::GetID("_MyMatrix").index}));
    EXPECT_EQ(parameters.GetState(), GpuProgramParameters::kStateChanged);
}

TEST(GpuProgramParameters, IdSetIsSortedWithoutDuplicatesOrBuiltins)
{
    GpuProgramParameters parameters;
    ShaderStatePropertyList ids;
    parameters.AddVectorParam("_Zeta", 0, 0, 4, -1, &ids);
    parameters.AddVectorParam("_Alpha", 1, 0, 4, -1, &ids);
    parameters.AddTextureParam("_Zeta", 0, -1, 2, &ids);
    parameters.AddVectorParam(GetBuiltinVectorName(0), 2, 0, 4, -1, &ids);
    std::vector<int32_t> expected = {ShaderPropertyID::GetID("_Zeta").index,
                                     ShaderPropertyID::GetID("_Alpha").index};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

TEST(GpuProgramParameters, LookupIsSortedAndFindsEveryList)
{
    GpuProgramParameters parameters;
    const int32_t buffer = parameters.AddConstantBuffer("Globals", 64, 0);
    parameters.AddVectorParam("_Second", 1, 0, 4, -1, nullptr);
    parameters.AddVectorParam("_First", 0, 0, 4, -1, nullptr);
    parameters.AddVectorParam("_Inside", 32, 0, 4, buffer, nullptr);
    parameters.MakeReady();
    const auto& lookup = parameters.GetNameLookup();
    ASSERT_EQ(lookup.size(), 3u);
    for (size_t i = 1; i < lookup.size(); ++i)
        EXPECT_LT(lookup[i - 1].nameID, lookup[i].nameID);
    const auto* inside = parameters.FindValueParam(ShaderPropertyID::GetID("_Inside"));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->index, 32);
    EXPECT_EQ(parameters.FindValueParam(ShaderPropertyID::GetID("_Second"))->index, 1);
    EXPECT_EQ(parameters.FindValueParam(ShaderPropertyID::GetID("_Missing")), nullptr);
    for (const auto& entry : lookup)
        if (entry.nameID == ShaderPropertyID::GetID("_Inside").index)
        {
            EXPECT_EQ(entry.location, 0u);
        }
}

TEST(GpuProgramParameters, BufferPositionsOnOpenGLAndElsewhere)
{
    GfxDevice* saved = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    RecordingGfxDevice gl(kGfxRendererOpenGLES3x);
    SetGfxDevice(&gl);
    GpuProgramParameters parameters;
    GpuProgramParameters::BufferParameter& placed = parameters.AddBufferParam(3, "_Data", nullptr, 7, 8);
    EXPECT_EQ(placed.value0, 7);
    const auto& buffers = parameters.GetBufferParams();
    ASSERT_EQ(buffers.size(), 4u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(buffers[i].name.index, -1);
        EXPECT_EQ(buffers[i].index, 0);
        EXPECT_EQ(buffers[i].value0, -1);
        EXPECT_EQ(buffers[i].value1, -1);
    }
    EXPECT_EQ(buffers[3].index, 3);
    parameters.AddBufferParam(1, "_Other", nullptr, 0, 0);
    EXPECT_EQ(buffers.size(), 4u);
    EXPECT_EQ(buffers[1].name, ShaderPropertyID::GetID("_Other"));
    parameters.AddBufferParam(-1, "_Counter", nullptr, 2, 0);
    EXPECT_EQ(buffers.size(), 5u) << "no binding: appended";
    EXPECT_EQ(parameters.GetState(), GpuProgramParameters::kStateEmpty);

    RecordingGfxDevice metal(kGfxRendererMetal);
    SetGfxDevice(&metal);
    GpuProgramParameters appended;
    appended.AddBufferParam(3, "_Data", nullptr, 0, 0);
    EXPECT_EQ(appended.GetBufferParams().size(), 1u);
    SetGfxDevice(saved);
}

TEST(GpuProgramParameters, IsArrayParameter)
{
    struct Case
    {
        const char* name;
        int32_t arraySize;
        bool isArray;
        bool endsInZeroIndex;
    };
    const Case cases[] = {
        {"c[0]", 1, true, true}, {"_Values[0]", 4, true, true}, {"c", 1, false, false},
        {"c", 3, true, false},   {"[0]", 1, false, false},      {"c[1]", 1, false, false},
    };
    for (const Case& c : cases)
    {
        bool ends = !c.endsInZeroIndex;
        EXPECT_EQ(GpuProgramParameters::IsArrayParameter(c.name, std::strlen(c.name), c.arraySize, ends),
                  c.isArray)
            << c.name;
        EXPECT_EQ(ends, c.endsInZeroIndex) << c.name;
    }
}

TEST(GpuProgramParameters, OutOfRangeConstantBufferIsRefused)
{
    GpuProgramParameters parameters;
    parameters.AddVectorParam("_X", 0, 0, 4, 2, nullptr);
    parameters.AddMatrixParam("_M", 0, 4, 4, 0, 0, nullptr);
    EXPECT_TRUE(parameters.GetValueParams().empty());
    EXPECT_EQ(parameters.GetState(), GpuProgramParameters::kStateEmpty);
}
} // namespace
