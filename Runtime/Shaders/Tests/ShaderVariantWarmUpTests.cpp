#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Shaders/ShaderSystemServices.h"
#include "Runtime/Shaders/ShaderVariantWarmUp.h"

namespace
{
struct FakePass
{
    int type;
    bool disabled;
};
struct FakeSubShader
{
    int lod;
    std::vector<FakePass> passes;
};

// Parsed shaders by object; applying a pass records it into the device's call list with the
// keywords in force, and needs channel mask 0x5.
class FakeShaderSystem : public ShaderSystemServices
{
public:
    explicit FakeShaderSystem(RecordingGfxDevice& device) : m_Device(device), m_Previous(GetShaderSystemServices())
    {
        SetShaderSystemServices(this);
    }
    ~FakeShaderSystem() override { SetShaderSystemServices(m_Previous); }

    int GetShaderKeywordIndex(const char*) override { return -1; }
    ShaderKeywordSet GetGlobalShaderKeywords() override { return keywords; }
    void SetGlobalShaderKeywords(const ShaderKeywordSet& set) override { keywords = set; }
    int GetGlobalMaximumShaderLOD() override { return maximumLOD; }
    int GetSubShaderCount(Object& shader) override
    {
        auto found = shaders.find(&shader);
        return found == shaders.end() ? -1 : int(found->second.size());
    }
    int GetSubShaderLOD(Object& shader, int subShader) override { return shaders[&shader][subShader].lod; }
    int GetPassCount(Object& shader, int subShader) override
    {
        return int(shaders[&shader][subShader].passes.size());
    }
    int GetPassType(Object& shader, int subShader, int pass) override
    {
        return shaders[&shader][subShader].passes[pass].type;
    }
    bool IsPassDisabled(Object& shader, int subShader, int pass) override
    {
        return shaders[&shader][subShader].passes[pass].disabled;
    }
    uint32_t ApplyPass(Object& shader, int subShader, int pass) override
    {
        m_Device.Record("ApplyPass " + std::to_string(shader.GetInstanceID() == firstShaderID ? 1 : 2) + " " +
                        std::to_string(subShader) + " " + std::to_string(pass) + " keywords " +
                        std::to_string(keywords.words[0]));
        return 0x5;
    }

    std::map<Object*, std::vector<FakeSubShader>> shaders;
    ShaderKeywordSet keywords{{0x80, 0, 0, 0}};
    int maximumLOD = 300;
    int firstShaderID = 0;

private:
    RecordingGfxDevice& m_Device;
    ShaderSystemServices* m_Previous;
};

ShaderVariant Variant(unsigned long keywords, uint32_t passType)
{
    ShaderVariant variant;
    variant.keywords.words[0] = uint32_t(keywords);
    variant.passType = passType;
    return variant;
}

class ShaderVariantWarmUpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        SetGfxDevice(&m_Device);
        // Run-time identifiers count down: the first shader gets the lower one and comes first in
        // the collection's order.
        m_Second = Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault);
        m_First = Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault);
        m_Shaders.firstShaderID = m_First->GetInstanceID();
        // The first subshader is beyond the level of detail; the second has the pass types 0
        // (its first pass disabled) and 4.
        m_Shaders.shaders[m_First] = {{600, {{0, false}}}, {200, {{0, true}, {4, false}, {0, false}}}};
        m_Shaders.shaders[m_Second] = {{100, {{11, false}, {12, false}}}};
    }
    void TearDown() override
    {
        Object::DeleteObjectNow(m_Second);
        Object::DeleteObjectNow(m_First);
        SetGfxDevice(nullptr);
    }
    std::vector<std::string> Calls() { return m_Device.GetCalls(); }

    RecordingGfxDevice m_Device;
    FakeShaderSystem m_Shaders{m_Device};
    Object* m_First = nullptr;
    Object* m_Second = nullptr;
};
} // namespace

