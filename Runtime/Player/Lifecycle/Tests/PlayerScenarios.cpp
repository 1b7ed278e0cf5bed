#include "Runtime/Player/Lifecycle/Tests/PlayerScenarios.h"

#include <dirent.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "EngineShell/PlayerEntryPoints.h"
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Platform/iOS/UsageReportHook.h"
#include "Runtime/Core/ApplicationFolders.h"
#include "Runtime/Core/GlobalCallbacks.h"

#include "Runtime/Core/PathUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/Lifecycle/Tests/LifecycleTestSupport.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ColliderHandles.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Tests/TestRigidbody2D.h"
#include "tools/sample_bundle_writer/Physics2DSceneLayout.h"
#include "Runtime/Player/PlayerShellServices.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const int kFrameCount = 100;

// The device outlives the engine's clean-up and goes before the final clean-up, as the shell's
// does.
RecordingGfxDevice* gDevice = nullptr;

void CreateDevice()
{
    gDevice = NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    SetGfxDevice(gDevice);
    NotifyGraphicsDeviceEvent(gDevice->GetRenderer(), kGfxDeviceEventInitialize);
}

void DestroyDevice()
{
    if (gDevice == nullptr) return;
    NotifyGraphicsDeviceEvent(0, kGfxDeviceEventShutdown);
    SetGfxDevice(nullptr);
    DeleteObjectWithLabel(gDevice, kMemGfxDevice);
    gDevice = nullptr;
}

void Record(const char* event)
{
    GetLifecycleTrace().events.push_back(event);
}

// Every neighbour service the start-up and shut-down steps call records itself, so the trace shows
// where in the sequence each one runs.
void InstallRecordingServices()
{
    EngineLifecycleServices& engine = GetEngineLifecycleServices();
    engine.createScreenManager = [] { Record("service createScreenManager"); };
    engine.destroyScreenManager = [] { Record("service destroyScreenManager"); };
    engine.setCursorLock = [](bool locked)
    { Record(locked ? "service setCursorLock true" : "service setCursorLock false"); };
    engine.setupShaderGlobalState = [] { Record("service setupShaderGlobalState"); };
    engine.loadErrorShader = [] { Record("service loadErrorShader"); };
    engine.releaseErrorShaderAndGlobalState = [] { Record("service releaseErrorShaderAndGlobalState"); };
    engine.setupBuiltinShaderGlobals = [](float time) {
        Record(time < 0 ? "service setupBuiltinShaderGlobals clock"
                        : "service setupBuiltinShaderGlobals given");
    };
    engine.releaseSharedDeviceBuffers = []
    {
        Record(HasGfxDevice() ? "service releaseSharedDeviceBuffers"
                              : "service releaseSharedDeviceBuffers without device");
    };
    engine.clearRendererScene = [] { Record("service clearRendererScene"); };
    engine.forgetCachedTemporaryTexture = [] { Record("service forgetCachedTemporaryTexture"); };

    PlayerShellServices& shell = GetPlayerShellServices();
    shell.savePreferenceStore = [] { Record("service savePreferenceStore"); };
    shell.releaseInputState = [] { Record("service releaseInputState"); };
    shell.shutdownManagedRuntime = [] { Record("service shutdownManagedRuntime"); };
    shell.buildHardwareReport = [] { Record("service buildHardwareReport"); };
    shell.releaseHardwareReport = [] { Record("service releaseHardwareReport"); };
}

// The labels name each global manager by its slot, so the destruction order shows in the trace.
void LabelManagers()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        if (Object* manager = GetGlobalManagerSlot(slot))
            LabelForDestruction(*manager,
                                "slot " + std::to_string(slot) + " " + Object::GetClassName(*manager));
}

void ReportTrace()
{
    const LifecycleTrace& trace = GetLifecycleTrace();
    std::printf("event: behaviour updates %d\n", trace.behaviourUpdates);
    for (const std::string& event : trace.events)
        std::printf("event: %s\n", event.c_str());
    std::fflush(stdout);
}

int Fail(const char* what)
{
    std::printf("   %s\n", what);
    ReportTrace();
    return 1;
}

