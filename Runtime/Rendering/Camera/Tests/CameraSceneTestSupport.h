#pragma once
// A lit scene rendered by real cameras: game objects with transforms, mesh renderers on quads,
// lights, render settings with a flat ambient, materials on the scene shaders, render textures
// as camera targets. Everything made here goes after the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Rendering/Loops/Skybox.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureServices.h"
#include "Runtime/Transform/Transform.h"
#include "tools/serialized_file_writer/SceneShaders.h"

// "OnPreRender" and "OnPostRender" as the camera's game object receives them (the test program's
// environment registers the handlers); a post-render action stands in for a script.
struct CameraNotificationCounts
{
    static inline int preRender = 0;
    static inline int postRender = 0;
    static inline std::function<void(Camera&)> onPostRender;
};
inline void CountCameraPreRender(Object*, int, MessageData&)
{
    ++CameraNotificationCounts::preRender;
}
inline void CountCameraPostRender(Object* receiver, int, MessageData&)
{
    ++CameraNotificationCounts::postRender;
    if (CameraNotificationCounts::onPostRender)
        CameraNotificationCounts::onPostRender(*static_cast<Camera*>(receiver));
}

// The engine as camera scenes need it (a test program's environment): classes registered and
// initialised, the camera's notification handlers, global manager slots, built-in parameter names.
inline void StartCameraSceneEngine()
{
    RunInitCallbacks();
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    RegisterMessageHandler(Camera::kClassID, kPreRender, &CountCameraPreRender, 0);
    RegisterMessageHandler(Camera::kClassID, kPostRender, &CountCameraPostRender, 0);
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
    InitBuiltinShaderParamNames();
}
inline void StopCameraSceneEngine()
{
    CleanupAllClasses();
    RunCleanupCallbacks();
}

// Device abilities a render-texture scene claims beyond render textures of every format.
enum RenderTextureSceneCaps : unsigned
{
    kSceneCapsRenderTextures = 0,
    kSceneCapsDepthTextures = 1u << 0,
    kSceneCapsCubemaps = 1u << 1,
    // Shadow-map, depth and mip-mapped render textures, and half-float filtering (which shadow maps
    // need to keep the filter they are given).
    kSceneCapsShadowMaps = 1u << 2,
};

class CameraSceneFixture
{
public:
    // `device` may be a recording device or the OpenGL ES one.
    void StartCameraScene(GfxDevice* device)
    {
        SetGfxDevice(device);
        PlayerLoopServices& loop = GetPlayerLoopServices();
        loop.getScreenWidth = [] { return 128; };
        loop.getScreenHeight = [] { return 96; };
        InstallRenderTextureServices();
        InstallCameraRenderHooks();
        InstallForwardRenderLoop();
        CreateRenderManager();
        if (GetPassRenderContext() == nullptr)
        {
            InitPassRenderContext();
            m_OwnsContext = true;
        }
        Renderer::ProcessPendingRenderers(true);
        m_Settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->m_AmbientMode = 3;
        m_Settings->m_AmbientSkyColor = ColorRGBAf(0.15f, 0.12f, 0.1f, 1.0f);
        m_Settings->m_AmbientIntensity = 1.0f;
        m_Settings->m_SkyboxMaterial.SetInstanceID(0);
        SetGlobalManagerSlot(kRenderSettings, m_Settings);
    }

    void StopCameraScene()
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroySceneObject(*it);
        m_GameObjects.clear();
        Renderer::ProcessPendingRenderers(true);
        RenderTexture::SetActive(nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            Object::DeleteObjectNow(*it);
        m_Objects.clear();
        ReleaseSkyBuffers();
        SetGlobalManagerSlot(kRenderSettings, nullptr);
        if (m_Settings != nullptr)
            Object::DeleteObjectNow(m_Settings);
        m_Settings = nullptr;
        DestroyRenderManager();
        GetCameraRenderServices() = CameraRenderServices();
        if (m_OwnsContext)
            CleanupPassRenderContext();
        m_OwnsContext = false;
        PlayerLoopServices& loop = GetPlayerLoopServices();
        loop.getScreenWidth = nullptr;
        loop.getScreenHeight = nullptr;
        SetGfxDevice(nullptr);
    }

