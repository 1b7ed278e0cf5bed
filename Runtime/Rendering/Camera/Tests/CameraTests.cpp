#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Classes/Tovra/MetalHelper.h"
#include "EngineShell/DisplaySurfaces.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
int s_ScreenWidth = 1000;
int s_ScreenHeight = 500;

class CameraFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerLoopServices& services = GetPlayerLoopServices();
        services.getScreenWidth = [] { return s_ScreenWidth; };
        services.getScreenHeight = [] { return s_ScreenHeight; };
        s_ScreenWidth = 1000;
        s_ScreenHeight = 500;
        SetGfxDevice(&m_Device);
        CreateRenderManager();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            Destroy(gameObject);
        m_GameObjects.clear();
        DestroyRenderManager();
        GetCameraRenderHooks() = CameraRenderHooks();
        GetCameraTargetTextureServices() = CameraTargetTextureServices();
        PlayerLoopServices& services = GetPlayerLoopServices();
        services.getScreenWidth = nullptr;
        services.getScreenHeight = nullptr;
        services.getDisplayCount = nullptr;
        SetGfxDevice(nullptr);
    }

    static void Destroy(GameObject* gameObject)
    {
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = &gameObject->GetComponentAtIndex(0);
            if (Behaviour* behaviour = dynamic_cast<Behaviour*>(component))
                behaviour->SetEnabled(false);
            gameObject->GetComponentContainerInternal().erase(gameObject->GetComponentContainerInternal().begin());
            component->CleanupBeforeDestroy();
            Object::DeleteObjectNow(component);
        }
        Object::DeleteObjectNow(gameObject);
    }

    Camera* MakeCamera(float depth = 0.0f, const Vector3f& position = Vector3f::zero,
                       const Quaternionf& rotation = Quaternionf(), bool active = true)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
        Transform* transform = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        Camera* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->SetDepth(depth);
        gameObject->AddComponentInternal(camera);
        transform->SetPositionAndRotation(position, rotation);
        m_GameObjects.push_back(gameObject);
        if (active)
            gameObject->Activate();
        return camera;
    }

    RecordingGfxDevice m_Device;
    std::vector<GameObject*> m_GameObjects;
};

// ---- stored form -----------------------------------------------------------------------------

class StoredBytes
{
public:
    StoredBytes& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    StoredBytes& I32(int64_t v) { return Number(uint64_t(v), 4); }
    StoredBytes& I64(int64_t v) { return Number(uint64_t(v), 8); }
    StoredBytes& F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return Number(bits, 4);
    }
    StoredBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    std::vector<uint8_t> bytes;
    bool bigEndian = false;

private:
    StoredBytes& Number(uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(v >> (8 * (bigEndian ? size - 1 - i : i))));
        return *this;
    }
};

// The version-2 stored form, field by field: game object, enabled, then the camera's fields.
std::vector<uint8_t> SampleBytes(bool bigEndian)
{
    StoredBytes b;
    b.bigEndian = bigEndian;
    b.I32(0).I64(0);                                       // m_GameObject
    b.U8(1).Align();                                       // m_Enabled
    b.I32(2);                                              // m_ClearFlags
    b.F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f);             // m_BackGroundColor
    b.F32(0.25f).F32(0.0f).F32(0.5f).F32(1.0f);            // m_NormalizedViewPortRect
    b.F32(0.5f).F32(200.0f).F32(45.0f);                    // near, far, field of view
    b.U8(1).Align();                                       // orthographic
    b.F32(7.0f).F32(-2.0f);                                // orthographic size, m_Depth
    b.I32(0x0F);                                           // m_CullingMask
    b.I32(1);                                              // m_RenderingPath
    b.I32(31).I64(0);                                      // m_TargetTexture
    b.I32(0).I32(2);                                       // m_TargetDisplay, m_TargetEye
    b.U8(1).U8(0).Align();                                 // m_HDR, m_OcclusionCulling
    b.F32(12.0f).F32(0.05f);                               // convergence, separation
    b.U8(1);                                               // m_StereoMirrorMode
    return b.bytes;
}

