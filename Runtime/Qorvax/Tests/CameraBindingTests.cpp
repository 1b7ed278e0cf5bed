// The Camera, Light, CullingGroup and Gizmos classes scripts use, through their internal calls to
// the engine's cameras, render manager, lights, culling groups and physics slots.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/CullingGroup.h"
#include "Managed/TovraEngine/GUIElements.h"
#include "Managed/TovraEngine/Gizmos.h"
#include "Managed/TovraEngine/SendMouseEvents.h"
#include "Managed/TovraEngine/Light.h"
#include "Managed/TovraEngine/QualitySettings.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Player/MouseEventDispatch.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Effects/GUILayer.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Shadows/CullingGroup.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"
#include "Runtime/Transform/Transform.h"

using namespace bridge_tests;
namespace te = TovraEngine;

namespace
{
constexpr uint16_t kCameraTestMainTag = 5;
constexpr int kCameraTestTargetID = 4242;

ScriptingObjectPtr AsCameraTestObject(qorvax::Object* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

template <class T> T* CameraTestManaged(Object* object)
{
    return reinterpret_cast<T*>(GetOrCreateScriptingWrapper(object));
}

std::string RaisedCameraError(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName() + ": " +
               static_cast<qorvax::Exception*>(e.Get())->GetMessage();
    }
    return {};
}

// The 3D physics' ray query as the picking raycast sees it: records each cast and answers the
// hit it is given.
class RecordingRaycast : public IRaycast
{
public:
    int BatchedRaycast(const dynamic_array<RaycastSegment>&, dynamic_array<BatchedRaycastHit>&, uint32_t,
                       bool, int, int, bool) const override
    {
        return 0;
    }
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, int trigger,
                 RaycastHit&) const override
    {
        casts.push_back({ray, maxDistance, layerMask, trigger});
        return hitObject != nullptr;
    }
    void RaycastAll(const Ray&, float, uint32_t, int, dynamic_array<RaycastHit>&) const override {}
    Tovra::GameObject* GetHitGameObject(const RaycastHit&) const override { return hitObject; }

    struct Cast
    {
        Ray ray;
        float distance;
        uint32_t mask;
        int trigger;
    };
    mutable std::vector<Cast> casts;
    Tovra::GameObject* hitObject = nullptr;
};

class RecordingPhysics2D : public IPhysics2D
{
public:
    void FixedUpdate() override {}
    void Interpolate() override {}
    bool Raycast(const Ray& ray, float distance, uint32_t layerMask, RaycastHit2D&) const override
    {
        casts.push_back({ray, distance, layerMask, 0});
        return hitObject != nullptr;
    }
    Tovra::GameObject* GetRaycastHitGameObject(const RaycastHit2D&) const override { return hitObject; }

    mutable std::vector<RecordingRaycast::Cast> casts;
    Tovra::GameObject* hitObject = nullptr;
};

// Loads one object for one instance identifier, as the file it came from would.
class OneObjectPersistentManager : public PersistentManagerInterface
{
public:
    Object* LoadObject(int instanceID) override
    {
        ++loads;
        return instanceID == storedID ? stored : nullptr;
    }
    int storedID = 0;
    Object* stored = nullptr;
    int loads = 0;
};

// What the camera callbacks were handed, in order.
std::vector<std::string>& CameraCallbackCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class CameraCallbackListener : public qorvax::Object
{
public:
    static void First(te::Camera* camera)
    {
        CameraCallbackCalls().push_back("first " + std::to_string(camera->instanceID));
    }
    static void Second(te::Camera* camera)
    {
        CameraCallbackCalls().push_back("second " + std::to_string(camera->instanceID));
    }
    static void Throw(te::Camera*)
    {
        CameraCallbackCalls().push_back("throw");
        qorvax::RaiseInvalidOperation("callback failed");
    }

    QORVAX_CLASS(CameraCallbackListener, qorvax::Object, "ManagedTests.dll", "ManagedTests",
                 "CameraCallbackListener")
    {
        c.Method("First", &CameraCallbackListener::First);
        c.Method("Second", &CameraCallbackListener::Second);
        c.Method("Throw", &CameraCallbackListener::Throw);
    }
};

