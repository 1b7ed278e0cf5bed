// The deferred shading loop on a recording device: the camera events of its stages, the final
// pass only for low-dynamic-range cameras, the G-buffer draws' stencil references, the raster and
// depth states of a light around the camera, and what happens without the deferred material.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Rendering/Settings/ReflectionProbes.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/DeferredShadingLoop.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "tools/serialized_file_writer/DeferredShaders.h"
#include "tools/serialized_file_writer/HiddenShaders.h"

namespace
{
int QuietDeferredRecordedConsole(int, const char*, va_list)
{
    return 0;
}

RecordingGfxDevice* s_DeferredEventDevice = nullptr;
void RecordDeferredCameraEvent(Camera&, int event)
{
    if (s_DeferredEventDevice != nullptr)
        s_DeferredEventDevice->GetCalls().push_back("event " + std::to_string(event));
}

// Records depth resolves too, and can stand for another renderer.
class DeferredRecordingDevice : public RecordingGfxDevice
{
public:
    void SetRendererCode(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    void ResolveDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase*) override
    {
        GetCalls().push_back("ResolveDepthIntoTexture");
    }
};

class DeferredShadingRecorded : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietDeferredRecordedConsole);
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.apiLevel = 2;
        caps.hasDeferredShading = true;
        caps.hasPrePassRenderLoop = true;
        // Shaders keep their "Deferred" passes.
        caps.supportsRenderPath3 = true;
        caps.hasRenderToTexture = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.hasDepthRenderTexture = true;
        caps.npotRenderTextureSupport = 2;
        caps.supportsRenderTextureFormat[kRTFormatDefaultHDR] = true;
        StartCameraScene(&m_Device);
        if (GetRenderBufferManager() == nullptr)
        {
            InitializeRenderBufferManager();
            m_OwnsPool = true;
        }
        InstallMaterialShaderServices();
        InstallDeferredShadingLoop();
        InstallRenderObjectsIntoDepthTextures();
        s_DeferredEventDevice = &m_Device;
        GetCameraRenderServices().commandBufferEvent = RecordDeferredCameraEvent;
        m_Graphics = Produce<GraphicsSettings>();
        m_Graphics->Reset();
        SetGlobalManagerSlot(kGraphicsSettings, m_Graphics);
    }
    void TearDown() override
    {
        if (m_Mapper != nullptr)
        {
            // The default material made from this test's "Standard" shader goes with it.
            Object::DeleteObjectNow(Material::GetDefaultMaterial());
            RestoreScriptMapper();
            m_Mapper = nullptr;
        }
        if (m_BuiltinResources)
        {
            GetBuiltinResourceManager().DestroyAllResources();
            CleanupPersistentManager();
            m_BuiltinResources = false;
        }
        ForgetDeferredShadingMaterial();
        SetGlobalManagerSlot(kGraphicsSettings, nullptr);
        Object::DeleteObjectNow(m_Graphics);
        GetRenderLoopServices().deferredShadingLoop = nullptr;
        GetRenderLoopServices().legacyDeferredLoop = nullptr;
        if (m_OwnsPool)
            CleanupRenderBufferManager();
        m_OwnsPool = false;
        s_DeferredEventDevice = nullptr;
        StopCameraScene();
        GetGraphicsCaps() = m_SavedCaps;
        SetConsoleCallback(nullptr);
    }

    // A lit quad in front of a deferred camera; the camera is returned.
    Camera* MakeScene(Shader* surfaceShader, int path = 3, bool withLight = true)
    {
        MakeMeshObject(MakeFacingQuad(1.0f, 1.0f), MakeColorMaterial(surfaceShader, ColorRGBAf(0.5f, 0.5f, 0.5f, 1)),
                       Vector3f(0, 0, 2));
        if (withLight)
            MakeSceneLight(kLightDirectional, Vector3f(0, 0, 0), SceneAxisAngle(Vector3f(1, 0, 0), 30.0f),
                           ColorRGBAf(1, 1, 1, 1));
        Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
        camera->SetTargetTexture(MakeTarget(128, 96)->GetInstanceID());
        camera->SetRenderingPath(path);
        return camera;
    }

    // A unit quad facing -z registered as the built-in resource `name`, as the player's resources
    // file would give it; null when the name is not a built-in mesh.
    Mesh* MakeBuiltinMesh(const char* name)
    {
        if (!m_BuiltinResources)
        {
            CreateFileSystem();
            InitPathNamePersistentManager();
            GetBuiltinResourceManager().InitializeResources();
            m_BuiltinResources = true;
        }
        const int id = GetBuiltinResourceManager().GetResourceInstanceID(kMeshClassID, name);
        Mesh* mesh = id != 0 ? static_cast<Mesh*>(Object::Produce(kMeshClassID, id, kMemBaseObject, kCreateObjectDefault))
                             : nullptr;
        if (mesh == nullptr)
            return nullptr;
        const Vector3f vertices[4] = {Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, -0.5f, -0.5f),
                                      Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-0.5f, 0.5f, 0.5f)};
        const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
        mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
        mesh->SetVertices(vertices, 4);
        mesh->SetNormals(normals, 4);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit);
        mesh->RecalculateBounds();
        return mesh;
    }

    // The default material (which volume marks draw with) from a "Standard" shader.
    void ProvideStandardShader()
    {
        InstallSceneScriptMapper();
        AddHidden(scene_shaders::LambertShader(), "Standard");
    }

    // Sets the deferred shading shader in the graphics settings; answers the surface shader with a
    // "Deferred" pass (null when either shader does not load).
    Shader* UseDeferredShading()
    {
        Shader* deferred = LoadSceneShader(deferred_shaders::DeferredShadingShader());
        Shader* lambert = LoadSceneShader(deferred_shaders::LambertDeferredShader());
        if (deferred == nullptr)
            return nullptr;
        m_Graphics->m_Deferred.m_Shader.SetInstanceID(deferred->GetInstanceID());
        return lambert;
    }

    // Draws after the camera's own depth texture pass (which draws every caster).
    size_t SceneDrawCount()
    {
        const std::vector<std::string>& calls = m_Device.GetCalls();
        auto from = std::find(calls.rbegin(), calls.rend(), "event 1");
        const auto begin = from == calls.rend() ? calls.begin() : from.base();
        return size_t(std::count_if(begin, calls.end(), [](const std::string& call) {
            return call.rfind("DrawBuffers", 0) == 0 || call.rfind("ImmediateEnd", 0) == 0;
        }));
    }

    std::vector<std::string> Calls(const std::vector<std::string>& prefixes)
    {
        std::vector<std::string> out;
        for (const std::string& call : m_Device.GetCalls())
            for (const std::string& prefix : prefixes)
                if (call.compare(0, prefix.size(), prefix) == 0)
                {
                    out.push_back(call);
                    break;
                }
        return out;
    }

    DeferredRecordingDevice m_Device;
    GraphicsCaps m_SavedCaps;
    GraphicsSettings* m_Graphics = nullptr;
    bool m_OwnsPool = false;
    bool m_BuiltinResources = false;
};

