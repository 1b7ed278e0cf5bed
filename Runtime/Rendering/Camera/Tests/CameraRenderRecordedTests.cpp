// The camera render sequence, the forward loop and the sky on a recording device: what is called
// in which order, which device clear and which matrices result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Rendering/Camera/Renderable.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
int QuietCameraRecordedConsole(int, const char*, va_list)
{
    return 0;
}

// A renderable standing in for the halos: writes "halo" into the device's call list.
class RecordingHalo : public Renderable
{
public:
    explicit RecordingHalo(RecordingGfxDevice& device) : m_Device(device) {}
    void RenderRenderable(const CullResults&, PassRenderContext&) override { m_Device.GetCalls().push_back("halo"); }

private:
    RecordingGfxDevice& m_Device;
};

RecordingGfxDevice* s_EventDevice = nullptr;
void RecordCameraEvent(Camera&, int event)
{
    if (s_EventDevice != nullptr)
        s_EventDevice->GetCalls().push_back("event " + std::to_string(event));
}

class CameraRenderRecorded : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietCameraRecordedConsole);
        m_SavedCaps = GetGraphicsCaps();
        // The recording device stands in for an OpenGL ES 3 device: the scene's GLSL ES programs
        // are taken at that level.
        GetGraphicsCaps().apiLevel = 2;
        StartCameraScene(&m_Device);
        s_EventDevice = &m_Device;
        GetCameraRenderServices().commandBufferEvent = RecordCameraEvent;
        CameraNotificationCounts::preRender = CameraNotificationCounts::postRender = 0;
        CameraNotificationCounts::onPostRender = nullptr;
    }
    void TearDown() override
    {
        CameraNotificationCounts::onPostRender = nullptr;
        s_EventDevice = nullptr;
        StopCameraScene();
        GetGraphicsCaps() = m_SavedCaps;
        SetConsoleCallback(nullptr);
    }

    // The calls of the given kinds, in order.
    std::vector<std::string> CallsStartingWith(const std::vector<std::string>& prefixes)
    {
        std::vector<std::string> out;
        for (const std::string& call : m_Device.GetCalls())
            for (const std::string& prefix : prefixes)
                if (call.compare(0, prefix.size(), prefix) == 0)
                {
                    out.push_back(prefix == "event" ? call : prefix);
                    break;
                }
        return out;
    }

    RecordingGfxDevice m_Device;
};

std::vector<std::string> Without(std::vector<std::string> calls, const std::string& prefix)
{
    std::erase_if(calls, [&](const std::string& call) { return call.compare(0, prefix.size(), prefix) == 0; });
    return calls;
}
} // namespace