te::CameraCallback* CameraCallbackFor(const char* method)
{
    return static_cast<te::CameraCallback*>(
        qorvax::DelegateCreate(qorvax::ClassOf<te::CameraCallback>(), nullptr,
                               qorvax::ClassOf<CameraCallbackListener>()->GetMethod(method)));
}

te::CameraCallback* CombinedCameraCallbacks(std::initializer_list<const char*> methods)
{
    qorvax::MulticastDelegate* combined = nullptr;
    for (const char* method : methods)
        combined = qorvax::DelegateCombine(combined, CameraCallbackFor(method));
    return static_cast<te::CameraCallback*>(combined);
}

class CameraBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        // The bridge's engine leaves classes uninitialised; game objects need their active lists.
        Tovra::GameObject::InitializeClass();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
        PlayerLoopServices& services = GetPlayerLoopServices();
        m_SavedWidth = services.getScreenWidth;
        m_SavedHeight = services.getScreenHeight;
        services.getScreenWidth = [] { return 400; };
        services.getScreenHeight = [] { return 200; };
        m_SavedTextures = GetCameraTargetTextureServices();
        GetCameraTargetTextureServices().isRenderTexture = [](int id) { return id == kCameraTestTargetID; };
        SetGfxDevice(&m_Device);
        CreateRenderManager();
    }
    void TearDown() override
    {
        for (Tovra::GameObject* gameObject : m_GameObjects)
            Destroy(gameObject);
        DestroyRenderManager();
        SetGfxDevice(nullptr);
        GetCameraTargetTextureServices() = m_SavedTextures;
        PlayerLoopServices& services = GetPlayerLoopServices();
        services.getScreenWidth = m_SavedWidth;
        services.getScreenHeight = m_SavedHeight;
        SetPhysicsKitRaycast(nullptr);
        SetPhysics2DManager(nullptr);
        te::Camera::s_OnPreCull = te::Camera::s_OnPreRender = te::Camera::s_OnPostRender = nullptr;
        m_Manager.reset();
    }

    static void DestroyComponent(Tovra::GameObject& gameObject, int index, bool leaveManager)
    {
        Component* component = &gameObject.GetComponentAtIndex(index);
        if (auto* behaviour = dynamic_cast<Behaviour*>(component); behaviour != nullptr && leaveManager)
            behaviour->SetEnabled(false);
        gameObject.GetComponentContainerInternal().erase(gameObject.GetComponentContainerInternal().begin() +
                                                         index);
        if (leaveManager) component->CleanupBeforeDestroy();
        Object::DeleteObjectNow(component);
    }
    static void Destroy(Tovra::GameObject* gameObject)
    {
        while (gameObject->GetComponentCount() > 0)
            DestroyComponent(*gameObject, 0, true);
        Object::DeleteObjectNow(gameObject);
    }

    Tovra::GameObject* MakeObject(uint16_t tag = 0)
    {
        auto* gameObject =
            static_cast<Tovra::GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(static_cast<Transform*>(
            Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        if (tag != 0) gameObject->SetTag(tag);
        m_GameObjects.push_back(gameObject);
        return gameObject;
    }
    Camera* MakeCamera(uint16_t tag = 0, bool enabled = true, bool offscreen = false, float depth = 0)
    {
        Tovra::GameObject* gameObject = MakeObject(tag);
        auto* camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->SetDepth(depth);
        if (offscreen) camera->SetTargetTexture(kCameraTestTargetID);
        camera->SetEnabled(enabled);
        gameObject->AddComponentInternal(camera);
        gameObject->Activate();
        return camera;
    }

    std::unique_ptr<ReadyManager> m_Manager;
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    CameraTargetTextureServices m_SavedTextures;
    int (*m_SavedWidth)() = nullptr;
    int (*m_SavedHeight)() = nullptr;
    std::vector<Tovra::GameObject*> m_GameObjects;
};
} // namespace