// The events, and whether anything is drawn between two of them.
std::vector<std::string> EventsAndDrawMarks(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& call : calls)
    {
        if (call.rfind("event", 0) == 0)
            out.push_back(call);
        else if (!out.empty() && out.back() != "draw")
            out.push_back("draw");
    }
    return out;
}
} // namespace

TEST_F(DeferredShadingRecorded, StagesFireTheirEventsAndOnlyLowDynamicRangeHasAFinalPass)
{
    Shader* lambert = UseDeferredShading();
    ASSERT_NE(lambert, nullptr);
    Camera* camera = MakeScene(lambert);
    ASSERT_EQ(camera->CalculateRenderingPath(), 3);

    // HDR asked for on a device without deferred HDR, then on one with it.
    const struct
    {
        bool hdr;
        bool deviceHDR;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.hdr ? "HDR" : "LDR") + (c.deviceHDR ? ", device with deferred HDR" : ""));
        GetGraphicsCaps().hasDeferredHDR = c.deviceHDR;
        camera->SetHDR(c.hdr);
        m_Device.ClearCalls();
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        EXPECT_EQ(camera->GetUsingHDR(), c.hdr && c.deviceHDR);
        std::vector<std::string> order = EventsAndDrawMarks(Calls({"event", "DrawBuffers", "ImmediateEnd"}));
        const auto first = std::find(order.begin(), order.end(), "event 4");
        const auto last = std::find(order.begin(), order.end(), "event 9");
        ASSERT_NE(first, order.end());
        ASSERT_NE(last, order.end());
        order = std::vector<std::string>(first, last + 1);
        // G-buffer draw, the directional light's quad, then the final pass only without HDR.
        std::vector<std::string> expected = {"event 4", "draw", "event 5", "event 6", "draw", "event 7", "event 8"};
        if (!camera->GetUsingHDR())
            expected.push_back("draw");
        expected.push_back("event 9");
        EXPECT_EQ(order, expected) << ::testing::PrintToString(order);
    }
}