TEST_F(CameraRenderRecorded, EventsAdditiveLightsUnderScissorAndTheHaloAmongTransparentObjects)
{
    Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
    Shader* transparent = LoadSceneShader(scene_shaders::TransparentShader());
    Shader* sky = LoadSceneShader(scene_shaders::SkyboxShader());
    ASSERT_NE(lambert, nullptr);
    ASSERT_NE(transparent, nullptr);
    ASSERT_NE(sky, nullptr);
    m_Settings->m_SkyboxMaterial.SetInstanceID(MakeColorMaterial(sky, ColorRGBAf(1, 1, 1, 1))->GetInstanceID());
    Mesh* quad = MakeFacingQuad(1.0f, 1.0f);
    MakeMeshObject(quad, MakeColorMaterial(lambert, ColorRGBAf(0.5f, 0.5f, 0.5f, 1)), Vector3f(0, 0, 2));
    MakeMeshObject(quad, MakeColorMaterial(transparent, ColorRGBAf(1, 0, 0, 0.5f)), Vector3f(0, 0, 1));
    MakeSceneLight(kLightDirectional, Vector3f(0, 0, 0), SceneAxisAngle(Vector3f(1, 0, 0), 30.0f),
                   ColorRGBAf(1, 1, 1, 1));
    MakeSceneLight(kLightPoint, Vector3f(0.5f, 0, 1.5f), Quaternionf(), ColorRGBAf(1, 0, 0, 1), 3.0f);
    MakeSceneLight(kLightPoint, Vector3f(-0.5f, 0, 1.5f), Quaternionf(), ColorRGBAf(0, 1, 0, 1), 3.0f);
    RecordingHalo halo(m_Device);
    GetRenderManager()->AddRenderable(3000, &halo);
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->SetTargetTexture(MakeTarget(128, 96)->GetInstanceID());

    m_Device.ClearCalls();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    std::vector<std::string> order =
        CallsStartingWith({"event", "halo", "SetScissorRect", "DisableScissor", "DrawBuffers"});
    // From the opaque loop on (the camera's clear comes before it).
    order.erase(order.begin(), std::find(order.begin(), order.end(), "event 10"));
    // Opaque quad: base pass, then one additive pass per point light, each under its scissor,
    // which stays on from one additive draw to the next and goes off once they are done; the
    // sky's six faces; the halo before the transparent quad at its queue.
    const std::vector<std::string> expected = {
        "event 10",    "DrawBuffers", "SetScissorRect", "DrawBuffers", "SetScissorRect", "DrawBuffers",
        "DisableScissor", "event 11", "event 14",       "DrawBuffers", "DrawBuffers",    "DrawBuffers",
        "DrawBuffers", "DrawBuffers", "DrawBuffers",    "event 15",    "event 12",       "event 13",
        "event 16",    "halo",        "DrawBuffers",    "DisableScissor", "event 17",    "event 18",
        "event 19",    "event 20"};
    EXPECT_EQ(order, expected) << ::testing::PrintToString(order);

    // Nothing visible: every event still fires and the halo still draws, once, in the transparent part.
    camera->SetCullingMask(0);
    m_Device.ClearCalls();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    const std::vector<std::string> empty =
        Without(CallsStartingWith({"event", "halo", "DrawBuffers"}), "DrawBuffers");
    EXPECT_EQ(empty, (std::vector<std::string>{"event 10", "event 11", "event 14", "event 15", "event 12",
                                               "event 13", "event 16", "halo", "event 17", "event 18", "event 19",
                                               "event 20"}));
    GetRenderManager()->RemoveRenderable(&halo);
}

TEST_F(CameraRenderRecorded, ClearFlagsAndTheLinearClearColour)
{
    const struct
    {
        uint32_t clearFlags;
        uint32_t deviceBits;
    } table[] = {{1, 7}, {2, 7}, {3, 6}, {4, 0}, {9, 7}};
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, 0));
    camera->SetBackgroundColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.clearFlags);
        EXPECT_EQ(ClearFlagsToDeviceClearBits(row.clearFlags), row.deviceBits);
        camera->SetClearFlags(row.clearFlags);
        m_Device.ClearCalls();
        camera->Clear();
        EXPECT_EQ(m_Device.CountCalls("Clear 7 0.5 0.5 0.5 0.5 1 0") + m_Device.CountCalls("Clear 6 0.5 0.5 0.5 0.5 1 0"),
                  row.deviceBits == 0 ? 0u : 1u);
        // The clear stays inside the camera's rectangle and the scissor is off afterwards.
        EXPECT_EQ(m_Device.CountCalls("SetScissorRect 0 0 128 96"), row.deviceBits == 0 ? 0u : 1u);
        EXPECT_FALSE(m_Device.IsScissorEnabled());
    }
    camera->SetClearFlags(Camera::kClearSolidColor);
    m_Device.ClearCalls();
    camera->ClearNoSkybox();
    EXPECT_EQ(m_Device.CountCalls("Clear 1 0.5 0.5 0.5 0.5 1 0"), 1u);

    const ColorRGBAf linear = CameraClearColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), true);
    EXPECT_NEAR(linear.r, 0.214041, 1e-5);
    EXPECT_NEAR(linear.g, 0.214041, 1e-5);
    EXPECT_NEAR(linear.b, 0.214041, 1e-5);
    EXPECT_EQ(linear.a, 0.5f);
    const ColorRGBAf edges = CameraClearColor(ColorRGBAf(0.04f, 1.0f, 2.0f, 3.0f), true);
    EXPECT_NEAR(edges.r, 0.04 / 12.92, 1e-7);
    EXPECT_EQ(edges.g, 1.0f);
    EXPECT_NEAR(edges.b, std::pow(2.0, 2.2), 1e-4);
    EXPECT_EQ(edges.a, 3.0f);
    const ColorRGBAf gamma = CameraClearColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), false);
    EXPECT_EQ(gamma.r, 0.5f);
}