int RunPlayer(const std::string& bundle)
{
    CaptureConsole();
    RegisterTestClasses();
    InstallRecordingServices();
    if (const char* quitAfter = std::getenv(kQuitAfterUpdatesVariable))
        GetLifecycleTrace().quitAfterUpdates = std::atoi(quitAfter);
    PlayerPreInitialize();
    // A second call in a row does nothing.
    PlayerPreInitialize();

    const std::string data = JoinPath(bundle, "Data");
    if (!PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str())) return Fail("engine intialization failed");

    CreateDevice();
    if (!PlayerInitEngineGraphics()) return Fail("gfx intialization failed");
    Record("graphics started");
    if (GetGlobalCallbacks().playerPaused.IsRegistered(UsageReportOnPause)) Record("usage report hook registered");
    PlayerLoadFirstLevel();
    Record("first level loaded");

    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        PlayerLoop();
        // As the shell does: the frame in which a script asked to quit runs to its end.
        InputManager* input = GetInputManager();
        if (input != nullptr && input->GetShouldQuit())
        {
            Record("quit after the frame");
            break;
        }
    }
    GetLifecycleTrace().events.push_back("frames presented " +
                                         std::to_string(gDevice->CountCalls("PresentFrame")));

    SetApplicationFocus(false);
    SetPlayerPause(kPlayerPaused);
    SetPlayerPause(kPlayerPaused);
    SetPlayerPause(kPlayerRunning);
    SetApplicationFocus(true);

    LabelManagers();
    Record("cleanup");
    PlayerCleanup();
    if (!GetGlobalCallbacks().playerPaused.IsRegistered(UsageReportOnPause)) Record("usage report hook removed");
    DestroyDevice();
    PlayerFinalCleanup();
    PlayerFinalCleanup();
    ReportTrace();
    return 0;
}
} // namespace

namespace
{
const char* ColliderName(const physkit::PxShape& shape)
{
    Collider* collider = ColliderHandles::Find(shape.getSimulationFilterData().word1);
    return collider != nullptr && collider == shape.userData && collider->GetGameObjectPtr() != nullptr
               ? collider->GetGameObject().GetName()
               : "?";
}

// One line per shape of the scene's static actors: its collider's name, geometry, filter words
// (word 1 as whether it names the collider), flags and pose.
void ReportStaticShapes()
{
    physkit::PxScene* scene = PhysicsManager::GetKitScene();
    std::vector<physkit::PxRigidActor*> actors(scene->getNbActors(physkit::PxActorTypeFlag::eRIGID_STATIC));
    scene->getActors(physkit::PxActorTypeFlag::eRIGID_STATIC, actors.data(), physkit::PxU32(actors.size()));
    std::vector<physkit::PxShape*> shapes;
    for (physkit::PxRigidActor* actor : actors)
    {
        physkit::PxShape* shape = nullptr;
        if (actor->getShapes(&shape, 1) != 1) continue;
        shapes.push_back(shape);
        char geometry[96];
        physkit::PxBoxGeometry box;
        physkit::PxCapsuleGeometry capsule;
        if (shape->getBoxGeometry(box))
            std::snprintf(geometry, sizeof(geometry), "box %.4f %.4f %.4f", box.halfExtents.x, box.halfExtents.y,
                          box.halfExtents.z);
        else if (shape->getCapsuleGeometry(capsule))
            std::snprintf(geometry, sizeof(geometry), "capsule %.4f %.4f", capsule.radius, capsule.halfHeight);
        else
            std::snprintf(geometry, sizeof(geometry), "other");
        const physkit::PxFilterData words = shape->getSimulationFilterData();
        const physkit::PxTransform pose = actor->getGlobalPose();
        char line[384];
        std::snprintf(line, sizeof(line),
                      "static %s %s words %u %s %u %u flags %u at %.4f %.4f %.4f turned %.4f %.4f %.4f %.4f",
                      ColliderName(*shape), geometry, words.word0, words.word1 != 0 ? "named" : "unnamed",
                      words.word2, words.word3, unsigned(shape->getFlags()), pose.p.x, pose.p.y, pose.p.z, pose.q.x,
                      pose.q.y, pose.q.z, pose.q.w);
        Record(line);
    }
    // The scene's pair filter on every pair of them.
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b)
        {
            physkit::PxPairFlags flags = 0;
            const auto attributes = [](const physkit::PxShape& shape) {
                return shape.isTrigger() ? physkit::PxFilterObjectAttributes(physkit::PxFilterObjectFlag::eTRIGGER) : 0u;
            };
            const bool suppressed =
                PhysicsFilterShader(attributes(*shapes[a]), shapes[a]->getSimulationFilterData(),
                                    attributes(*shapes[b]), shapes[b]->getSimulationFilterData(), flags, nullptr,
                                    0) == physkit::PxFilterFlag::eSUPPRESS;
            char line[160];
            std::snprintf(line, sizeof(line), "pair %s + %s %s %u", ColliderName(*shapes[a]), ColliderName(*shapes[b]),
                          suppressed ? "suppressed" : "flags", suppressed ? 0u : unsigned(flags));
            Record(line);
        }
}