void ExpectSample(const Camera& c)
{
    EXPECT_EQ(c.GetClearFlags(), 2u);
    EXPECT_EQ(c.GetBackgroundColor().b, 0.3f);
    EXPECT_EQ(c.GetNormalizedViewportRect(), Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(c.GetNear(), 0.5f);
    EXPECT_EQ(c.GetFar(), 200.0f);
    EXPECT_EQ(c.GetFieldOfView(), 45.0f);
    EXPECT_TRUE(c.GetOrthographic());
    EXPECT_EQ(c.GetOrthographicSize(), 7.0f);
    EXPECT_EQ(c.GetDepth(), -2.0f);
    EXPECT_EQ(c.GetCullingMask(), 0x0Fu);
    EXPECT_EQ(c.GetRenderingPath(), 1);
    EXPECT_EQ(c.GetTargetTextureInstanceID(), 31);
    EXPECT_TRUE(c.GetHDR());
    EXPECT_FALSE(c.GetOcclusionCulling());
}

template <class Transfer> size_t Read(const std::vector<uint8_t>& bytes, Camera& camera)
{
    dynamic_array<UInt8> buffer;
    buffer.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(buffer);
    Transfer transfer(0);
    transfer.SetupRead(reader, 0, buffer.size());
    if constexpr (std::is_same_v<Transfer, BinaryReadTransfer>)
        camera.TransferBinaryRead(transfer);
    else
        camera.TransferSwappedBinaryRead(transfer);
    return transfer.EndReading();
}

dynamic_array<UInt8> Write(Camera& camera)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    camera.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return buffer;
}

Camera* NewLooseCamera()
{
    return static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(CameraFixture, StoredFormReadsAndWritesInEveryTransferKind)
{
    Camera* camera = NewLooseCamera();
    const std::vector<uint8_t> little = SampleBytes(false);
    EXPECT_EQ(Read<BinaryReadTransfer>(little, *camera), little.size());
    ExpectSample(*camera);

    const dynamic_array<UInt8> written = Write(*camera);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), little);

    Camera* swapped = NewLooseCamera();
    const std::vector<uint8_t> big = SampleBytes(true);
    EXPECT_EQ(Read<SwappedBinaryReadTransfer>(big, *swapped), big.size());
    ExpectSample(*swapped);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    camera->TransferTypeTreeBuild(build);
    EXPECT_STREQ(tree.Root().GetType(), "Camera");
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    EXPECT_STREQ(tree.Root().FindByPath("m_TargetTexture").GetType(), "PPtr<RenderTexture>");
    EXPECT_EQ(tree.Root().FindByPath("m_NormalizedViewPortRect").GetNode().m_Version, 2);
    EXPECT_EQ(tree.Root().FindByPath("m_CullingMask.m_Bits").GetNode().m_MetaFlag & 0x400001u, 0x400001u);
    EXPECT_NE(tree.Root().FindByPath("field of view").GetNode().m_MetaFlag & 2048u, 0u);

    struct Add100 : GenerateIDFunctor
    {
        SInt32 GenerateInstanceID(SInt32 id, UInt32) override { return id == 0 ? 0 : id + 100; }
    } functor;
    PPtrRemapTransfer remap(0, functor, true);
    camera->TransferPPtrRemap(remap);
    EXPECT_EQ(camera->GetTargetTextureInstanceID(), 131);

    Object::DeleteObjectNow(camera);
    Object::DeleteObjectNow(swapped);
}

// The stored layout of an older build: the orthographic switch under its former name.
struct OldCamera
{
    SInt32 gameObjectFile = 0;
    SInt64 gameObjectPath = 0;
    UInt8 enabled = 1;
    float nearPlane = 0.0f, farPlane = 0.005f;
    bool ortho = false;
    SInt32 renderingPath = 7;
    static const char* GetTypeString() { return "Camera"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(nearPlane, "near clip plane");
        transfer.Transfer(farPlane, "far clip plane");
        transfer.Transfer(ortho, "is ortho graphic");
        transfer.Align();
        transfer.Transfer(renderingPath, "m_RenderingPath");
    }
};

void ReadOld(OldCamera& old, Camera& camera)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.TransferRoot(old, "Camera");
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    old.Transfer(write);
    write.CompleteWriting();
    MemoryCacheReader reader(buffer);
    TypeTreeReadTransfer read(0);
    read.SetupRead(reader, tree.Root(), 0, buffer.size());
    camera.TransferTypeTreeRead(read);
    EXPECT_EQ(read.EndReading(), buffer.size());
    camera.CheckConsistency();
}