TEST_F(CameraRenderRecorded, PathAndHDRChoices)
{
    QualitySettings* quality =
        static_cast<QualitySettings*>(Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    quality->Reset();
    ASSERT_FALSE(quality->GetLevels().empty());
    Object* savedQuality = GetGlobalManagerSlot(kQualitySettings);
    SetGlobalManagerSlot(kQualitySettings, quality);
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDefaultHDR] = true;
    GetGraphicsCaps().hasRenderToTexture = true;
    // A device without the deferred paths, whatever device an earlier test left the caps of.
    GetGraphicsCaps().hasDeferredShading = GetGraphicsCaps().hasPrePassRenderLoop = false;
    GetGraphicsCaps().supportsRenderPath3 = GetGraphicsCaps().hasDeferredHDR = false;
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, 0));
    camera->SetHDR(true);
    const int hdrKeyword = GetShaderKeywordIndex("TOVRA_HDR_ON");
    PassRenderContext& context = *GetPassRenderContext();

    const struct
    {
        int path;
        bool orthographic;
        int antiAliasing;
        int effectivePath;
        bool hdr;
    } table[] = {
        {1, false, 0, 1, true},  {1, false, 2, 1, false}, {0, false, 0, 0, true},
        {3, true, 0, 1, true},   {3, false, 2, 1, false}, {2, false, 0, 1, true},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(testing::Message() << "path " << row.path << " ortho " << row.orthographic << " aa "
                                        << row.antiAliasing);
        camera->SetRenderingPath(row.path);
        camera->SetOrthographic(row.orthographic);
        const_cast<QualitySetting&>(quality->GetCurrent()).antiAliasing = row.antiAliasing;
        EXPECT_EQ(camera->CalculateRenderingPath(), row.effectivePath);
        EXPECT_EQ(camera->CalculateUsingHDR(), row.hdr);
        context.keywords.Enable(hdrKeyword);
        camera->SetupRender(context, camera->GetRenderingParams(), 0);
        EXPECT_EQ(context.keywords.IsEnabled(hdrKeyword), row.hdr);
    }
    camera->SetHDR(false);
    camera->SetRenderingPath(1);
    EXPECT_FALSE(camera->CalculateUsingHDR());
    context.keywords.Disable(hdrKeyword);
    SetGlobalManagerSlot(kQualitySettings, savedQuality);
    Object::DeleteObjectNow(quality);
}