TEST_F(CameraBindings, MainIsTheFirstEnabledCameraInTheTaggedList)
{
    EXPECT_EQ(te::Camera::get_main(), nullptr);
    Camera* disabled = MakeCamera(kCameraTestMainTag, false);
    EXPECT_EQ(te::Camera::get_main(), nullptr) << "only a disabled camera bears the tag";
    MakeCamera(0); // untagged
    Camera* first = MakeCamera(kCameraTestMainTag);
    Camera* second = MakeCamera(kCameraTestMainTag);
    ASSERT_NE(first, second);
    te::Camera* found = te::Camera::get_main();
    ASSERT_NE(found, nullptr);
    const Object* native = ScriptingObjectGetCachedPtr(AsCameraTestObject(found));
    EXPECT_TRUE(native == first || native == second);
    EXPECT_NE(native, disabled);
    EXPECT_EQ(native, FindMainCamera()) << "the first enabled one in the tagged-object list";
}

TEST_F(CameraBindings, GetAllCamerasFillsOnScreenThenOffScreenAndNullsTheRest)
{
    Camera* late = MakeCamera(0, true, false, 2);
    Camera* early = MakeCamera(0, true, false, 1);
    Camera* offscreen = MakeCamera(0, true, true);
    ASSERT_EQ(te::Camera::get_allCamerasCount(), 3);

    auto* cameras = qorvax::NewArray<te::Camera*>(5);
    (*cameras)[3] = CameraTestManaged<te::Camera>(late);
    (*cameras)[4] = CameraTestManaged<te::Camera>(late);
    EXPECT_EQ(te::Camera::GetAllCameras(cameras), 3);
    const Object* expected[5] = {early, late, offscreen, nullptr, nullptr};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((*cameras)[i] ? ScriptingObjectGetCachedPtr(AsCameraTestObject((*cameras)[i])) : nullptr,
                  expected[i])
            << i;

    EXPECT_EQ(
        RaisedCameraError([] { te::Camera::GetAllCameras(qorvax::NewArray<te::Camera*>(2)); }),
        "System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of "
        "cameras. Use Camera.allCamerasCount to get the needed size.");
    EXPECT_EQ(RaisedCameraError([] { te::Camera::GetAllCameras(nullptr); }),
              "System.NullReferenceException: (null)");

    // A camera that went without leaving the render manager leaves its slot null.
    Tovra::GameObject& holder = early->GetGameObject();
    for (int i = 0; i < holder.GetComponentCount(); ++i)
        if (&holder.GetComponentAtIndex(i) == early) DestroyComponent(holder, i, false);
    auto* again = qorvax::NewArray<te::Camera*>(3);
    EXPECT_EQ(te::Camera::GetAllCameras(again), 3);
    EXPECT_EQ((*again)[0], nullptr);
    EXPECT_NE((*again)[1], nullptr);
}

TEST_F(CameraBindings, PPtrToCameraResolvesLiveThenLoadsFromItsFile)
{
    Camera* live = MakeCamera();
    OneObjectPersistentManager persistent;
    PersistentManagerInterface* saved = GetPersistentManagerInterface();
    SetPersistentManagerInterface(&persistent);
    EXPECT_EQ(PPtrToCamera(0), nullptr);
    EXPECT_EQ(PPtrToCamera(live->GetInstanceID()), live);
    EXPECT_EQ(persistent.loads, 0) << "a live camera comes from the instance-ID map";

    auto* unloaded =
        static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    persistent.storedID = 90001;
    persistent.stored = unloaded;
    EXPECT_EQ(PPtrToCamera(90001), unloaded);
    EXPECT_EQ(PPtrToCamera(90002), nullptr);
    EXPECT_EQ(persistent.loads, 2);
    SetPersistentManagerInterface(saved);
    Object::DeleteObjectNow(unloaded);
}