TEST_F(DeferredShadingRecorded, GBufferStencilAndDirectionalQuad)
{
    Shader* lambert = UseDeferredShading();
    ASSERT_NE(lambert, nullptr);
    Camera* camera = MakeScene(lambert);
    m_Device.ClearCalls();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    const std::vector<std::string> calls = Calls({"event", "SetStencilState", "SetRenderTargets", "ImmediateEnd",
                                                  "SetRasterState", "SetDepthState"});
    const auto begin = std::find(calls.begin(), calls.end(), "event 4");
    const auto lights = std::find(calls.begin(), calls.end(), "event 6");
    const auto end = std::find(calls.begin(), calls.end(), "event 7");
    ASSERT_NE(begin, calls.end());
    ASSERT_NE(end, calls.end());
    // A dynamic object without light probes marks 192.
    EXPECT_NE(std::find(begin, lights, "SetStencilState 192"), lights);
    // The directional light is one quad tested against 0x80, culling back faces, depth less-or-equal.
    const std::vector<std::string> lighting(lights, end);
    EXPECT_EQ(std::count(lighting.begin(), lighting.end(), "ImmediateEnd"), 1);
    EXPECT_NE(std::find(lighting.begin(), lighting.end(), "SetStencilState 128"), lighting.end());
    EXPECT_NE(std::find(lighting.begin(), lighting.end(), "SetDepthState 4"), lighting.end());
    Material* material = GetDeferredShadingMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetFloat(ShaderPropertyID::GetID("_LightAsQuad")), 1.0f);
    EXPECT_EQ(material->GetFloat(ShaderPropertyID::GetID("_SrcBlend")), 2.0f);
    EXPECT_EQ(material->GetFloat(ShaderPropertyID::GetID("_DstBlend")), 0.0f);
}

TEST_F(DeferredShadingRecorded, WithoutTheMaterialTheOpaqueListIsNotDrawn)
{
    Shader* lambert = LoadSceneShader(deferred_shaders::LambertDeferredShader());
    ASSERT_NE(lambert, nullptr);
    Camera* camera = MakeScene(lambert);

    // No shader in the setting.
    m_Device.ClearCalls();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    EXPECT_EQ(m_Device.CountCalls("event 4"), 0u);
    EXPECT_EQ(SceneDrawCount(), 0u);

    // A custom shader of one pass is refused with the graphics settings' message.
    Shader* onePass = LoadSceneShader(scene_shaders::TransparentShader());
    ASSERT_NE(onePass, nullptr);
    m_Graphics->m_Deferred.m_Shader.SetInstanceID(onePass->GetInstanceID());
    LogEntryCapture log;
    m_Device.ClearCalls();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    const std::vector<std::string> messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "This custom render path shader needs to have at least 2 passes."),
              messages.end())
        << ::testing::PrintToString(messages);
    EXPECT_EQ(m_Device.CountCalls("event 4"), 0u);
    EXPECT_EQ(SceneDrawCount(), 0u);
}