TEST_F(CameraFixture, OldDataIsRenamedAndRepaired)
{
    struct Case
    {
        bool ortho;
        float nearPlane, farPlane;
        int path;
        float expectNear, expectFar;
        int expectPath;
    };
    const Case cases[] = {
        {false, 0.0f, 0.005f, 7, 0.01f, 0.02f, 3},
        {false, 0.0f, 50.0f, -5, 0.01f, 50.0f, -1},
        {true, 0.0f, 0.005f, 2, 0.0f, 0.01f, 2},
    };
    for (const Case& c : cases)
    {
        OldCamera old;
        old.ortho = c.ortho;
        old.nearPlane = c.nearPlane;
        old.farPlane = c.farPlane;
        old.renderingPath = c.path;
        Camera* camera = NewLooseCamera();
        ReadOld(old, *camera);
        EXPECT_EQ(camera->GetOrthographic(), c.ortho);
        EXPECT_FLOAT_EQ(camera->GetNear(), c.expectNear);
        EXPECT_FLOAT_EQ(camera->GetFar(), c.expectFar);
        EXPECT_EQ(camera->GetRenderingPath(), c.expectPath);
        Object::DeleteObjectNow(camera);
    }
}

// ---- conversions -----------------------------------------------------------------------------

TEST_F(CameraFixture, ConversionTable)
{
    EXPECT_EQ(RectfToPixelRect(Rectf(-0.5f, 0.4f, 10.2f, 3.3f)), RectT<int>(0, 0, 10, 4));

    Camera* camera = MakeCamera(0.0f, Vector3f(0, 0, -10));
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(camera->GetPixelRectFloat(), Rectf(500, 0, 500, 500));
    EXPECT_EQ(camera->GetPixelRect(), RectT<int>(500, 0, 500, 500));

    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    camera->SetupShaderGlobals(camera->GetRenderingParams());
    int index;
    ASSERT_TRUE(FindBuiltinVector("_ZBufferParams", index));
    const BuiltinVector z = m_Device.GetBuiltinParamValues().GetVector(index);
    EXPECT_NEAR(z.x, 1.0f - 3333.333f, 0.01f);
    EXPECT_NEAR(z.y, 3333.333f, 0.01f);
    EXPECT_NEAR(z.z, (1.0f - 3333.333f) / 1000.0f, 0.0001f);
    EXPECT_NEAR(z.w, 3.333333f, 0.0001f);

    // A point in the camera plane has no screen position.
    bool ok = true;
    EXPECT_EQ(camera->WorldToScreenPoint(Vector3f(3, 1, -10), &ok), Vector3f::zero);
    EXPECT_FALSE(ok);
    // A point behind the camera reports a negative depth.
    EXPECT_LT(camera->WorldToScreenPoint(Vector3f(0, 0, -20), &ok).z, 0.0f);

    camera->SetOrthographic(true);
    const Vector3f world = camera->ScreenToWorldPoint(Vector3f(250, 400, 10));
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->WorldToScreenPoint(world).x, 250.0f, 1e-2f);
}

TEST_F(CameraFixture, RandomRoundTripWorldScreenWorld)
{
    std::mt19937 random(52);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Camera* camera = MakeCamera(0.0f, Vector3f(1, 2, 3), Quaternionf(0.1f, 0.2f, 0.0f, 0.97467943f));
    for (int kind = 0; kind < 3; ++kind)
    {
        camera->ResetProjectionMatrix();
        camera->SetOrthographic(kind == 1);
        if (kind == 2)
        {
            // An oblique near plane: row 2 tilted.
            Matrix4x4f oblique = Matrix4x4f::MakePerspective(60.0f, 2.0f, 0.3f, 1000.0f);
            oblique.Get(2, 0) = 0.2f;
            oblique.Get(2, 1) = -0.1f;
            camera->SetProjectionMatrix(oblique);
        }
        for (int i = 0; i < 200; ++i)
        {
            const Vector3f local(unit(random) * 3.0f, unit(random) * 2.0f, 2.0f + (unit(random) + 1.0f) * 20.0f);
            const Vector3f point = camera->GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(local.x, local.y, -local.z));
            bool ok = false;
            const Vector3f screen = camera->WorldToScreenPoint(point, &ok);
            ASSERT_TRUE(ok);
            const Vector3f back = camera->ScreenToWorldPoint(screen);
            EXPECT_NEAR(back.x, point.x, 2e-3f) << kind;
            EXPECT_NEAR(back.y, point.y, 2e-3f) << kind;
            EXPECT_NEAR(back.z, point.z, 2e-3f) << kind;
        }
    }
}

namespace
{
bool SameBits(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}
} // namespace