// The mask is the camera's culling AND event masks without layer 2, whatever the script passes;
// a zero distance or direction answers null without a cast.
TEST_F(CameraBindings, PickingRaycastsFilterWithTheCamerasMasks)
{
    RecordingRaycast raycast;
    RecordingPhysics2D physics2D;
    Camera* camera = MakeCamera();
    camera->SetCullingMask(0x0000FF0Fu);
    camera->SetEventMask(0x00F0F0F6u);
    te::Camera* managed = CameraTestManaged<te::Camera>(camera);
    const te::Ray ray{{1, 2, 3}, {0, 0, 4}};

    EXPECT_EQ(managed->RaycastTry(ray, 10, -1), nullptr) << "no physics raycast installed";
    SetPhysicsKitRaycast(&raycast);
    SetPhysics2DManager(&physics2D);
    struct Case
    {
        const char* what;
        te::Ray ray;
        float distance;
        bool casts;
    };
    for (const Case& c :
         {Case{"distance 0", ray, 0.0f, false}, Case{"distance below epsilon", ray, 1e-7f, false},
          Case{"zero direction", {{1, 2, 3}, {0, 0, 0}}, 10.0f, false},
          Case{"direction 1e-5 long", {{1, 2, 3}, {0, 1e-5f, 0}}, 10.0f, false},
          Case{"a ray", ray, 10.0f, true}})
    {
        raycast.casts.clear();
        physics2D.casts.clear();
        EXPECT_EQ(managed->RaycastTry(c.ray, c.distance, 0), nullptr) << c.what;
        EXPECT_EQ(managed->RaycastTry2D(c.ray, c.distance, 0), nullptr) << c.what;
        EXPECT_EQ(raycast.casts.size(), c.casts ? 1u : 0u) << c.what;
        EXPECT_EQ(physics2D.casts.size(), c.casts ? 1u : 0u) << c.what;
    }
    for (int scriptMask : {0, -1, 4, 0x7FFFFFFF})
    {
        raycast.casts.clear();
        physics2D.casts.clear();
        managed->RaycastTry(ray, 10, scriptMask);
        managed->RaycastTry2D(ray, 10, scriptMask);
        ASSERT_EQ(raycast.casts.size(), 1u);
        ASSERT_EQ(physics2D.casts.size(), 1u);
        EXPECT_EQ(raycast.casts[0].mask, 0x0000F002u) << scriptMask;
        EXPECT_EQ(physics2D.casts[0].mask, 0x0000F002u) << scriptMask;
        EXPECT_EQ(raycast.casts[0].trigger, 0);
        EXPECT_FLOAT_EQ(raycast.casts[0].distance, 10.0f);
        EXPECT_FLOAT_EQ(raycast.casts[0].ray.direction.z, 1.0f) << "the direction is normalised";
    }

    Tovra::GameObject* hit = MakeObject();
    raycast.hitObject = physics2D.hitObject = hit;
    EXPECT_EQ(ScriptingObjectGetCachedPtr(AsCameraTestObject(managed->RaycastTry(ray, 10, 0))), hit);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(AsCameraTestObject(managed->RaycastTry2D(ray, 10, 0))), hit);
}