TEST_F(DeferredShadingRecorded, ReflectionsRunBetweenTheirEventsUnlessTheSettingIsOff)
{
    Shader* deferred = LoadSceneShader(deferred_shaders::DeferredShadingShader());
    Shader* reflections = LoadSceneShader(deferred_shaders::DeferredReflectionsShader());
    Shader* lambert = LoadSceneShader(deferred_shaders::LambertDeferredShader());
    ASSERT_NE(deferred, nullptr);
    ASSERT_NE(reflections, nullptr);
    ASSERT_NE(lambert, nullptr);
    m_Graphics->m_Deferred.m_Shader.SetInstanceID(deferred->GetInstanceID());
    m_Graphics->m_DeferredReflections.m_Shader.SetInstanceID(reflections->GetInstanceID());
    Camera* camera = MakeScene(lambert);

    const struct
    {
        int mode;
        std::vector<std::string> expected;
    } cases[] = {
        // The default reflection as one quad, then the composite quad into the light target.
        {1, {"event 5", "event 21", "ImmediateEnd", "event 22", "ImmediateEnd", "event 6"}},
        {0, {"event 5", "event 6"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_Graphics->m_DeferredReflections.m_Mode = c.mode;
        m_Device.ClearCalls();
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        const std::vector<std::string> calls = Calls({"event", "ImmediateEnd"});
        const auto from = std::find(calls.begin(), calls.end(), "event 5");
        const auto to = std::find(calls.begin(), calls.end(), "event 6");
        ASSERT_NE(from, calls.end());
        ASSERT_NE(to, calls.end());
        EXPECT_EQ(std::vector<std::string>(from, to + 1), c.expected);
    }
}

TEST_F(DeferredShadingRecorded, LegacyLightBufferWithoutLightsIsTheFakeBufferBlackForHDRWhiteOtherwise)
{
    Shader* lighting = LoadSceneShader(deferred_shaders::LegacyLightingShader());
    Shader* lambert = LoadSceneShader(deferred_shaders::LambertLegacyDeferredShader());
    ASSERT_NE(lighting, nullptr);
    ASSERT_NE(lambert, nullptr);
    m_Graphics->m_LegacyDeferred.m_Shader.SetInstanceID(lighting->GetInstanceID());
    Camera* camera = MakeScene(lambert, 2, false);
    ASSERT_EQ(camera->CalculateRenderingPath(), 2);
    for (const bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "HDR" : "LDR");
        camera->SetHDR(hdr);
        m_Device.ClearCalls();
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        const std::vector<std::string> calls = Calls({"event", "Clear"});
        const auto from = std::find(calls.begin(), calls.end(), "event 6");
        const auto to = std::find(calls.begin(), calls.end(), "event 7");
        ASSERT_NE(from, calls.end());
        ASSERT_NE(to, calls.end());
        const std::string clear = hdr ? "Clear 1 0 0 0 0 1 0" : "Clear 1 1 1 1 1 1 0";
        EXPECT_EQ(std::vector<std::string>(from, to + 1), (std::vector<std::string>{"event 6", clear, "event 7"}));
        // The objects' own final passes run between events 8 and 9.
        const std::vector<std::string> order = EventsAndDrawMarks(Calls({"event", "DrawBuffers"}));
        const auto final = std::find(order.begin(), order.end(), "event 8");
        ASSERT_NE(final, order.end());
        ASSERT_LT(final + 2, order.end());
        EXPECT_EQ(*(final + 1), "draw");
        EXPECT_EQ(*(final + 2), "event 9");
    }
}

TEST_F(DeferredShadingRecorded, LegacyLightingShaderOfOnePassIsRefusedAndLightsNothing)
{
    Shader* onePass = LoadSceneShader(scene_shaders::TransparentShader());
    Shader* lambert = LoadSceneShader(deferred_shaders::LambertLegacyDeferredShader());
    ASSERT_NE(onePass, nullptr);
    ASSERT_NE(lambert, nullptr);
    m_Graphics->m_LegacyDeferred.m_Shader.SetInstanceID(onePass->GetInstanceID());
    Camera* camera = MakeScene(lambert, 2);
    LogEntryCapture log;
    m_Device.ClearCalls();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    const std::vector<std::string> messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "This custom render path shader needs to have at least 2 passes."),
              messages.end())
        << ::testing::PrintToString(messages);
    EXPECT_EQ(m_Device.CountCalls("event 6"), 0u);
    EXPECT_EQ(m_Device.CountCalls("event 7"), 0u);
    // The normals pass and the final pass still draw the quad.
    EXPECT_EQ(m_Device.CountCalls("event 4"), 1u);
    EXPECT_EQ(m_Device.CountCalls("event 8"), 1u);
}