// The kept inverses (camera to world, clip to world, the inverse projection built-in) must follow
// every change of what they invert: each case asks for them first, changes one input, and expects
// exactly what a fresh inversion of the matrices gives now.
TEST_F(CameraFixture, InversesFollowEveryChangeOfTheirInputs)
{
    Camera* camera = MakeCamera(0.0f, Vector3f(1, 2, 3), Quaternionf(0.1f, 0.2f, 0.0f, 0.97467943f));
    Transform* transform = static_cast<Transform*>(camera->GetGameObject().QueryTransform());
    Matrix4x4f sheared = Matrix4x4f::MakePerspective(50.0f, 1.5f, 0.5f, 200.0f);
    sheared.Get(0, 2) = 0.3f;
    Matrix4x4f view = Matrix4x4f::MakeTranslation(Vector3f(4, -1, 2));
    struct Case
    {
        const char* change;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"position", [&] { transform->SetPosition(Vector3f(-3, 5, 7)); }},
        {"rotation", [&] { transform->SetRotation(Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f)); }},
        {"field of view", [&] { camera->SetFieldOfView(35.0f); }},
        {"near plane", [&] { camera->SetNear(2.0f); }},
        {"far plane", [&] { camera->SetFar(90.0f); }},
        {"aspect", [&] { camera->SetAspect(0.75f); }},
        {"orthographic", [&] { camera->SetOrthographic(true); }},
        {"orthographic size", [&] { camera->SetOrthographicSize(12.0f); }},
        {"perspective again", [&] { camera->SetOrthographic(false); }},
        {"view matrix", [&] { camera->SetWorldToCameraMatrix(view); }},
        {"view reset", [&] { camera->ResetWorldToCameraMatrix(); }},
        {"projection matrix", [&] { camera->SetProjectionMatrix(sheared); }},
        {"singular projection", [&] { camera->SetProjectionMatrix(Matrix4x4f(std::vector<float>(16, 0.0f).data())); }},
        {"projection reset", [&] { camera->ResetProjectionMatrix(); }},
    };
    int inverseProjection = -1;
    ASSERT_TRUE(FindBuiltinMatrix("tovra_CameraInvProjection", inverseProjection));
    for (const Case& c : cases)
    {
        Matrix4x4f before;
        camera->GetClipToWorldMatrix(before);
        const Matrix4x4f cameraToWorldBefore = camera->GetCameraToWorldMatrix();
        camera->SetupShaderGlobals(camera->GetRenderingParams());
        c.apply();

        Matrix4x4f expected;
        InvertMatrixGeneral(camera->GetWorldToCameraMatrix(), expected);
        EXPECT_TRUE(SameBits(camera->GetCameraToWorldMatrix(), expected)) << c.change;
        Matrix4x4f clipToWorld, expectedClipToWorld;
        const bool invertible = InvertMatrixGeneral(camera->GetWorldToClipMatrix(), expectedClipToWorld);
        EXPECT_EQ(camera->GetClipToWorldMatrix(clipToWorld), invertible) << c.change;
        EXPECT_TRUE(SameBits(clipToWorld, expectedClipToWorld)) << c.change;
        // Each case changes at least one of the two, so a kept inverse that went stale shows.
        EXPECT_FALSE(SameBits(clipToWorld, before) && SameBits(camera->GetCameraToWorldMatrix(), cameraToWorldBefore))
            << c.change;

        camera->SetupShaderGlobals(camera->GetRenderingParams());
        InvertMatrixGeneral(camera->GetProjectionMatrix(), expected);
        EXPECT_TRUE(SameBits(m_Device.GetBuiltinParamValues().GetMatrix(inverseProjection), expected)) << c.change;
    }
}

// ---- manager ---------------------------------------------------------------------------------

std::vector<std::string>* s_Events = nullptr;

void RecordCull(Camera& camera, CullResults&)
{
    s_Events->push_back("cull " + std::to_string(int(camera.GetDepth())));
}

void RecordRender(Camera& camera, CullResults&, int)
{
    s_Events->push_back("render " + std::to_string(int(camera.GetDepth())));
}

