#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/RenderingUtility.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderSystemServices.h"

namespace
{
struct ClearShaderStandIn : Object
{
    ClearShaderStandIn() : Object(kMemBaseObject) {}
};

// Answers a clear shader with a chosen pass count and records the passes applied.
class ClearShaderServices : public ShaderSystemServices
{
public:
    int GetShaderKeywordIndex(const char*) override { return -1; }
    ShaderKeywordSet GetGlobalShaderKeywords() override { return ShaderKeywordSet(); }
    void SetGlobalShaderKeywords(const ShaderKeywordSet&) override {}
    int GetGlobalMaximumShaderLOD() override { return 0; }
    int GetSubShaderCount(Object&) override { return 2; }
    int GetSubShaderLOD(Object&, int) override { return 0; }
    int GetPassCount(Object&, int subShader) override { return subShader == 1 ? passCount : 0; }
    int GetPassType(Object&, int, int) override { return 0; }
    bool IsPassDisabled(Object&, int, int) override { return false; }
    uint32_t ApplyPass(Object&, int subShader, int pass) override
    {
        applied.push_back(subShader * 100 + pass);
        return 0;
    }
    Object* GetClearShader() override { return hasShader ? &shader : nullptr; }
    int GetActiveSubShaderIndex(Object&) override { return 1; }

    ClearShaderStandIn shader;
    bool hasShader = true;
    int passCount = 8;
    std::vector<int> applied;
};

class RenderingUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().clearKeepsToViewport = false;
        SetGfxDevice(&m_Device);
        SetShaderSystemServices(&m_Shaders);
        m_Surface.width = 200;
        m_Surface.height = 100;
        m_Surface.colorSurface = true;
        RenderTargetSetup setup;
        setup.color[0] = &m_Surface;
        setup.colorCount = 1;
        m_Device.SetRenderTargets(setup);
        m_Device.ClearCalls();
    }
    void TearDown() override
    {
        SetShaderSystemServices(nullptr);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    std::vector<std::string> Calls(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& call : m_Device.GetCalls())
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }

    RecordingGfxDevice m_Device;
    ClearShaderServices m_Shaders;
    RenderSurfaceBase m_Surface = {};
    GraphicsCaps m_SavedCaps;
};
} // namespace

TEST_F(RenderingUtilityTest, APartialViewportIsClearedByDrawingWithTheMatchingPass)
{
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 0.5f);
    m_Device.SetViewport(RectT<int>(0, 0, 200, 100));
    ClearTargetArea(kClearColor | kClearDepth, red, 1.0f, 0);
    EXPECT_EQ(Calls("Clear"), (std::vector<std::string>{"Clear 3 1 0 0 0.5 1 0"}));
    EXPECT_TRUE(Calls("Immediate").empty());

    m_Device.ClearCalls();
    Matrix4x4f projection;
    projection.Get(0, 3) = 7.0f;
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetWireframe(true);
    m_Device.SetViewport(RectT<int>(0, 0, 100, 100));
    ClearTargetArea(kClearColor | kClearDepth | kClearStencil, red, 1.0f, 0);
    EXPECT_TRUE(Calls("Clear").empty());
    EXPECT_EQ(m_Shaders.applied, (std::vector<int>{107}));
    EXPECT_EQ(
        Calls("Immediate"),
        (std::vector<std::string>{"ImmediateBegin 2", "ImmediateColor 1 0 0 0.5", "ImmediateVertex 0 0 -100",
                                  "ImmediateVertex 0 1 -100", "ImmediateVertex 1 1 -100",
                                  "ImmediateVertex 1 0 -100", "ImmediateEnd"}));
    // Wireframe is off for the quad and back on after it; the matrices come back too.
    EXPECT_EQ(Calls("SetWireframe"),
              (std::vector<std::string>{"SetWireframe 1", "SetWireframe 0", "SetWireframe 1"}));
    EXPECT_TRUE(m_Device.GetWireframe());
    EXPECT_EQ(m_Device.GetProjectionMatrix().Get(0, 3), 7.0f);

    // A device whose clear keeps to the viewport clears directly.
    m_Device.ClearCalls();
    GetGraphicsCaps().clearKeepsToViewport = true;
    ClearTargetArea(kClearColor, red, 1.0f, 0);
    EXPECT_EQ(Calls("Clear").size(), 1u);
}