// Only OpenGL ES 3 and OpenGL core devices resolve the depth into a "Deferred Depth" texture; the
// others hand back the path's own depth source.
TEST_F(DeferredShadingRecorded, DepthIsResolvedOnlyOnRendererCodes11And17)
{
    Shader* lambert = UseDeferredShading();
    ASSERT_NE(lambert, nullptr);
    Camera* camera = MakeScene(lambert);
    camera->SetDepthTextureMode(1);
    const struct
    {
        GfxDeviceRenderer renderer;
        size_t resolves;
    } cases[] = {{kGfxRendererOpenGLES3x, 1}, {kGfxRendererOpenGLCore, 1}, {kGfxRendererOpenGLES20, 0},
                 {kGfxRendererMetal, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.renderer));
        m_Device.SetRendererCode(c.renderer);
        m_Device.ClearCalls();
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        ASSERT_EQ(m_Device.CountCalls("event 4"), 1u);
        EXPECT_EQ(m_Device.CountCalls("ResolveDepthIntoTexture"), c.resolves);
    }
    m_Device.SetRendererCode(kGfxRendererOpenGLES3x);
}

// Depth-normals are combined from the G-buffer with "Hidden/Internal-CombineDepthNormals": a
// cleared target and one full-screen draw; without the shader nothing is made and nothing fails.
TEST_F(DeferredShadingRecorded, DepthNormalsNeedTheCombineShader)
{
    Shader* lambert = UseDeferredShading();
    Shader* combine = LoadSceneShader(hidden_shaders::CombineDepthNormalsShader());
    ASSERT_NE(lambert, nullptr);
    ASSERT_NE(combine, nullptr);
    Object* savedMapper = GetGlobalManagerSlot(kScriptMapper);
    ScriptMapper* mapper = Produce<ScriptMapper>();
    m_Objects.push_back(mapper);
    SetGlobalManagerSlot(kScriptMapper, mapper);
    Camera* camera = MakeScene(lambert);
    camera->SetDepthTextureMode(2);
    for (const bool withShader : {false, true})
    {
        SCOPED_TRACE(withShader ? "with the shader" : "without the shader");
        if (withShader)
            mapper->AddShader(combine, "Hidden/Internal-CombineDepthNormals");
        ForgetDeferredShadingMaterial();
        m_Device.ClearCalls();
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        const std::vector<std::string> calls = Calls({"event", "Clear", "DrawBuffers", "ImmediateEnd"});
        const auto after = std::find(calls.begin(), calls.end(), "event 9");
        ASSERT_NE(after, calls.end());
        const std::vector<std::string> tail(after, calls.end());
        const size_t combineClears = size_t(std::count(tail.begin(), tail.end(), "Clear 1 0.5 0.5 1 1 1 0"));
        EXPECT_EQ(combineClears, withShader ? 1u : 0u) << ::testing::PrintToString(tail);
    }
    ForgetDeferredShadingMaterial();
    SetGlobalManagerSlot(kScriptMapper, savedMapper);
}