TEST_F(ShaderVariantWarmUpTest, DrawsEveryListedVariantOnceInsideItsOwnFrame)
{
    ShaderVariantCollectionVariants collection;
    collection.shaders[m_First->GetInstanceID()] = {Variant(0x1, 0), Variant(0x2, 4), Variant(0x3, 7)};
    collection.shaders[m_Second->GetInstanceID()] = {Variant(0x4, 12), Variant(0x8, 11)};
    collection.shaders[987654] = {Variant(0x10, 0)}; // not loaded: skipped
    const Matrix4x4f projection = m_Device.GetProjectionMatrix();

    WarmUpShaderVariants(collection);
    const std::vector<std::string> expected = {
        "BeginFrame",
        "IsValidState",
        "DynamicVBO::GetChunk 60 3 0 0",
        "DynamicVBO::ReleaseChunk 3 0",
        "SetProjectionMatrix",
        "SetViewMatrix",
        "SetWorldMatrix",
        "ApplyPass 1 1 2 keywords 1",
        "DynamicVBO::DrawChunk", // type 0: the enabled pass of subshader 1
        "ApplyPass 1 1 1 keywords 2",
        "DynamicVBO::DrawChunk", // type 7 has no pass; 12 is beyond 11
        "ApplyPass 2 0 0 keywords 8",
        "DynamicVBO::DrawChunk",
        "SetProjectionMatrix", // restored projection first, then view and world
        "SetViewMatrix",
        "SetWorldMatrix",
        "EndFrame",
    };
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(m_Shaders.keywords, (ShaderKeywordSet{{0x80, 0, 0, 0}})); // the global keywords come back
    EXPECT_EQ(std::memcmp(&m_Device.GetProjectionMatrix(), &projection, sizeof(projection)), 0);
    const auto& vbo = static_cast<RecordingDynamicVBO&>(m_Device.GetDynamicVBO());
    EXPECT_EQ(vbo.GetVertexBytes(), std::vector<uint8_t>(180, 0));

    m_Device.ClearCalls();
    WarmUpShaderVariants(collection);
    EXPECT_TRUE(Calls().empty()); // only the first call acts
}

TEST_F(ShaderVariantWarmUpTest, InsideAFrameTheFrameIsLeftToItsOwner)
{
    m_Device.BeginFrame();
    m_Device.ClearCalls();
    ShaderVariantCollectionVariants collection;
    collection.shaders[m_Second->GetInstanceID()] = {Variant(0, 11)};
    WarmUpShaderVariants(collection);
    EXPECT_EQ(m_Device.CountCalls("BeginFrame"), 0u);
    EXPECT_EQ(m_Device.CountCalls("EndFrame"), 0u);
    EXPECT_EQ(m_Device.CountCalls("DynamicVBO::DrawChunk"), 1u);
    EXPECT_TRUE(m_Device.IsInsideFrame());
    m_Device.EndFrame();
}

TEST_F(ShaderVariantWarmUpTest, StopsOnALostDeviceAndDrawsNothingWithoutAChunk)
{
    ShaderVariantCollectionVariants lost;
    lost.shaders[m_Second->GetInstanceID()] = {Variant(0, 11)};
    m_Device.SetValidState(false);
    WarmUpShaderVariants(lost);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"BeginFrame", "IsValidState", "EndFrame"}));
    EXPECT_TRUE(lost.warmedUp);

    RecordingGfxDevice nullDevice(kGfxRendererNull);
    SetGfxDevice(&nullDevice);
    ShaderVariantCollectionVariants collection;
    collection.shaders[m_Second->GetInstanceID()] = {Variant(0, 11)};
    WarmUpShaderVariants(collection);
    EXPECT_EQ(nullDevice.CountCalls("DynamicVBO::GetChunk 60 3 0 0"), 1u);
    EXPECT_EQ(nullDevice.CountCalls("DynamicVBO::DrawChunk"), 0u);
    SetGfxDevice(&m_Device);
}

TEST_F(ShaderVariantWarmUpTest, AnEmptyCollectionTouchesNoDevice)
{
    ShaderVariantCollectionVariants collection;
    WarmUpShaderVariants(collection);
    EXPECT_TRUE(collection.warmedUp);
    EXPECT_TRUE(Calls().empty());
}