// Start-up on a bundle with the sample physics scene, a few frames, then what the kit holds.
int RunPhysicsScene(const std::string& bundle)
{
    CaptureConsole();
    RegisterTestClasses();
    PlayerPreInitialize();
    const std::string data = JoinPath(bundle, "Data");
    if (!PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str())) return Fail("engine intialization failed");
    CreateDevice();
    if (!PlayerInitEngineGraphics()) return Fail("gfx intialization failed");
    PlayerLoadFirstLevel();
    for (int frame = 0; frame < 3; ++frame)
        PlayerLoop();
    if (PhysicsManager::GetKitScene() == nullptr) return Fail("no physics scene");
    ReportStaticShapes();
    PlayerCleanup();
    DestroyDevice();
    PlayerFinalCleanup();
    ReportTrace();
    return 0;
}

// One replacement platform layer and nothing else: a clock the scenario moves, a heap that counts
// what it hands out, folders that put the application in the bundle folder and a preference store
// that holds the quality level. The engine must reach each of them through the layer alone.
std::string s_ScriptedBundle;
std::atomic<uint64_t> s_ScriptedNanoseconds{1000000000ull};
std::atomic<int> s_ScriptedAllocations{0};
std::atomic<int> s_ContentsFolderQueries{0};
std::atomic<int> s_PreferenceQueries{0};

uint64_t ScriptedTicks()
{
    return s_ScriptedNanoseconds.load();
}

bool NanosecondTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

void* CountedAllocate(size_t size)
{
    ++s_ScriptedAllocations;
    return GetDefaultPlatformLayer().heap->allocate(size);
}

void* CountedReallocate(void* ptr, size_t size)
{
    ++s_ScriptedAllocations;
    return GetDefaultPlatformLayer().heap->reallocate(ptr, size);
}

void* CountedAllocateAligned(size_t size, size_t alignment)
{
    ++s_ScriptedAllocations;
    return GetDefaultPlatformLayer().heap->allocateAligned(size, alignment);
}

void ForwardFree(void* ptr)
{
    GetDefaultPlatformLayer().heap->free(ptr);
}

size_t ForwardBlockSize(const void* ptr)
{
    return GetDefaultPlatformLayer().heap->blockSize(ptr);
}

void ForwardSleep(double seconds)
{
    GetDefaultPlatformLayer().heap->sleep(seconds);
}

std::string ScriptedContentsFolder()
{
    ++s_ContentsFolderQueries;
    return s_ScriptedBundle;
}

std::string ScriptedDocumentsFolder()
{
    return JoinPath(s_ScriptedBundle, "Documents");
}

bool ScriptedDirectoryExists(const char* path)
{
    return GetDefaultPlatformLayer().folders->DirectoryExists(path);
}

bool ScriptedPathExists(const char* path)
{
    return GetDefaultPlatformLayer().folders->PathExists(path);
}

bool ScriptedCreateDirectory(const char* path)
{
    return GetDefaultPlatformLayer().folders->CreateDirectory(path);
}

void ScriptedUUID(uint8_t bytes[16])
{
    GetDefaultPlatformLayer().folders->CreateUUIDBytes(bytes);
}