// The legacy path's depth after its normals pass: OpenGL ES 2 draws the objects again into a
// cleared "Deferred BasePassDepth" texture (no resolve); OpenGL ES 3 resolves the target's depth.
TEST_F(DeferredShadingRecorded, LegacyDepthIsDrawnOnOpenGLES2AndResolvedOnOpenGLES3)
{
    Shader* lighting = LoadSceneShader(deferred_shaders::LegacyLightingShader());
    Shader* lambert = LoadSceneShader(deferred_shaders::LambertLegacyDeferredShader());
    ASSERT_NE(lighting, nullptr);
    ASSERT_NE(lambert, nullptr);
    m_Graphics->m_LegacyDeferred.m_Shader.SetInstanceID(lighting->GetInstanceID());
    Camera* camera = MakeScene(lambert, 2);
    ASSERT_EQ(camera->CalculateRenderingPath(), 2);
    const struct
    {
        GfxDeviceRenderer renderer;
        std::vector<std::string> expected;
    } cases[] = {
        {kGfxRendererOpenGLES20, {"event 5", "Clear 7 0 0 0 0 1 0", "draw", "event 6"}},
        {kGfxRendererOpenGLES3x, {"event 5", "ResolveDepthIntoTexture", "event 6"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.renderer));
        m_Device.SetRendererCode(c.renderer);
        m_Device.ClearCalls();
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        std::vector<std::string> calls = Calls({"event", "Clear", "DrawBuffers", "ResolveDepthIntoTexture"});
        for (std::string& call : calls)
            if (call.rfind("DrawBuffers", 0) == 0)
                call = "draw";
        const auto from = std::find(calls.begin(), calls.end(), "event 5");
        const auto to = std::find(calls.begin(), calls.end(), "event 6");
        ASSERT_NE(from, calls.end());
        ASSERT_NE(to, calls.end());
        EXPECT_EQ(std::vector<std::string>(from, to + 1), c.expected);
    }
    m_Device.SetRendererCode(kGfxRendererOpenGLES3x);
}

namespace
{
// A probe as a probe component would offer it.
class DeferredRecordedProbeDouble : public ReflectionProbe
{
public:
    Vector3f GetPosition() const override { return position; }
    Quaternionf GetRotation() const override { return Quaternionf(); }
    Vector3f GetWorldScale() const override { return Vector3f(1, 1, 1); }
    const GameObject* GetGameObject() const override { return nullptr; }
    const char* GetName() const override { return "recorded probe"; }

    Vector3f position;
};
} // namespace