    // A camera scene drawing into pooled render textures. With `claimCaps` the device (a recording
    // one) stands in for an OpenGL ES 3 device with render textures of every format, 4096 texels
    // wide and non-power-of-two, plus the `extraCaps`; the real device keeps its own. The pool is
    // made here unless one exists, and goes before the device.
    void StartRenderTextureScene(GfxDevice* device, bool claimCaps, unsigned extraCaps = kSceneCapsRenderTextures)
    {
        m_SavedCaps = GetGraphicsCaps();
        m_CapsSaved = true;
        if (claimCaps)
        {
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.apiLevel = 2;
            caps.hasRenderToTexture = true;
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            caps.maxRenderTextureSize = 4096;
            caps.npotRenderTextureSupport = 2;
            if ((extraCaps & kSceneCapsDepthTextures) != 0)
                caps.hasDepthRenderTexture = true;
            if ((extraCaps & kSceneCapsCubemaps) != 0)
            {
                caps.hasRenderToCubemap = true;
                caps.maxCubemapSize = 4096;
            }
            if ((extraCaps & kSceneCapsShadowMaps) != 0)
            {
                caps.hasShadowMapRenderTexture = caps.hasDepthRenderTexture = true;
                caps.hasMipMappedRenderTexture = caps.hasHalfFloatFilter = true;
            }
        }
        StartCameraScene(device);
        m_OwnsPool = GetRenderBufferManager() == nullptr;
        if (m_OwnsPool)
            InitializeRenderBufferManager();
    }
    void StopRenderTextureScene()
    {
        RenderTexture::SetActive(nullptr);
        if (m_OwnsPool)
            CleanupRenderBufferManager();
        m_OwnsPool = false;
        StopCameraScene();
        if (m_CapsSaved)
            GetGraphicsCaps() = m_SavedCaps;
        m_CapsSaved = false;
    }

    static void DestroySceneObject(GameObject* gameObject)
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

    template <class T> static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    GameObject* MakeObject(const Vector3f& position, const Quaternionf& rotation = Quaternionf())
    {
        GameObject* gameObject = Produce<GameObject>();
        Transform* transform = Produce<Transform>();
        gameObject->AddComponentInternal(transform);
        transform->SetPositionAndRotation(position, rotation);
        m_GameObjects.push_back(gameObject);
        return gameObject;
    }

    Shader* LoadSceneShader(const ShaderAssetSource& source)
    {
        Shader* shader = LoadGlslPassShader(source);
        if (shader != nullptr)
            m_Objects.push_back(shader);
        return shader;
    }

    // A script mapper of the scene's own in the global slot, where hidden shaders are found by name;
    // RestoreScriptMapper puts back the one it replaced.
    void InstallSceneScriptMapper()
    {
        m_SavedMapper = GetGlobalManagerSlot(kScriptMapper);
        m_Mapper = Produce<ScriptMapper>();
        m_Objects.push_back(m_Mapper);
        SetGlobalManagerSlot(kScriptMapper, m_Mapper);
    }
    void RestoreScriptMapper() { SetGlobalManagerSlot(kScriptMapper, m_SavedMapper); }

    // Loads a shader into the scene's mapper under `name`; null (and a failure) if it does not load.
    Shader* AddHidden(const ShaderAssetSource& source, const char* name)
    {
        Shader* shader = LoadSceneShader(source);
        EXPECT_NE(shader, nullptr) << name;
        if (shader != nullptr)
            m_Mapper->AddShader(shader, name);
        return shader;
    }