bool ScriptedGetInt(const char* key, int* value)
{
    ++s_PreferenceQueries;
    if (std::strcmp(key, "TovraGraphicsQuality") != 0) return false;
    *value = 1;
    return true;
}

bool ScriptedGetString(const char*, std::string*)
{
    return false;
}

bool ScriptedSetString(const char*, const char*)
{
    return true;
}

const SystemHeapFunctions kCountingHeap = {CountedAllocate,        CountedReallocate, ForwardFree,
                                           CountedAllocateAligned, ForwardBlockSize,  ForwardSleep};
const ApplicationFolderServices kScriptedFolders = {ScriptedContentsFolder, ScriptedDocumentsFolder,
                                                    ScriptedDirectoryExists, ScriptedPathExists,
                                                    ScriptedCreateDirectory, ScriptedUUID};
const PreferenceStoreServices kScriptedPreferences = {ScriptedGetInt, ScriptedGetString, ScriptedSetString,
                                                      nullptr,        nullptr,           nullptr,
                                                      nullptr,        nullptr,           nullptr,
                                                      nullptr};
const PlatformLayer kScriptedLayer = {ScriptedTicks,  NanosecondTimebase, [] { return 3; },
                                      [] { return 2048; }, &kCountingHeap, &kScriptedFolders,
                                      &kScriptedPreferences, nullptr, nullptr};

// Start-up finds its data through the layer's folders, the quality level comes from the layer's
// preference store, and each frame's delta is the layer's clock step; the report says what the
// engine took from the layer.
int RunOnScriptedPlatform(const std::string& bundle)
{
    s_ScriptedBundle = bundle;
    SetPlatformLayer(&kScriptedLayer);
    CaptureConsole();
    RegisterTestClasses();
    PlayerPreInitialize();
    const std::string data = GetDataPath();
    if (!PlayerInitEngineNoGraphics(data.c_str(), GetApplicationContentsPath().c_str()))
        return Fail("engine intialization failed");
    CreateDevice();
    if (!PlayerInitEngineGraphics()) return Fail("gfx intialization failed");
    PlayerLoadFirstLevel();

    for (int frame = 0; frame < 3; ++frame)
    {
        s_ScriptedNanoseconds += 125000000ull;
        PlayerLoop();
    }
    char line[128];
    std::snprintf(line, sizeof(line), "delta time %.4f", GetTimeManager().GetDeltaTime());
    Record(line);
    if (QualitySettings* quality = GetQualitySettings())
        Record(("quality level " + std::to_string(quality->GetCurrentIndex())).c_str());
    if (s_ContentsFolderQueries.load() > 0) Record("contents folder from the layer");
    if (s_PreferenceQueries.load() > 0) Record("preferences from the layer");
    if (s_ScriptedAllocations.load() > 0) Record("heap from the layer");

    PlayerCleanup();
    DestroyDevice();
    PlayerFinalCleanup();
    ReportTrace();
    return 0;
}
// The circle fixtures of the 2D world's ground body, with their colliders' names.
void ReportGroundCircles()
{
    const Physics2DWorld* holder = GetPhysics2DWorld();
    const b2Vec2 gravity = holder->GetWorld()->GetGravity();
    char line[160];
    std::snprintf(line, sizeof(line), "gravity2d %.4f %.4f", gravity.x, gravity.y);
    Record(line);
    for (b2Fixture* fixture = holder->GetGroundBody()->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        const auto* collider = reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer);
        const auto* circle = static_cast<const b2CircleShape*>(fixture->GetShape());
        std::snprintf(line, sizeof(line), "circle %s radius %.5f at %.5f %.5f", collider->GetGameObject().GetName(),
                      circle->m_radius, circle->m_p.x, circle->m_p.y);
        Record(line);
    }
}