// Probe boxes blend over the default reflection, bigger boxes first: one spanning the whole depth
// range is a screen quad; one reaching the near plane draws its back faces (depth greater) tested
// against 0x80; one strictly between the planes is marked first (0xC0) and drawn against 0x90.
TEST_F(DeferredShadingRecorded, ReflectionProbeBoxesByReachOfTheClipPlanes)
{
    // "Cube.fbx" from the built-in resources, as the player has it.
    ASSERT_NE(MakeBuiltinMesh("Cube.fbx"), nullptr);
    // The mark pass draws with the default material.
    ProvideStandardShader();
    struct Restore
    {
        std::vector<DeferredRecordedProbeDouble*> probes;
        ~Restore()
        {
            for (DeferredRecordedProbeDouble* probe : probes)
            {
                if (ReflectionProbes* manager = GetReflectionProbes())
                    manager->RemoveProbe(*probe);
                delete probe;
            }
        }
    } restore;

    Shader* lambert = UseDeferredShading();
    Shader* reflections = LoadSceneShader(deferred_shaders::DeferredReflectionsShader());
    ASSERT_NE(lambert, nullptr);
    ASSERT_NE(reflections, nullptr);
    m_Graphics->m_DeferredReflections.m_Shader.SetInstanceID(reflections->GetInstanceID());
    Camera* camera = MakeScene(lambert);
    ASSERT_NE(GetReflectionProbes(), nullptr);
    // The camera at z -3 looks along +z with near 0.3 and far 1000.
    auto addProbe = [&](const Vector3f& position, float size) {
        restore.probes.push_back(new DeferredRecordedProbeDouble());
        DeferredRecordedProbeDouble& probe = *restore.probes.back();
        probe.position = position;
        probe.boxSize = Vector3f(size, size, size);
        GetReflectionProbes()->AddProbe(probe);
    };
    addProbe(Vector3f(0, 0, 5), 2.0f);      // between the planes
    addProbe(Vector3f(0, 0, 0), 3000.0f);   // around everything the camera sees
    addProbe(Vector3f(0, 0, -2), 4.0f);     // around the camera, short of the far plane

    m_Device.ClearCalls();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    std::vector<std::string> calls = Calls({"event 21", "event 22", "SetStencilState", "DrawBuffers", "ImmediateEnd",
                                            "SetDepthState 5"});
    for (std::string& call : calls)
        if (call.rfind("DrawBuffers", 0) == 0)
            call = "DrawBuffers";
    const auto from = std::find(calls.begin(), calls.end(), "event 21");
    const auto to = std::find(calls.begin(), calls.end(), "event 22");
    ASSERT_NE(from, calls.end());
    ASSERT_NE(to, calls.end());
    const std::vector<std::string> expected = {
        "event 21", "SetStencilState 0",
        "ImmediateEnd",                                            // the default reflection
        "ImmediateEnd",                                            // the box around everything
        "SetDepthState 5", "SetStencilState 128", "DrawBuffers",   // the box around the camera
        "SetStencilState 192", "DrawBuffers",                      // the mark of the box between
        "SetStencilState 144", "DrawBuffers",                      // and its draw
        "SetStencilState 0", "event 22"};
    EXPECT_EQ(std::vector<std::string>(from, to + 1), expected) << ::testing::PrintToString(std::vector<std::string>(from, to + 1));
}

// A point light's volume between the clip planes is marked (0xC0) with the default material and
// drawn against the mark (0x90); without a default material to mark with, it is drawn against the
// covered bit alone (0x80) rather than lighting nothing.
TEST_F(DeferredShadingRecorded, PointLightVolumeMarkAndItsFallback)
{
    ASSERT_NE(MakeBuiltinMesh("icosphere.fbx"), nullptr);
    ASSERT_NE(MakeBuiltinMesh("icosahedron.fbx"), nullptr);
    Shader* lambert = UseDeferredShading();
    ASSERT_NE(lambert, nullptr);
    Camera* camera = MakeScene(lambert, 3, false);
    // Between the camera (z -3) and the quad (z 2), well inside the depth range.
    MakeSceneLight(kLightPoint, Vector3f(0, 0, 1), Quaternionf(), ColorRGBAf(1, 1, 1, 1), 1.5f);
    for (const bool standard : {true, false})
    {
        SCOPED_TRACE(standard ? "default material" : "no default material");
        if (standard)
            ProvideStandardShader();
        else
        {
            Object::DeleteObjectNow(Material::GetDefaultMaterial());
            RestoreScriptMapper();
            m_Mapper = nullptr;
        }
        m_Device.ClearCalls();
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        std::vector<std::string> calls = Calls({"event 6", "event 7", "SetStencilState", "DrawBuffers", "ImmediateEnd"});
        for (std::string& call : calls)
            if (call.rfind("DrawBuffers", 0) == 0)
                call = "DrawBuffers";
        const auto from = std::find(calls.begin(), calls.end(), "event 6");
        const auto to = std::find(calls.begin(), calls.end(), "event 7");
        ASSERT_NE(from, calls.end());
        ASSERT_NE(to, calls.end());
        const std::vector<std::string> expected =
            standard ? std::vector<std::string>{"event 6", "SetStencilState 192", "DrawBuffers", "SetStencilState 144",
                                                "DrawBuffers", "SetStencilState 0", "event 7"}
                     : std::vector<std::string>{"event 6", "SetStencilState 192", "SetStencilState 128", "DrawBuffers",
                                                "SetStencilState 0", "event 7"};
        EXPECT_EQ(std::vector<std::string>(from, to + 1), expected)
            << ::testing::PrintToString(std::vector<std::string>(from, to + 1));
    }
    // The shaderless default material of the second render.
    Object::DeleteObjectNow(Material::GetDefaultMaterial());
}