    Material* MakeColorMaterial(Shader* shader, const ColorRGBAf& color)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(ShaderPropertyID::GetID("_Color"), color);
        m_Objects.push_back(material);
        return material;
    }

    // A triangle list of positions and normals, 16-bit indices.
    Mesh* MakeLitMesh(const Vector3f* positions, const Vector3f* normals, int vertexCount, const uint16_t* indices,
                      int indexCount)
    {
        Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(mesh);
        mesh->ResizeVertices(vertexCount, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
        mesh->SetVertices(positions, vertexCount);
        mesh->SetNormals(normals, vertexCount);
        mesh->SetIndices(indices, indexCount, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit);
        mesh->RecalculateBounds();
        m_Objects.push_back(mesh);
        return mesh;
    }

    // A two-triangle quad with one normal, wound in the order of its corners.
    Mesh* MakeQuadMesh(const Vector3f (&corners)[4], const Vector3f& normal)
    {
        const Vector3f normals[4] = {normal, normal, normal, normal};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        return MakeLitMesh(corners, normals, 4, indices, 6);
    }

    // A square of the given half size across `direction` (a unit axis), `distance` along it from the
    // object's origin and facing back towards it.
    Mesh* MakeSquareAcross(const Vector3f& direction, float distance, float half)
    {
        const Vector3f u = std::fabs(direction.y) > 0.5f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        const Vector3f v = Cross(direction, u);
        const Vector3f middle = direction * distance;
        const Vector3f corners[4] = {middle - u * half - v * half, middle + u * half - v * half,
                                     middle + u * half + v * half, middle - u * half + v * half};
        return MakeQuadMesh(corners, -direction);
    }

    // A quad of the size in the object's x-y plane facing -z (towards a camera looking along +z):
    // clockwise seen from there, the winding of a front face.
    Mesh* MakeFacingQuad(float width, float height)
    {
        const float w = width * 0.5f, h = height * 0.5f;
        const Vector3f corners[4] = {Vector3f(-w, -h, 0), Vector3f(-w, h, 0), Vector3f(w, h, 0), Vector3f(w, -h, 0)};
        return MakeQuadMesh(corners, Vector3f(0, 0, -1));
    }

    MeshRenderer* MakeMeshObject(Mesh* mesh, Material* material, const Vector3f& position,
                                 const Quaternionf& rotation = Quaternionf(), int layer = 0)
    {
        GameObject* gameObject = MakeObject(position, rotation);
        gameObject->SetLayer(uint32_t(layer));
        MeshFilter* filter = Produce<MeshFilter>();
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
        gameObject->AddComponentInternal(filter);
        MeshRenderer* renderer = Produce<MeshRenderer>();
        renderer->FullReset();
        gameObject->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        gameObject->Activate();
        filter->AwakeAfterLoad(0);
        renderer->AwakeAfterLoad(0);
        return renderer;
    }

    Light* MakeSceneLight(int type, const Vector3f& position, const Quaternionf& rotation, const ColorRGBAf& color,
                          float range = 10.0f)
    {
        GameObject* gameObject = MakeObject(position, rotation);
        Light* light = Produce<Light>();
        light->Reset();
        light->GetWritableLightData().m_Type = type;
        light->GetWritableLightData().m_Range = range;
        gameObject->AddComponentInternal(light);
        gameObject->Activate();
        light->AwakeAfterLoad(0);
        light->SetColor(color);
        light->SetIntensity(1.0f);
        return light;
    }

    Camera* MakeSceneCamera(const Vector3f& position, const Quaternionf& rotation = Quaternionf())
    {
        GameObject* gameObject = MakeObject(position, rotation);
        Camera* camera = Produce<Camera>();
        gameObject->AddComponentInternal(camera);
        gameObject->Activate();
        return camera;
    }

    RenderTexture* MakeTarget(int width, int height)
    {
        RenderTexture* texture = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        texture->Reset();
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetColorFormat(kRTFormatARGB32);
        texture->SetDepthFormat(kDepthFormat24);
        texture->Create();
        m_Objects.push_back(texture);
        return texture;
    }

    RenderSettings* m_Settings = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Object* m_SavedMapper = nullptr;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
    bool m_OwnsContext = false;
    bool m_OwnsPool = false;
    bool m_CapsSaved = false;
    GraphicsCaps m_SavedCaps;
};

// Rotation by `degrees` about a unit axis.
inline Quaternionf SceneAxisAngle(const Vector3f& axis, float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}