TEST_F(CameraFixture, ManagerOrder)
{
    std::vector<std::string> events;
    s_Events = &events;
    GetCameraRenderHooks().cull = &RecordCull;
    GetCameraRenderHooks().render = &RecordRender;
    GetCameraTargetTextureServices().isRenderTexture = [](int id) { return id == 77; };

    Camera* a = MakeCamera(1.0f);
    Camera* b = MakeCamera(1.0f);
    Camera* low = MakeCamera(-1.0f);
    Camera* offscreen = MakeCamera(50.0f);
    offscreen->SetTargetTexture(77);
    RenderManager& manager = *GetRenderManager();
    EXPECT_EQ(manager.GetOnscreenCameras(), (std::list<int>{low->GetInstanceID(), a->GetInstanceID(), b->GetInstanceID()}));
    EXPECT_EQ(manager.GetOffscreenCameras(), std::list<int>{offscreen->GetInstanceID()});

    // A static-part rebuild asked for since the last frame runs once, before the first on-screen
    // camera culls.
    static std::vector<std::string>* s_RebuildEvents;
    s_RebuildEvents = &events;
    RendererScene& scene = GetRendererScene();
    scene.SetStaticSceneDataSource([](StaticSceneData&) {
        s_RebuildEvents->push_back("static rebuild");
        return false;
    });
    scene.RequestStaticPVSRebuild();
    manager.RenderOffscreenCameras();
    manager.RenderCameras(0);
    scene.SetStaticSceneDataSource(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"cull 50", "render 50", "static rebuild", "cull -1", "render -1",
                                                "cull 1", "render 1", "cull 1", "render 1"}));

    // Changes during a pass wait for its end.
    events.clear();
    static Camera* s_Late;
    s_Late = MakeCamera(-5.0f, Vector3f::zero, Quaternionf(), false);
    GetCameraRenderHooks().render = [](Camera& camera, CullResults& results, int flags) {
        RecordRender(camera, results, flags);
        if (camera.GetDepth() == -1.0f)
            s_Late->GetGameObjectPtr()->Activate();
    };
    manager.RenderCameras(0);
    EXPECT_EQ(events.size(), 6u);
    EXPECT_EQ(manager.GetOnscreenCameras().front(), s_Late->GetInstanceID());

    // Removing the current camera makes the first on-screen camera current.
    manager.SetCurrentCamera(b);
    b->SetEnabled(false);
    EXPECT_EQ(manager.GetCurrentCameraID(), s_Late->GetInstanceID());

    // A camera for display 1 on a one-display device disables itself.
    Camera* second = MakeCamera(0.0f, Vector3f::zero, Quaternionf(), false);
    second->SetTargetDisplay(1);
    second->GetGameObjectPtr()->Activate();
    EXPECT_FALSE(second->GetEnabled());
    s_Events = nullptr;
}

// Scripts acting during a pass: what each does and the on-screen order it leaves for the next pass.
TEST_F(CameraFixture, ChangesDuringAPassApplyAfterIt)
{
    std::vector<std::string> events;
    s_Events = &events;
    GetCameraRenderHooks().cull = &RecordCull;
    GetCameraRenderHooks().render = &RecordRender;
    GetCameraTargetTextureServices().isRenderTexture = [](int id) { return id == 77; };

    static Camera* s_Acting;
    static Camera* s_Target;
    static int s_Action;
    Camera* a = MakeCamera(1.0f);
    Camera* b = MakeCamera(2.0f);
    Camera* c = MakeCamera(3.0f, Vector3f::zero, Quaternionf(), false);
    s_Acting = a;
    GetCameraRenderHooks().cull = [](Camera& camera, CullResults& results) {
        RecordCull(camera, results);
        if (&camera != s_Acting)
            return;
        switch (s_Action)
        {
            case 0: s_Target->GetGameObjectPtr()->Activate(); break;        // enable another
            case 1: s_Target->SetEnabled(false); break;                     // disable another
            case 2: s_Target->SetTargetTexture(77); break;                  // retarget another
            case 3: camera.SetEnabled(false); break;                        // disable itself before render
        }
    };
    RenderManager& manager = *GetRenderManager();
    struct Case
    {
        int action;
        Camera* target;
        std::vector<std::string> events;
        size_t onscreenAfter;
        size_t offscreenAfter;
    };
    const Case cases[] = {
        {0, c, {"cull 1", "render 1", "cull 2", "render 2"}, 3, 0},
        {1, c, {"cull 1", "render 1", "cull 2", "render 2"}, 2, 0},
        {2, b, {"cull 1", "render 1", "cull 2", "render 2"}, 1, 1},
        {3, a, {"cull 1"}, 0, 1},
    };
    for (const Case& test : cases)
    {
        events.clear();
        s_Action = test.action;
        s_Target = test.target;
        manager.RenderCameras(0);
        EXPECT_EQ(events, test.events) << test.action;
        EXPECT_EQ(manager.GetOnscreenCameras().size(), test.onscreenAfter) << test.action;
        EXPECT_EQ(manager.GetOffscreenCameras().size(), test.offscreenAfter) << test.action;
    }
    // Outside a pass a retarget moves the camera at once.
    b->SetTargetTexture(0);
    EXPECT_EQ(manager.GetOnscreenCameras(), std::list<int>{b->GetInstanceID()});
    // Display 1 never renders on this platform.
    events.clear();
    manager.RenderCameras(1);
    EXPECT_TRUE(events.empty());
    s_Events = nullptr;
}