// A quad whose shader has no deferred pass is left to the forward loop; after it is drawn it is
// added to the camera's depth-normals texture with one replacement draw into that texture (the
// deferred quad's normals came from the G-buffer).
TEST_F(DeferredShadingRecorded, ForwardLeftoversAreAddedToTheDepthNormalsTexture)
{
    Shader* lambert = UseDeferredShading();
    Shader* combine = LoadSceneShader(hidden_shaders::CombineDepthNormalsShader());
    Shader* normals = LoadSceneShader(hidden_shaders::DepthNormalsShader());
    Shader* forwardOnly = LoadSceneShader(scene_shaders::LambertShader());
    ASSERT_NE(lambert, nullptr);
    ASSERT_NE(combine, nullptr);
    ASSERT_NE(normals, nullptr);
    ASSERT_NE(forwardOnly, nullptr);
    Object* savedMapper = GetGlobalManagerSlot(kScriptMapper);
    ScriptMapper* mapper = Produce<ScriptMapper>();
    m_Objects.push_back(mapper);
    SetGlobalManagerSlot(kScriptMapper, mapper);
    mapper->AddShader(combine, "Hidden/Internal-CombineDepthNormals");
    mapper->AddShader(normals, "Hidden/Camera-DepthNormalTexture");
    Camera* camera = MakeScene(lambert);
    MakeMeshObject(MakeFacingQuad(1.0f, 1.0f), MakeColorMaterial(forwardOnly, ColorRGBAf(1, 1, 1, 1)),
                   Vector3f(0.5f, 0, 2.5f));
    camera->SetDepthTextureMode(2);

    RenderLoopServices& services = GetRenderLoopServices();
    const auto lateStep = services.renderObjectsIntoDepthTextures;
    ASSERT_NE(lateStep, nullptr);
    // The draws after the depth-normals texture is combined from the G-buffer.
    std::vector<size_t> drawsAfterCombine;
    for (const bool late : {false, true})
    {
        services.renderObjectsIntoDepthTextures = late ? lateStep : nullptr;
        ForgetDeferredShadingMaterial();
        m_Device.ClearCalls();
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        const std::vector<std::string> calls = Calls({"Clear", "DrawBuffers", "ImmediateEnd"});
        const auto combined = std::find(calls.begin(), calls.end(), "Clear 1 0.5 0.5 1 1 1 0");
        ASSERT_NE(combined, calls.end());
        drawsAfterCombine.push_back(
            size_t(std::count_if(combined, calls.end(),
                                 [](const std::string& call) { return call.rfind("DrawBuffers", 0) == 0; })));
    }
    services.renderObjectsIntoDepthTextures = lateStep;
    EXPECT_EQ(drawsAfterCombine[1], drawsAfterCombine[0] + 1);
    ForgetDeferredShadingMaterial();
    SetGlobalManagerSlot(kScriptMapper, savedMapper);
}