TEST_F(CameraRenderRecorded, NotificationsReentryAndReplacementRenders)
{
    Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
    ASSERT_NE(lambert, nullptr);
    MakeMeshObject(MakeFacingQuad(1.0f, 1.0f), MakeColorMaterial(lambert, ColorRGBAf(1, 1, 1, 1)), Vector3f(0, 0, 2));
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->SetTargetTexture(MakeTarget(64, 64)->GetInstanceID());
    camera->SetClearFlags(Camera::kClearSolidColor);

    {
        // No managed runtime runs here: the managed camera callbacks are not even looked up.
        LogEntryCapture quiet;
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        EXPECT_EQ(quiet.messages(), std::vector<std::string>());
    }
    EXPECT_EQ(CameraNotificationCounts::preRender, 1);
    EXPECT_EQ(CameraNotificationCounts::postRender, 1);
    EXPECT_FALSE(camera->IsRendering());

    // Rendering the camera from its own "OnPostRender": a warning and no second render.
    LogEntryCapture log;
    int nested = 0;
    CameraNotificationCounts::onPostRender = [&](Camera& rendering) {
        if (nested++ == 0)
            rendering.StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    };
    m_Device.ClearCalls();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    CameraNotificationCounts::onPostRender = nullptr;
    EXPECT_EQ(CameraNotificationCounts::preRender, 2);
    EXPECT_EQ(CameraNotificationCounts::postRender, 2);
    // One indexed draw: the quad of the outer render.
    EXPECT_EQ(std::count_if(m_Device.GetCalls().begin(), m_Device.GetCalls().end(),
                            [](const std::string& call) { return call.compare(0, 13, "DrawBuffers 1") == 0; }),
              1);
    const std::vector<std::string> messages = log.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Attempting to render from a camera that is currently rendering. Create a copy of the "
                           "camera (Camera.CopyFrom) if you wish to do this.");

    // With a replacement shader neither notification is sent, and the frame's callbacks still run.
    int beforeRender = 0;
    static int* s_Count = nullptr;
    s_Count = &beforeRender;
    auto countBefore = [](Camera&) { ++*s_Count; };
    GetGlobalCallbacks().beforeCameraRender.Register(countBefore);
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, lambert, "");
    GetGlobalCallbacks().beforeCameraRender.Unregister(countBefore);
    EXPECT_EQ(CameraNotificationCounts::preRender, 2);
    EXPECT_EQ(CameraNotificationCounts::postRender, 2);
    EXPECT_EQ(beforeRender, 1);
}

TEST_F(CameraRenderRecorded, SkyProjectionGeometryAndSunBuiltins)
{
    Camera* camera = MakeSceneCamera(Vector3f(1, 2, 3));
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    const Matrix4x4f perspective = CalculateSkyboxProjection(*camera, camera->GetNear() * 0.01f);
    EXPECT_FLOAT_EQ(perspective.Get(2, 3), -0.0059999970f);
    EXPECT_FLOAT_EQ(perspective.Get(2, 2), -0.999999f);
    EXPECT_EQ(perspective.Get(3, 2), -1.0f);
    EXPECT_EQ(perspective.Get(3, 3), 0.0f);
    camera->SetOrthographic(true);
    const Matrix4x4f orthographic = CalculateSkyboxProjection(*camera, 0.003f);
    EXPECT_EQ(orthographic.Get(3, 3), 1.0f);
    EXPECT_EQ(orthographic.Get(0, 0), 1.0f);
    EXPECT_EQ(orthographic.Get(1, 1), 1.0f);
    EXPECT_EQ(orthographic.Get(3, 2), -1.0f);

    // The sphere: every vertex on the unit sphere, no degenerate triangle, finer near the horizon.
    const std::vector<Vector3f> sphere = BuildSkySphereVertices();
    ASSERT_EQ(sphere.size() % 3, 0u);
    ASSERT_GT(sphere.size(), 512u * 3u);
    double horizonArea = 0.0, capArea = 0.0;
    size_t horizonCount = 0, capCount = 0;
    for (size_t i = 0; i < sphere.size(); i += 3)
    {
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(Magnitude(sphere[i + k]), 1.0f, 1e-5f);
        const float area = Magnitude(Cross(sphere[i + 1] - sphere[i], sphere[i + 2] - sphere[i])) * 0.5f;
        EXPECT_GT(area, 1e-6f);
        const float top = std::max({std::fabs(sphere[i].y), std::fabs(sphere[i + 1].y), std::fabs(sphere[i + 2].y)});
        (top <= 0.5f ? horizonArea : capArea) += area;
        ++(top <= 0.5f ? horizonCount : capCount);
    }
    EXPECT_LT(horizonArea / double(horizonCount), capArea / double(capCount));

    // Sun built-ins: none, a sun, a sun while a reflection-probe face renders.
    auto vector = [&](const char* name) {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index));
        const BuiltinVector& v = m_Device.GetBuiltinParamValues().GetVector(index);
        return std::vector<float>{v.x, v.y, v.z, v.w};
    };
    SetupSkyboxLighting(m_Device);
    EXPECT_EQ(vector("_WorldSpaceLightPos0"), (std::vector<float>{0, 0, -1, 0}));
    EXPECT_EQ(vector("_LightColor0"), (std::vector<float>{0, 0, 0, 0}));

    const Quaternionf turned = SceneAxisAngle(Vector3f(0, 1, 0), 90.0f);
    Light* sun = MakeSceneLight(kLightDirectional, Vector3f(0, 0, 0), turned, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    m_Settings->m_Sun = PPtr<Light>(sun);
    SetupSkyboxLighting(m_Device);
    const Vector3f away = RotateVectorByQuat(turned, Vector3f(0, 0, -1));
    const std::vector<float> position = vector("_WorldSpaceLightPos0");
    EXPECT_NEAR(position[0], away.x, 1e-5f);
    EXPECT_NEAR(position[1], away.y, 1e-5f);
    EXPECT_NEAR(position[2], away.z, 1e-5f);
    EXPECT_EQ(position[3], 0.0f);
    const ColorRGBAf linear = sun->GetLightData().m_LinearColor;
    EXPECT_EQ(vector("_LightColor0"), (std::vector<float>{linear.r, linear.g, linear.b, linear.a}));
    EXPECT_GT(linear.r, 0.2f);
    ReflectionProbeRenderCount() = 1;
    SetupSkyboxLighting(m_Device);
    ReflectionProbeRenderCount() = 0;
    EXPECT_EQ(vector("_LightColor0"), (std::vector<float>{0, 0, 0, 0}));
    m_Settings->m_Sun = PPtr<Light>();
}