TEST_F(CameraFixture, ReleasingTheTargetTextureDropsIt)
{
    CameraTargetTextureServices& textures = GetCameraTargetTextureServices();
    textures.isRenderTexture = [](int id) { return id == 77 || id == 78; };
    static RenderSurfaceBase s_Color{}, s_Depth{};
    textures.getColorSurface = [](int) { return &s_Color; };
    textures.getDepthSurface = [](int) { return &s_Depth; };
    Camera* destroyed = MakeCamera(0.0f);
    Camera* released = MakeCamera(1.0f);
    destroyed->SetTargetTexture(77);
    released->SetTargetTexture(78);
    RenderManager& manager = *GetRenderManager();
    ASSERT_EQ(manager.GetOffscreenCameras().size(), 2u);

    manager.OnRenderTextureReleased(&s_Color, 77, true);
    EXPECT_EQ(destroyed->GetTargetColorBuffer(0), nullptr);
    EXPECT_EQ(destroyed->GetTargetTextureInstanceID(), 77);

    manager.OnRenderTextureReleased(nullptr, 78, false);
    EXPECT_EQ(released->GetTargetTextureInstanceID(), 0);
    EXPECT_EQ(manager.GetOnscreenCameras(), std::list<int>{released->GetInstanceID()});
}

TEST_F(CameraFixture, ObliqueProjectionKeepsTheSkyboxProjection)
{
    Camera* camera = MakeCamera();
    const Matrix4x4f straight = Matrix4x4f::MakePerspective(50.0f, 2.0f, 0.5f, 100.0f);
    camera->SetNear(0.5f);
    camera->SetFar(100.0f);
    camera->SetProjectionMatrix(straight);
    Matrix4x4f oblique = straight;
    oblique.Get(2, 0) = 0.3f;
    camera->SetProjectionMatrix(oblique);
    const Matrix4x4f sky = camera->GetSkyboxProjectionMatrix(0.5f);
    for (int e = 0; e < 16; ++e)
        EXPECT_NEAR(sky[e], straight[e], 1e-5f) << e;
    camera->SetNear(200.0f);
    EXPECT_FALSE(camera->IsValidToRender());
}

TEST_F(CameraFixture, CameraDestroyedDuringAPassIsSkipped)
{
    std::vector<std::string> events;
    s_Events = &events;
    static GameObject* s_Victim;
    Camera* first = MakeCamera(0.0f);
    Camera* victim = MakeCamera(1.0f);
    s_Victim = victim->GetGameObjectPtr();
    m_GameObjects.pop_back();
    (void)first;
    GetCameraRenderHooks().render = [](Camera& camera, CullResults& results, int flags) {
        RecordRender(camera, results, flags);
        if (s_Victim != nullptr)
        {
            Destroy(s_Victim);
            s_Victim = nullptr;
        }
    };
    GetRenderManager()->RenderCameras(0);
    EXPECT_EQ(events, std::vector<std::string>{"render 0"});
    EXPECT_EQ(GetRenderManager()->GetOnscreenCameras().size(), 1u);
    s_Events = nullptr;
}

// ---- one frame on the recording device ---------------------------------------------------------

struct Captured
{
    int camera;
    Matrix4x4f worldToCamera, projection;
    BuiltinVector projectionParams, screenParams, cameraPos;
};
std::vector<Captured>* s_Captured = nullptr;