TEST_F(CameraBindings, PropertiesReachTheNativeCamera)
{
    Camera* camera = MakeCamera();
    te::Camera* managed = CameraTestManaged<te::Camera>(camera);
    managed->set_nearClipPlane(0.5f);
    managed->set_farClipPlane(250.0f);
    managed->set_orthographicSize(3.0f);
    managed->set_orthographic(true);
    managed->set_depth(-2.0f);
    managed->set_renderingPath(te::RenderingPath::DeferredShading);
    managed->set_hdr(true);
    managed->set_clearFlags(te::CameraClearFlags::Depth);
    managed->set_useOcclusionCulling(false);
    managed->set_depthTextureMode(te::DepthTextureMode::DepthNormals);
    managed->set_backgroundColor({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.5f);
    EXPECT_FLOAT_EQ(managed->get_farClipPlane(), 250.0f);
    EXPECT_FLOAT_EQ(managed->get_orthographicSize(), 3.0f);
    EXPECT_TRUE(managed->get_orthographic());
    EXPECT_FLOAT_EQ(managed->get_depth(), -2.0f);
    EXPECT_EQ(camera->GetRenderingPath(), 3);
    EXPECT_TRUE(camera->GetHDR());
    EXPECT_EQ(managed->get_clearFlags(), te::CameraClearFlags::Depth);
    EXPECT_FALSE(camera->GetOcclusionCulling());
    EXPECT_EQ(camera->GetDepthTextureMode(), 2u);
    EXPECT_EQ(camera->GetBackgroundColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(managed->get_fieldOfView(), camera->GetFieldOfView());
    EXPECT_FLOAT_EQ(managed->get_aspect(), 2.0f);
    EXPECT_EQ(managed->get_cullingMask(), -1);
    EXPECT_EQ(managed->get_eventMask(), -1);
    const te::Rect rect = managed->get_pixelRect();
    EXPECT_FLOAT_EQ(rect.m_Width, 400.0f);
    EXPECT_FLOAT_EQ(rect.m_Height, 200.0f);
    EXPECT_EQ(managed->get_targetTexture(), nullptr);

    // A camera whose native object went raises the null-reference error.
    auto* gone = qorvax::New<te::Camera>();
    EXPECT_EQ(RaisedCameraError([&] { gone->get_depth(); }), "System.NullReferenceException: ");
}

// The conversions against the camera's own matrices: world to clip, then the pixel rectangle.
TEST_F(CameraBindings, ConversionsFollowTheCamerasMatrices)
{
    Camera* camera = MakeCamera();
    static_cast<Transform*>(camera->GetGameObject().QueryTransform())
        ->SetPositionAndRotation(Vector3f(1, 2, -5), Quaternionf(0.0f, 0.2588190f, 0.0f, 0.9659258f));
    te::Camera* managed = CameraTestManaged<te::Camera>(camera);
    const Matrix4x4f& clip = camera->GetWorldToClipMatrix();
    for (const Vector3f& world : {Vector3f(0, 0, 0), Vector3f(2, 3, 4), Vector3f(-1, 2.5f, 1)})
    {
        Vector3f ndc;
        ASSERT_TRUE(clip.PerspectiveMultiplyPoint3(world, ndc));
        const float x = (ndc.x + 1) * 0.5f * 400, y = (ndc.y + 1) * 0.5f * 200;
        const float depth = -camera->GetWorldToCameraMatrix().MultiplyPoint3(world).z;
        const te::Vector3 screen = managed->WorldToScreenPoint({world.x, world.y, world.z});
        EXPECT_NEAR(screen.x, x, 1e-3);
        EXPECT_NEAR(screen.y, y, 1e-3);
        EXPECT_NEAR(screen.z, depth, 1e-4);
        const te::Vector3 viewport = managed->WorldToViewportPoint({world.x, world.y, world.z});
        EXPECT_NEAR(viewport.x, x / 400, 1e-5);
        EXPECT_NEAR(viewport.y, y / 200, 1e-5);
        const te::Vector3 back = managed->ScreenToWorldPoint(screen);
        EXPECT_NEAR(back.x, world.x, 1e-3);
        EXPECT_NEAR(back.y, world.y, 1e-3);
        EXPECT_NEAR(back.z, world.z, 1e-3);
        const te::Vector3 fromViewport = managed->ViewportToWorldPoint(viewport);
        EXPECT_NEAR(fromViewport.x, world.x, 1e-3);
        EXPECT_NEAR(fromViewport.z, world.z, 1e-3);
        const te::Vector3 screenViewport = managed->ScreenToViewportPoint(screen);
        EXPECT_NEAR(screenViewport.x, viewport.x, 1e-5);
        EXPECT_NEAR(screenViewport.y, viewport.y, 1e-5);
        // The ray through the point's pixel starts on the near plane and passes through the point.
        const te::Ray ray = managed->ScreenPointToRay(screen);
        const Vector3f origin(ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z);
        const Vector3f direction(ray.m_Direction.x, ray.m_Direction.y, ray.m_Direction.z);
        EXPECT_NEAR(Magnitude(direction), 1.0f, 1e-5);
        const Vector3f toPoint = world - origin;
        EXPECT_NEAR(Magnitude(Cross(toPoint, direction)), 0.0f, 2e-3 * Magnitude(toPoint));
        EXPECT_NEAR(-camera->GetWorldToCameraMatrix().MultiplyPoint3(origin).z, camera->GetNear(), 1e-3);
    }
}

// As the engine fires them: nothing assigned runs nothing; combined callbacks run in order with the
// rendering camera; a throwing one stops those after it and is logged once.
TEST_F(CameraBindings, CallbacksFiredByTheEngineRunInOrderAndAThrowStopsTheRest)
{
    Camera* camera = MakeCamera();
    const std::string id = std::to_string(camera->GetInstanceID());
    auto fire = [&](const ScriptingMethodHandle& method)
    {
        ScriptingInvocation invocation(method);
        invocation.arguments.AddObject(GetOrCreateScriptingWrapper(camera));
        invocation.logContext = camera->GetInstanceID();
        invocation.InvokeDefault();
    };
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    CameraCallbackCalls().clear();
    LogCapture log;
    fire(core.cameraFireOnPreCull);
    fire(core.cameraFireOnPreRender);
    fire(core.cameraFireOnPostRender);
    EXPECT_TRUE(CameraCallbackCalls().empty());
    EXPECT_EQ(log.Size(), 0u);

    te::Camera::s_OnPreRender = CombinedCameraCallbacks({"First", "Second"});
    te::Camera::s_OnPostRender = CombinedCameraCallbacks({"Second", "Throw", "First"});
    fire(core.cameraFireOnPreRender);
    fire(core.cameraFireOnPostRender);
    EXPECT_EQ(CameraCallbackCalls(),
              (std::vector<std::string>{"first " + id, "second " + id, "second " + id, "throw"}));
    EXPECT_EQ(log.CountContaining("callback failed"), 1);
}

TEST_F(CameraBindings, LightColourRoundTripsAndRefreshesTheLight)
{
    Tovra::GameObject* gameObject = MakeObject();
    auto* light =
        static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(light);
    gameObject->Activate();
    light->GetWritableLightData().m_Intensity = 1.0f;
    te::Light* managed = CameraTestManaged<te::Light>(light);
    managed->set_color({0.2f, 0.4f, 0.6f, 0.8f});
    const te::Color back = managed->get_color();
    EXPECT_EQ(ColorRGBAf(back.r, back.g, back.b, back.a), ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(light->GetColor(), ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f));
    // The derived values the renderers read follow at once.
    EXPECT_FLOAT_EQ(light->GetLightData().m_LinearColor.g, GammaToLinearSpace(0.4f));
}

// The screen is 400 by 200; each texture covers the pixel inset it is given, at its local z.
TEST_F(CameraBindings, GUILayerHitTestPicksTheFrontElementTheCameraSees)
{
    GUILayer::InitializeClass();
    Camera* camera = MakeCamera();
    auto* layer = static_cast<GUILayer*>(Object::Produce(GUILayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->GetGameObject().AddComponentInternal(layer);
    const auto addTexture = [&](float z, int objectLayer, const Rectf& inset) {
        Tovra::GameObject* gameObject = MakeObject();
        auto& transform = static_cast<Transform&>(*gameObject->QueryTransform());
        transform.SetLocalPosition(Vector3f(0, 0, z));
        transform.SetLocalScale(Vector3f(0, 0, 1));
        gameObject->SetLayer(uint32_t(objectLayer));
        auto* texture =
            static_cast<GUITexture*>(Object::Produce(GUITexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->SetPixelInset(inset);
        gameObject->AddComponentInternal(texture);
        gameObject->Activate();
        return CameraTestManaged<te::GUITexture>(texture);
    };
    te::GUITexture* back = addTexture(1, 0, Rectf(0, 0, 100, 100));
    te::GUITexture* front = addTexture(3, 0, Rectf(50, 50, 100, 100));
    te::GUITexture* sameZ = addTexture(3, 0, Rectf(50, 50, 100, 100));
    te::GUITexture* ignored = addTexture(9, 2, Rectf(0, 0, 400, 200));
    te::GUITexture* culled = addTexture(8, 5, Rectf(0, 0, 400, 200));
    (void)ignored;
    (void)culled;
    camera->SetCullingMask(~(1u << 5));
    GetGUIElementRegistry()->ApplyPending();

    te::GUILayer* managedLayer = CameraTestManaged<te::GUILayer>(layer);
    EXPECT_EQ(managedLayer->HitTest({10, 10, 0}), back);
    // On equal z the element earlier in the registry (the lower instance identifier) stays.
    te::GUITexture* earlier = front->instanceID < sameZ->instanceID ? front : sameZ;
    EXPECT_EQ(managedLayer->HitTest({75, 75, 0}), earlier);
    EXPECT_EQ(managedLayer->HitTest({300, 150, 0}), nullptr);
    // Left of the camera's viewport.
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0, 0.75f, 1));
    EXPECT_EQ(managedLayer->HitTest({50, 50, 0}), nullptr);

    front->set_color({0.25f, 0.5f, 0.75f, 1});
    const te::Color colour = front->get_color();
    EXPECT_EQ(ColorRGBAf(colour.r, colour.g, colour.b, colour.a), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    front->set_texture(nullptr);
    EXPECT_EQ(static_cast<GUITexture*>(ScriptingObjectGetCachedPtr(AsCameraTestObject(front)))->GetTexture(), nullptr);

    for (Tovra::GameObject* gameObject : m_GameObjects)
        Destroy(gameObject);
    m_GameObjects.clear();
    GUITexture::CleanupClass();
    GUILayer::CleanupClass();
}

// The player loop's step runs the managed dispatcher over the cameras: the texture under the mouse
// becomes this frame's GUI hit unless its camera renders into a texture and the step skips those.
TEST_F(CameraBindings, TheMouseEventStepHitTestsTheGUILayersOfTheCamerasItKeeps)
{
    ASSERT_EQ(GetPlayerLoopServices().sendMouseEvents, &DispatchMouseEventsToScripts);
    auto* input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
    input->Reset();
    SetGlobalManagerSlot(kInputManager, input);
    GUILayer::InitializeClass();
    auto* target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(400);
    target->SetHeight(200);
    static int s_TargetID;
    s_TargetID = target->GetInstanceID();
    GetCameraTargetTextureServices().isRenderTexture = [](int id) { return id == s_TargetID; };
    Camera* camera = MakeCamera();
    camera->SetTargetTexture(target->GetInstanceID());
    camera->GetGameObject().AddComponentInternal(
        static_cast<GUILayer*>(Object::Produce(GUILayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    Tovra::GameObject* gameObject = MakeObject();
    static_cast<Transform&>(*gameObject->QueryTransform()).SetLocalScale(Vector3f(0, 0, 1));
    auto* texture =
        static_cast<GUITexture*>(Object::Produce(GUITexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetPixelInset(Rectf(0, 0, 100, 100));
    gameObject->AddComponentInternal(texture);
    gameObject->Activate();
    GetGUIElementRegistry()->ApplyPending();
    input->SetMousePosition(Vector2f(20, 20));

    const auto guiHit = [] { return (*te::SendMouseEvents::s_CurrentHit)[te::SendMouseEvents::kGUIElementHit]; };
    DispatchMouseEventsToScripts(1);
    EXPECT_EQ(guiHit().target, nullptr);
    qorvax::Array<te::Camera*>* buffer = te::SendMouseEvents::s_Cameras;
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Length(), 1);

    GetPlayerLoopServices().sendMouseEvents(0);
    EXPECT_EQ(guiHit().target, CameraTestManaged<te::GameObject>(gameObject));
    EXPECT_EQ(guiHit().camera, CameraTestManaged<te::Camera>(camera));
    // The same number of cameras keeps the buffer.
    EXPECT_EQ(te::SendMouseEvents::s_Cameras, buffer);

    // Marked as used for the frame: nothing is hit, and the mark lasts one frame only.
    te::SendMouseEvents::SetMouseMoved();
    DispatchMouseEventsToScripts(0);
    EXPECT_EQ(guiHit().target, nullptr);
    DispatchMouseEventsToScripts(0);
    EXPECT_EQ(guiHit().target, CameraTestManaged<te::GameObject>(gameObject));

    for (Tovra::GameObject* made : m_GameObjects)
        Destroy(made);
    m_GameObjects.clear();
    Object::DeleteObjectNow(target);
    // Without cameras the dispatcher forgets this world's objects, as the next test expects.
    DispatchMouseEventsToScripts(0);
    GUITexture::CleanupClass();
    GUILayer::CleanupClass();
    SetGlobalManagerSlot(kInputManager, nullptr);
    DeleteObjectWithLabel(input, kMemBaseObject);
}

TEST_F(CameraBindings, GizmosChangeNothingAndTheColourSpaceIsGammaOnGles)
{
    Camera* camera = MakeCamera();
    const ColorRGBAf background = camera->GetBackgroundColor();
    LogCapture log;
    te::Gizmos::set_color({1, 0, 0, 1});
    te::Gizmos::DrawLine({0, 0, 0}, {1, 1, 1});
    te::Gizmos::DrawWireSphere({0, 0, 0}, 2);
    te::Gizmos::DrawSphere({0, 0, 0}, 2);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_TRUE(m_Device.GetCalls().empty());
    EXPECT_EQ(camera->GetBackgroundColor(), background);
    EXPECT_EQ(te::QualitySettings::get_activeColorSpace(), te::ColorSpace::Gamma);
}

namespace
{
// A script's group with its native group, made as the group's constructor makes one. A group freed
// twice fails under AddressSanitizer, one never freed under LeakSanitizer.
te::CullingGroup* MakeScriptCullingGroup()
{
    auto* managed = qorvax::New<te::CullingGroup>();
    managed->m_Ptr.value =
        reinterpret_cast<intptr_t>(new (TOVRA_MALLOC(kMemCulling, sizeof(CullingGroup))) CullingGroup());
    return managed;
}
} // namespace

TEST_F(CameraBindings, DisposeFreesTheNativeGroupOnce)
{
    te::CullingGroup* group = MakeScriptCullingGroup();
    LogCapture log;
    group->Dispose();
    EXPECT_EQ(group->m_Ptr.value, 0);
    group->Dispose();
    group->Finalize(); // a disposed group finalizes without a message
    EXPECT_EQ(log.Size(), 0u);
}

// The finaliser's thread logs at once and hands the group to the main thread, which frees it at
// its next frame while it may be culling other groups meanwhile.
TEST(CullingGroupConcurrency, FinalizerFailureHandsTheGroupToTheMainThread)
{
    EnsureEngineAndInternalCallsForBridgeTests();
    ReadyManager manager(std::vector<std::string>{"TovraEngine.dll"});
    BackgroundWorkerPool& pool = GetBackgroundWorkerPool();
    pool.RunMainThreadCallbacks();
    std::vector<te::CullingGroup*> groups;
    for (int i = 0; i < 4; ++i)
        groups.push_back(MakeScriptCullingGroup());
    LogCapture log;
    std::thread finaliser(
        [&]
        {
            for (te::CullingGroup* group : groups)
                group->Finalize();
        });
    for (int frame = 0; frame < 50; ++frame)
        pool.RunMainThreadCallbacks();
    finaliser.join();
    EXPECT_EQ(
        log.Count("Culling group was not disposed. You have to call Dispose explicitly from the main thread. "
                  "This will likely result in a crash."),
        4);
    for (te::CullingGroup* group : groups)
        EXPECT_EQ(group->m_Ptr.value, 0);
    pool.RunMainThreadCallbacks();
}