// Start-up on the sample 2D scene with a clock that moves one fixed step per frame; a test ball is
// dropped onto one circle and the frames run until it sleeps.
int RunPhysics2DScene(const std::string& bundle)
{
    using namespace physics2d_scene;
    static PlatformLayer layer = GetDefaultPlatformLayer();
    layer.GetTicks = ScriptedTicks;
    layer.GetTimebase = NanosecondTimebase;
    SetPlatformLayer(&layer);
    CaptureConsole();
    RegisterTestClasses();
    TestRigidbody2D::RegisterTestClass();
    PlayerPreInitialize();
    const std::string data = JoinPath(bundle, "Data");
    if (!PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str())) return Fail("engine intialization failed");
    CreateDevice();
    if (!PlayerInitEngineGraphics()) return Fail("gfx intialization failed");
    PlayerLoadFirstLevel();
    if (GetPhysics2DWorld() == nullptr || GetPhysics2DWorld()->GetWorld() == nullptr) return Fail("no 2D world");
    ReportGroundCircles();

    const ScaledCircle& target = kScaledCircles[kLandingCircle];
    const float top = target.parentPosition.y + target.offsetY * target.parentScale.y +
                      std::fabs(target.radius * target.parentScale.y);
    GameObject* dropped = CreateGameObject("Dropped", "Transform", nullptr);
    static_cast<Transform*>(dropped->QueryTransform())
        ->SetLocalPosition(Vector3f(target.parentPosition.x + target.offsetX * target.parentScale.x,
                                    top + kDroppedRadius + kDropHeight, 0.0f));
    auto* circle = static_cast<CircleCollider2D*>(Object::Produce(CircleCollider2D::kClassID, 0, kMemBaseObject,
                                                                  kCreateObjectDefault));
    circle->Reset();
    circle->SetRadius(kDroppedRadius);
    dropped->AddComponentInternal(circle);
    auto* body = static_cast<TestRigidbody2D*>(Object::Produce(TestRigidbody2D::kClassID, 0, kMemBaseObject,
                                                               kCreateObjectDefault));
    dropped->AddComponentInternal(body);
    dropped->Activate();
    body->MakeBody();

    // A generous cap: the ball lands and sleeps within a few hundred steps.
    const int kMaxFrames = 5000;
    int frame = 0;
    for (; frame < kMaxFrames && body->GetBody()->IsAwake(); ++frame)
    {
        s_ScriptedNanoseconds += 20000000ull;
        PlayerLoop();
    }
    if (body->GetBody()->IsAwake()) return Fail("the dropped ball did not come to rest");
    const Vector3f rest = static_cast<Transform*>(dropped->QueryTransform())->GetPosition();
    char line[160];
    std::snprintf(line, sizeof(line), "rest %.5f %.5f", rest.x, rest.y);
    Record(line);
    PlayerCleanup();
    DestroyDevice();
    PlayerFinalCleanup();
    ReportTrace();
    return 0;
}

// The threads of this process, as the system lists them.
int CountProcessThreads()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

int gThreadsBeforeStart = 0;

// Runs first when the process exits, before static objects are destroyed: any thread the start
// left running would meet them half destroyed.
void ReportThreadsAtExit()
{
    std::printf("threads before the start %d, at exit %d\n", gThreadsBeforeStart, CountProcessThreads());
    std::fflush(stdout);
}
} // namespace

// The shell's own start through its entry points: a failure ends the process with status 1.
int RunEntryPointStart(const char* bundleFolder)
{
    static const char* const arguments[] = {"tovra-player"};
    PlayerInitWithCommandLine(1, arguments);
    gThreadsBeforeStart = CountProcessThreads();
    std::atexit(&ReportThreadsAtExit);
    PlayerStartNoGraphics(bundleFolder);
    std::printf("started without graphics\n");
    return 0;
}

int RunPlayerScenario(const char* scenario, const char* bundleFolder)
{
    if (bundleFolder != nullptr && std::strcmp(scenario, "entry-points") == 0) return RunEntryPointStart(bundleFolder);
    if (bundleFolder != nullptr && std::strcmp(scenario, "player") == 0) return RunPlayer(bundleFolder);
    if (bundleFolder != nullptr && std::strcmp(scenario, "platform") == 0) return RunOnScriptedPlatform(bundleFolder);
    if (bundleFolder != nullptr && std::strcmp(scenario, "physics") == 0) return RunPhysicsScene(bundleFolder);
    if (bundleFolder != nullptr && std::strcmp(scenario, "physics2d") == 0) return RunPhysics2DScene(bundleFolder);
    std::fprintf(stderr, "unknown scenario %s\n", scenario);
    return 2;
}