TEST_F(CameraFixture, OnePlayerLoopFrameRendersEachCameraWithItsOwnShaderGlobals)
{
    std::vector<Captured> captured;
    s_Captured = &captured;
    static RecordingGfxDevice* s_Device;
    s_Device = &m_Device;
    GetCameraRenderHooks().cull = [](Camera& camera, CullResults&) {
        s_Device->GetCalls().push_back("cull " + std::to_string(camera.GetInstanceID()));
    };
    GetCameraRenderHooks().render = [](Camera& camera, CullResults&, int flags) {
        s_Device->GetCalls().push_back("render " + std::to_string(camera.GetInstanceID()) + " " + std::to_string(flags));
        camera.SetupShaderGlobals(camera.GetRenderingParams());
        BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
        int pp, sp, cp, wc, proj;
        FindBuiltinVector("_ProjectionParams", pp);
        FindBuiltinVector("_ScreenParams", sp);
        FindBuiltinVector("_WorldSpaceCameraPos", cp);
        FindBuiltinMatrix("_WorldToCamera", wc);
        FindBuiltinMatrix("tovra_CameraProjection", proj);
        s_Captured->push_back({camera.GetInstanceID(), values.GetMatrix(wc), values.GetMatrix(proj),
                               values.GetVector(pp), values.GetVector(sp), values.GetVector(cp)});
    };
    CameraTargetTextureServices& textures = GetCameraTargetTextureServices();
    textures.isRenderTexture = [](int id) { return id == 77; };
    textures.getSize = [](int, int& width, int& height) {
        width = 256;
        height = 128;
    };

    Camera* onscreenLate = MakeCamera(2.0f, Vector3f(0, 1, 0), Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    Camera* onscreenEarly = MakeCamera(0.0f, Vector3f(5, 0, 0));
    Camera* offscreen = MakeCamera(9.0f, Vector3f(0, 0, 9));
    onscreenEarly->SetOrthographic(true);
    onscreenLate->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 0.5f));
    offscreen->SetFar(300.0f);
    offscreen->SetTargetTexture(77);

    m_Device.ClearCalls();
    PlayerLoop();

    // Off-screen cameras before the device frame begins, on-screen ones inside it, by depth.
    std::vector<std::string> trace;
    for (const std::string& call : m_Device.GetCalls())
        if (call.rfind("cull", 0) == 0 || call.rfind("render", 0) == 0 || call == "BeginFrame" || call == "EndFrame")
            trace.push_back(call);
    const std::string off = std::to_string(offscreen->GetInstanceID());
    const std::string early = std::to_string(onscreenEarly->GetInstanceID());
    const std::string late = std::to_string(onscreenLate->GetInstanceID());
    EXPECT_EQ(trace, (std::vector<std::string>{"cull " + off, "render " + off + " 2", "BeginFrame", "cull " + early,
                                               "render " + early + " 2", "cull " + late, "render " + late + " 2",
                                               "EndFrame"}));

    ASSERT_EQ(captured.size(), 3u);
    const Camera* order[3] = {offscreen, onscreenEarly, onscreenLate};
    for (int i = 0; i < 3; ++i)
    {
        const Camera& c = *order[i];
        const Captured& got = captured[i];
        EXPECT_EQ(got.camera, c.GetInstanceID());
        const Matrix4x4f expectView = Matrix4x4f::MakeScale(Vector3f(1, 1, -1)) * c.GetWorldToCameraMatrix();
        const Matrix4x4f& expectProjection = c.GetProjectionMatrix();
        for (int e = 0; e < 16; ++e)
        {
            EXPECT_FLOAT_EQ(got.worldToCamera[e], expectView[e]) << i << " " << e;
            EXPECT_FLOAT_EQ(got.projection[e], expectProjection[e]) << i << " " << e;
        }
        EXPECT_EQ(got.projectionParams.y, c.GetNear());
        EXPECT_EQ(got.projectionParams.z, c.GetFar());
        EXPECT_FLOAT_EQ(got.projectionParams.w, 1.0f / c.GetFar());
        const Rectf pixels = c.GetPixelRectFloat();
        EXPECT_EQ(got.screenParams.x, pixels.width);
        EXPECT_EQ(got.screenParams.y, pixels.height);
        EXPECT_FLOAT_EQ(got.screenParams.w, 1.0f + 1.0f / pixels.height);
        EXPECT_EQ(got.cameraPos.x, c.GetPosition().x);
        EXPECT_EQ(got.cameraPos.y, c.GetPosition().y);
        EXPECT_EQ(got.cameraPos.z, c.GetPosition().z);
    }
    EXPECT_EQ(captured[0].screenParams.x, 256.0f);
    EXPECT_EQ(captured[2].screenParams.x, 500.0f);
    s_Captured = nullptr;
}