TEST_F(CameraRenderRecorded, SixPassSkyDrawsOneFacePerPassAndOtherSkiesTheSphere)
{
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, 0));
    Material* faces = MakeColorMaterial(LoadSceneShader(scene_shaders::SkyboxShader()), ColorRGBAf(1, 1, 1, 1));
    Material* flat = MakeColorMaterial(LoadSceneShader(scene_shaders::SkyboxShader(1)), ColorRGBAf(1, 1, 1, 1));
    m_Device.ClearCalls();
    DrawSkybox(faces, *camera);
    std::vector<std::string> draws;
    for (const std::string& call : m_Device.GetCalls())
        if (call.compare(0, 11, "DrawBuffers") == 0)
            draws.push_back(call);
    ASSERT_EQ(draws.size(), 6u);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(draws[size_t(face)], "DrawBuffers 0 1 13 [0 0 0 " + std::to_string(face * 6) + " 6]");

    m_Device.ClearCalls();
    DrawSkybox(flat, *camera);
    const size_t sphereVertices = BuildSkySphereVertices().size();
    EXPECT_EQ(m_Device.CountCalls("DrawBuffers 0 1 13 [0 0 0 0 " + std::to_string(sphereVertices) + "]"), 1u);
    // The device's matrices come back after the sky.
    EXPECT_EQ(m_Device.GetWorldMatrix().Get(0, 0), 1.0f);

    // The buffers are made again after a release.
    ReleaseSkyBuffers();
    const size_t live = m_Device.GetLiveBufferCount();
    DrawSkybox(faces, *camera);
    EXPECT_EQ(m_Device.GetLiveBufferCount(), live + 1);
    DrawSkybox(nullptr, *camera);

    // The engine's clean-up releases both shared buffers while the device still exists.
    DrawSkybox(flat, *camera);
    void (*release)() = GetEngineLifecycleServices().releaseSharedDeviceBuffers;
    ASSERT_NE(release, nullptr);
    const size_t withSky = m_Device.GetLiveBufferCount();
    release();
    EXPECT_EQ(m_Device.GetLiveBufferCount(), withSky - 2);
}