TEST_F(RenderingUtilityTest, AClearShaderWithoutEightPassesDrawsNothing)
{
    m_Device.SetViewport(RectT<int>(10, 0, 100, 100));
    for (int passes : {7, 0})
    {
        m_Shaders.passCount = passes;
        ClearTargetArea(kClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    m_Shaders.hasShader = false;
    ClearWithQuad(kClearColor, ColorRGBAf(0, 0, 0, 1));
    EXPECT_TRUE(m_Shaders.applied.empty());
    EXPECT_TRUE(Calls("Immediate").empty());
    EXPECT_TRUE(Calls("Clear").empty());
}

TEST_F(RenderingUtilityTest, TheScreenQuadFlipsItsVerticalCoordinate)
{
    struct Case
    {
        bool flip;
        const char* bottom;
        const char* top;
    };
    const Case cases[] = {{false, "0", "0.75"}, {true, "0.75", "0"}};
    for (const Case& c : cases)
    {
        m_Device.ClearCalls();
        DrawScreenQuad(m_Device, nullptr, c.flip, 0.5f, 0.75f);
        const std::string bottom = c.bottom, top = c.top;
        EXPECT_EQ(
            Calls("Immediate"),
            (std::vector<std::string>{
                "ImmediateBegin 2", "ImmediateColor 1 1 1 1", "ImmediateTexCoordAll 0 " + bottom + " 0",
                "ImmediateVertex 0 0 0.1", "ImmediateTexCoordAll 0 " + top + " 0", "ImmediateVertex 0 1 0.1",
                "ImmediateTexCoordAll 0.5 " + top + " 0", "ImmediateVertex 1 1 0.1",
                "ImmediateTexCoordAll 0.5 " + bottom + " 0", "ImmediateVertex 1 0 0.1", "ImmediateEnd"}));
    }
}

TEST_F(RenderingUtilityTest, PendingSurfaceActionsApplyToOneBindingOnly)
{
    RenderSurfaceBase color = {}, depth = {};
    color.loadAction = 2;
    color.storeAction = 1;
    depth.loadAction = 2;
    RenderSurfaceBase* colors[] = {&color};
    ApplyRenderTargetSurfaces(m_Device, 1, colors, &depth, 3, 4, 16);
    const RenderTargetSetup& first = m_Device.GetActiveTargets();
    EXPECT_EQ(first.colorLoadAction[0], 2);
    EXPECT_EQ(first.colorStoreAction[0], 1);
    EXPECT_EQ(first.depthLoadAction, 2);
    EXPECT_EQ(first.mipLevel, 3);
    EXPECT_EQ(first.cubemapFace, 4);
    EXPECT_EQ(first.flags, 16);
    EXPECT_EQ(color.loadAction, 0);
    EXPECT_EQ(depth.loadAction, 0);
    ApplyRenderTargetSurfaces(m_Device, 1, colors, &depth, 0, -1, 0);
    EXPECT_EQ(m_Device.GetActiveTargets().colorLoadAction[0], 0);
    EXPECT_EQ(m_Device.GetActiveTargets().depthLoadAction, 0);
}

TEST(RenderingUtility, DecodeVectorsFollowTheUsageAndColorSpace)
{
    struct Case
    {
        int usage;
        bool linear;
        float intensity;
        Vector4f texture, intensityDecode;
    };
    // G(0.5) = ((0.5 + 0.055) / 1.055)^2.4 = 0.21404; G(1) = 1 exactly; G(2) = 2^2.2.
    const Case cases[] = {
        {0, true, 0.5f, {1, 0.01f, 0, 0}, {0.2140411f, 0.01f, 0, 0}},
        {0, false, 0.5f, {1, 0.01f, 0, 0}, {0.5f, 0.01f, 0, 0}},
        {1, false, 0.5f, {2, 0.01f, 0, 0}, {1.0f, 0.01f, 0, 0}},
        {7, true, 0.5f, {4.594794f, 0.01f, 0, 0}, {1.0f, 0.01f, 0, 0}},
        {1, true, 1.0f, {4.594794f, 0.01f, 0, 0}, {4.594794f, 0.01f, 0, 0}},
        {2, false, 0.5f, {5, 1, 0, 0}, {2.5f, 1, 0, 0}},
        {5, true, 1.0f, {34.493244f, 2.2f, 0, 0}, {34.493244f, 2.2f, 0, 0}},
        {4, true, 0.5f, {2, 0.01f, -1, 0}, {2, 0.01f, -1, 0}},
        {3, true, 0.5f, {1, 0.01f, 0, 0}, {1, 0.01f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.usage << (c.linear ? " linear" : " gamma"));
        const Vector4f t = GetTextureDecodeValues(c.usage, c.linear);
        const Vector4f i = GetIntensityDecodeValues(c.usage, c.linear, c.intensity);
        EXPECT_NEAR(t.x, c.texture.x, 1e-5f);
        EXPECT_FLOAT_EQ(t.y, c.texture.y);
        EXPECT_FLOAT_EQ(t.z, c.texture.z);
        EXPECT_EQ(t.w, 0.0f);
        EXPECT_NEAR(i.x, c.intensityDecode.x, 1e-5f);
        EXPECT_FLOAT_EQ(i.y, c.intensityDecode.y);
        EXPECT_FLOAT_EQ(i.z, c.intensityDecode.z);
        EXPECT_EQ(i.w, 0.0f);
    }
    EXPECT_EQ(GammaToLinearForDecode(0.04045f), 0.04045f / 12.92f);
}

// The stages' values share one buffer: each pointer must land on its own stage's block even
// though later stages grow (and may move) the buffer after earlier ones were written.
TEST(RenderingUtility, CollectStageParametersPointsEachStageAtItsOwnValues)
{
    GfxDevice* saved = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    {
        ShaderPropertySheet sheet(kMemMaterial);
        sheet.SetVector(ShaderPropertyID::GetID("_VertexTint"), Vector4f(1, 2, 3, 4));
        sheet.SetFloat(ShaderPropertyID::GetID("_FragmentGlow"), 0.5f);

        const uint8_t text[] = "program";
        ShaderLang::ProgramVariant vertex(1, text, sizeof(text), nullptr, "Test");
        ShaderLang::ProgramVariant fragment(1, text, sizeof(text), nullptr, "Test");
        ShaderLang::ProgramVariant unmade(1, text, sizeof(text), nullptr, "Test");
        vertex.EnsureGpuProgram();
        fragment.EnsureGpuProgram();
        vertex.output.GetParameters().AddVectorParam("_VertexTint", 0, 0, 4, -1, nullptr);
        fragment.output.GetParameters().AddVectorParam("_FragmentGlow", 0, 0, 1, -1, nullptr);

        ShaderLang::ProgramVariant* stages[kShaderStageCount] = {&vertex, &fragment, &unmade};
        GpuProgramValueBuffer buffer;
        GpuProgram* programs[kShaderStageCount];
        const GpuProgramParameters* parameters[kShaderStageCount];
        const uint8_t* values[kShaderStageCount];
        CollectStageParameters(buffer, programs, parameters, values, stages, sheet);

        EXPECT_EQ(programs[0], vertex.gpuProgram);
        EXPECT_EQ(programs[1], fragment.gpuProgram);
        EXPECT_TRUE(vertex.output.GetParameters().IsReady());
        for (int stage = 2; stage < kShaderStageCount; ++stage)
        {
            EXPECT_EQ(programs[stage], nullptr) << stage;
            EXPECT_EQ(parameters[stage], nullptr) << stage;
            EXPECT_EQ(values[stage], nullptr) << stage;
        }

        // Each stage's block: index, four value words, -1, then its empty texture and buffer lists.
        GpuProgramValueBuffer expectedVertex, expectedFragment;
        vertex.output.GetParameters().PrepareValuesFromSheet(sheet, expectedVertex);
        fragment.output.GetParameters().PrepareValuesFromSheet(sheet, expectedFragment);
        ASSERT_EQ(buffer.size(), expectedVertex.size() + expectedFragment.size());
        EXPECT_EQ(values[0], buffer.data());
        EXPECT_EQ(values[1], buffer.data() + expectedVertex.size());
        EXPECT_EQ(std::memcmp(values[0], expectedVertex.data(), expectedVertex.size()), 0);
        EXPECT_EQ(std::memcmp(values[1], expectedFragment.data(), expectedFragment.size()), 0);
        float glow;
        std::memcpy(&glow, values[1] + 4, 4);
        EXPECT_EQ(glow, 0.5f);
    }
    SetGfxDevice(saved);
}
