// Camera frames through the whole render sequence (cull, forward loop, sky) on the OpenGL ES
// device over Mesa into a 64x64 render texture: an empty scene beside 1,000 and 10,000 mesh
// renderers sharing one mesh and one Lambert material, lit by one directional light. Prints the
// processor time per frame relative to the empty frame, the draw-call and set-pass counts, and
// how 10,000 renderers compare with 1,000 (target: at most 12x).
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Rendering/Loops/Skybox.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureServices.h"
#include "Runtime/Transform/Transform.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace
{
struct FrameScene
{
    GfxDeviceGLES* device = nullptr;
    Shader* lambert = nullptr;
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
    std::vector<GameObject*> renderers;
    std::vector<GameObject*> others;
    int drawCalls = 0;
    int setPassCalls = 0;
};
FrameScene g_Frame;

template <class T> T* ProduceObject()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

GameObject* MakePlacedObject(const Vector3f& position, const Quaternionf& rotation = Quaternionf())
{
    GameObject* gameObject = ProduceObject<GameObject>();
    Transform* transform = ProduceObject<Transform>();
    gameObject->AddComponentInternal(transform);
    transform->SetPositionAndRotation(position, rotation);
    return gameObject;
}

void DestroyPlacedObject(GameObject* gameObject)
{
    while (gameObject->GetComponentCount() > 0)
    {
        Component* component = &gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
        if (Behaviour* behaviour = dynamic_cast<Behaviour*>(component))
            behaviour->SetEnabled(false);
        auto& container = gameObject->GetComponentContainerInternal();
        container.erase(container.end() - 1);
        component->CleanupBeforeDestroy();
        Object::DeleteObjectNow(component);
    }
    Object::DeleteObjectNow(gameObject);
}

bool MakeFrameScene()
{
    FrameScene& s = g_Frame;
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
    InitBuiltinShaderParamNames();
    s.device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    if (s.device == nullptr)
        return false;
    SetGfxDevice(s.device);
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.getScreenWidth = [] { return 64; };
    loop.getScreenHeight = [] { return 64; };
    InstallRenderTextureServices();
    InstallCameraRenderHooks();
    InstallForwardRenderLoop();
    CreateRenderManager();
    if (GetPassRenderContext() == nullptr)
        InitPassRenderContext();

    s.lambert = LoadGlslPassShader(scene_shaders::LambertShader());
    if (s.lambert == nullptr || !s.lambert->IsSupported())
        return false;
    s.material = Material::CreateMaterial(s.lambert, 0);
    s.material->SetColor(ShaderPropertyID::GetID("_Color"), ColorRGBAf(0.7f, 0.6f, 0.5f, 1.0f));
    s.mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(s.mesh);
    s.mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
    const Vector3f corners[4] = {Vector3f(-0.05f, -0.05f, 0), Vector3f(0.05f, -0.05f, 0), Vector3f(0.05f, 0.05f, 0),
                                 Vector3f(-0.05f, 0.05f, 0)};
    const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    s.mesh->SetVertices(corners, 4);
    s.mesh->SetNormals(normals, 4);
    s.mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit);
    s.mesh->RecalculateBounds();

    s.target = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(s.target);
    s.target->Reset();
    s.target->SetWidth(64);
    s.target->SetHeight(64);
    s.target->SetColorFormat(kRTFormatARGB32);
    s.target->SetDepthFormat(kDepthFormat24);
    s.target->Create();

    GameObject* cameraObject = MakePlacedObject(Vector3f(0, 0, -10));
    s.camera = ProduceObject<Camera>();
    cameraObject->AddComponentInternal(s.camera);
    cameraObject->Activate();
    s.camera->SetTargetTexture(s.target->GetInstanceID());
    s.camera->SetClearFlags(Camera::kClearSolidColor);
    s.others.push_back(cameraObject);

    const float half = 50.0f * 3.14159265f / 360.0f;
    GameObject* lightObject = MakePlacedObject(Vector3f(0, 5, 0), Quaternionf(std::sin(half), 0, 0, std::cos(half)));
    Light* light = ProduceObject<Light>();
    light->Reset();
    light->GetWritableLightData().m_Type = kLightDirectional;
    lightObject->AddComponentInternal(light);
    lightObject->Activate();
    light->AwakeAfterLoad(0);
    s.others.push_back(lightObject);
    return true;
}

// Renderers on a grid in front of the camera, all of them in view.
void SetRendererCount(int count)
{
    FrameScene& s = g_Frame;
    while (int(s.renderers.size()) > count)
    {
        DestroyPlacedObject(s.renderers.back());
        s.renderers.pop_back();
    }
    const int side = 100;
    while (int(s.renderers.size()) < count)
    {
        const int i = int(s.renderers.size());
        const Vector3f position(float(i % side) * 0.1f - 5.0f, float((i / side) % side) * 0.1f - 5.0f,
                                1.0f + float(i / (side * side)));
        GameObject* gameObject = MakePlacedObject(position);
        MeshFilter* filter = ProduceObject<MeshFilter>();
        filter->SetSharedMesh(PPtr<Mesh>(s.mesh));
        gameObject->AddComponentInternal(filter);
        MeshRenderer* renderer = ProduceObject<MeshRenderer>();
        renderer->FullReset();
        gameObject->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(s.material), 0);
        gameObject->Activate();
        filter->AwakeAfterLoad(0);
        renderer->AwakeAfterLoad(0);
        s.renderers.push_back(gameObject);
    }
    Renderer::ProcessPendingRenderers(true);
}

void BM_CameraFrame(benchmark::State& state)
{
    if (g_Frame.device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    SetRendererCount(int(state.range(0)));
    for (auto _ : state)
    {
        g_Frame.camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        g_Frame.device->FinishRendering();
    }
    // The device's counters run on over frames: one more frame, untimed, gives the counts of one.
    const GfxDeviceStats::Counters before = g_Frame.device->GetFrameStats().GetCounters();
    g_Frame.camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    g_Frame.device->FinishRendering();
    const GfxDeviceStats::Counters& after = g_Frame.device->GetFrameStats().GetCounters();
    state.counters["draws"] = after.draw[GfxDeviceStats::kDrawCalls] - before.draw[GfxDeviceStats::kDrawCalls];
    state.counters["setpass"] = after.setPassCalls - before.setPassCalls;
}
// Nine repetitions of each size, interleaved with the others' (as every program's are): on a shared
// machine the cost of a frame drifts with the other work.
BENCHMARK(BM_CameraFrame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ready = MakeFrameScene();
    if (!ready)
        std::printf("no OpenGL ES context or scene shader: the frames are skipped\n");
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_CameraFrame/1000", "BM_CameraFrame/0", 60, "(1,000 renderers over an empty frame)"},
            {"BM_CameraFrame/10000", "BM_CameraFrame/0", 720, "(10,000 renderers over an empty frame)"},
            {"BM_CameraFrame/10000", "BM_CameraFrame/1000", 12},
        },
        {}, true);
    return ran ? 0 : 1;
}