TEST_F(CameraFixture, MainCameraIsTheFirstEnabledTaggedCamera)
{
    EXPECT_EQ(FindMainCamera(), nullptr);
    Camera* untagged = MakeCamera();
    (void)untagged;
    EXPECT_EQ(FindMainCamera(), nullptr);
    Camera* tagged = MakeCamera(0.0f, Vector3f::zero, Quaternionf(), false);
    tagged->GetGameObjectPtr()->SetTag(5);
    tagged->GetGameObjectPtr()->Activate();
    EXPECT_EQ(FindMainCamera(), tagged);
}

TEST_F(CameraFixture, SavedMatricesRestoreClipPlanes)
{
    m_Device.SetViewMatrix(Matrix4x4f::MakeTranslation(Vector3f(0, 0, -5)));
    m_Device.SetProjectionMatrix(Matrix4x4f::MakePerspective(60, 1, 1, 100));
    {
        SavedDeviceMatrices saved(m_Device);
        LoadFullScreenOrthoMatrix(m_Device, -1.0f, 100.0f);
    }
    int index;
    ASSERT_TRUE(FindBuiltinVector("tovra_CameraWorldClipPlanes4", index));
    const BuiltinVector nearPlane = m_Device.GetBuiltinParamValues().GetVector(index);
    // The near plane of a camera at z = 5 looking down -z lies at z = 4.
    EXPECT_NEAR(nearPlane.z, -1.0f, 1e-5f);
    EXPECT_NEAR(nearPlane.w, 4.0f, 1e-4f);
}
} // namespace

// ---- a display that goes away ----------------------------------------------------------------

TEST_F(CameraFixture, DisplayGoneClearsTheTargetsOfTheCamerasThatRenderedToIt)
{
    RenderSurfaceBase displayColour{};
    RenderSurfaceBase displayDepth{};
    RenderSurfaceBase otherColour{};
    RenderSurfaceBase otherDepth{};
    Camera* onColour = MakeCamera(0.0f);
    Camera* onDepthOnly = MakeCamera(1.0f);
    Camera* elsewhere = MakeCamera(2.0f);
    RenderSurfaceBase* colour = &displayColour;
    RenderSurfaceBase* other = &otherColour;
    onColour->SetTargetBuffers(0, 1, &colour, &displayDepth, nullptr);
    onDepthOnly->SetTargetBuffers(0, 1, &other, &displayDepth, nullptr);
    elsewhere->SetTargetBuffers(0, 1, &other, &otherDepth, nullptr);

    OnDisplaySurfaceGone(&displayColour, &displayDepth);

    for (Camera* camera : {onColour, onDepthOnly})
    {
        EXPECT_EQ(camera->GetTargetColorBuffer(0), m_Device.GetBackBufferColorSurface());
        EXPECT_EQ(camera->GetTargetDepthBuffer(), m_Device.GetBackBufferDepthSurface());
        EXPECT_EQ(camera->GetTargetTextureInstanceID(), 0);
    }
    EXPECT_EQ(elsewhere->GetTargetColorBuffer(0), &otherColour);
    EXPECT_EQ(elsewhere->GetTargetDepthBuffer(), &otherDepth);
}

TEST_F(CameraFixture, AMetalDrawableWithoutTextureDetachesTheDisplayFromItsCameras)
{
    SetSelectedRenderingAPI(4);
    mtl::CAMetalLayer layer;
    TovraDisplaySurfaceMTL surface;
    surface.api = 4;
    surface.device = mtl::MTLCreateSystemDefaultDevice();
    surface.layer = &layer;
    surface.systemW = surface.targetW = 8;
    surface.systemH = surface.targetH = 4;
    CreateSystemSurfaceMTL(&surface);
    CreateTargetSurfaceMTL(&surface);
    CreateDepthSurfaceMTL(&surface);
    CreateEngineBuffersMTL(&surface);
    Camera* camera = MakeCamera();
    RenderSurfaceBase* colour = surface.engineColorBuffer;
    camera->SetTargetBuffers(0, 1, &colour, surface.engineDepthBuffer, nullptr);

    layer.drawablesWithoutTexture = true;
    StartFrameRenderingMTL(&surface);
    EXPECT_NE(camera->GetTargetColorBuffer(0), colour);
    EXPECT_NE(camera->GetTargetDepthBuffer(), surface.engineDepthBuffer);

    EndFrameRenderingMTL(&surface);
    DestroyEngineBuffersMTL(&surface);
    SetSelectedRenderingAPI(0);
}
