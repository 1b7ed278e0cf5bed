#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/ShaderPropertySheet.h"

// Program values taken from real sheets through the device's property lookups.
namespace
{
std::vector<int32_t> StreamWords(const GpuProgramValueBuffer& stream)
{
    std::vector<int32_t> words(stream.size() / 4);
    std::memcpy(words.data(), stream.data(), words.size() * 4);
    return words;
}

int32_t FloatBits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

TEST(GpuProgramPropertyFetch, MaterialThenGlobalThenBuiltinThenZero)
{
    GfxDevice* saved = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    device.GetBuiltinParamValues().GetVector(5) = {7.0f, 8.0f, 9.0f, 10.0f};

    ShaderPropertySheet material(kMemMaterial), global(kMemMaterial);
    material.SetVector(ShaderPropertyID::GetID("_Tint"), Vector4f(1, 2, 3, 4));
    global.SetVector(ShaderPropertyID::GetID("_Tint"), Vector4f(9, 9, 9, 9));
    global.SetFloat(ShaderPropertyID::GetID("_Glow"), 0.5f);
    global.SetTextureFromID(ShaderPropertyID::GetID("_MainTex"), 31, 2);

    GpuProgramParameters parameters;
    parameters.AddVectorParam("_Tint", 0, 0, 4, -1, nullptr);
    parameters.AddVectorParam("_Glow", 1, 0, 1, -1, nullptr);
    parameters.AddVectorParam("_Absent", 2, 0, 4, -1, nullptr);
    parameters.AddVectorParam(GetBuiltinVectorName(5), 3, 0, 4, -1, nullptr);
    parameters.AddTextureParam("_MainTex", 0, -1, 2, nullptr);
    parameters.AddTextureParam("_NoTex", 1, -1, 2, nullptr);

    GpuProgramPropertySources sources;
    sources.material = &material;
    sources.global = &global;
    GpuProgramValueBuffer stream;
    GpuProgramValueRecords records;
    parameters.PrepareValues(sources, stream, &records);

    std::vector<int32_t> expected;
    const auto& values = parameters.GetValueParams();
    for (size_t i = 0; i < values.size(); ++i)
    {
        expected.push_back(int32_t(i));
        const std::string name = ShaderPropertyID::GetName(values[i].name);
        if (name == "_Tint")
            expected.insert(expected.end(), {FloatBits(1), FloatBits(2), FloatBits(3), FloatBits(4)});
        else if (name == "_Glow")
            expected.insert(expected.end(), {FloatBits(0.5f), 0, 0, 0});
        else if (name == "_Absent")
            expected.insert(expected.end(), {0, 0, 0, 0});
        else
            expected.insert(expected.end(), {FloatBits(7), FloatBits(8), FloatBits(9), FloatBits(10)});
    }
    expected.push_back(-1);
    expected.insert(expected.end(), {2, 31, 0, -1, 0, 1, -1, -1});
    EXPECT_EQ(StreamWords(stream), expected);
    // The material's value carries its sheet offset, the built-in its table index, the absent one
    // nothing; the global sheet's values are kept as they are.
    std::vector<std::pair<int32_t, int32_t>> vectorRecords;
    for (const GpuProgramValueRecord& record : records.vectors)
        vectorRecords.push_back({record.nameID, record.sourceNumber});
    std::sort(vectorRecords.begin(), vectorRecords.end());
    std::vector<std::pair<int32_t, int32_t>> expectedRecords = {
        {ShaderPropertyID::GetID("_Tint").index,
         material.FindPropertyOffset(ShaderPropertyID::GetID("_Tint"), kShaderPropVector)},
        {ShaderPropertyID::GetID("_Absent").index, -1},
        {ShaderPropertyID::GetID(GetBuiltinVectorName(5)).index, 5}};
    std::sort(expectedRecords.begin(), expectedRecords.end());
    EXPECT_EQ(vectorRecords, expectedRecords);
    EXPECT_EQ(records.scalars.size(), 0u);
    EXPECT_EQ(records.textures.size(), 0u);
    EXPECT_TRUE(records.usedFallbackTexture);

    // From one sheet: only what it holds, textures of the wanted dimension.
    stream.clear();
    global.SetTextureFromID(ShaderPropertyID::GetID("_NoTex"), 44, 4);
    parameters.PrepareValuesFromSheet(global, stream);
    std::vector<int32_t> fromSheet;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const std::string name = ShaderPropertyID::GetName(values[i].name);
        if (name == "_Tint")
            fromSheet.insert(fromSheet.end(),
                             {int32_t(i), FloatBits(9), FloatBits(9), FloatBits(9), FloatBits(9)});
        else if (name == "_Glow")
            fromSheet.insert(fromSheet.end(), {int32_t(i), FloatBits(0.5f), 0, 0, 0});
    }
    fromSheet.push_back(-1);
    fromSheet.insert(fromSheet.end(), {1, 31, 0, -1, -1});
    EXPECT_EQ(StreamWords(stream), fromSheet);
    SetGfxDevice(saved);
}
} // namespace
