// The application, screen, time, device and profiler services as scripts see them, and the rest
// of script logging: the engine's log reaching the scripts' callbacks, the logger interface, the
// composite text format and the developer console.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Heap.h"
#include "Kits/Qorvax/Invoke.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/UIKit/UIApplication.h"
#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/SystemInfo.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/Time.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Platform/iOS/Tests/IOSTestSandbox.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/TargetFrameRate.h"
#include "Runtime/Qorvax/ScriptingLogCallback.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
namespace engine_api = TovraEngine;

// The platform clock the time manager reads, moved by hand (ticks are nanoseconds).
double gServicesNow = 0.0;
uint64_t ServicesTicks()
{
    return uint64_t(std::llround(gServicesNow * 1e9));
}
bool ServicesTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

struct ScriptTime : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        layer = GetDefaultPlatformLayer();
        layer.GetTicks = &ServicesTicks;
        layer.GetTimebase = &ServicesTimebase;
        gServicesNow = 500.0;
        SetPlatformLayer(&layer);
        time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        time->Reset();
        time->ResetClocks(true);
        SetGlobalManagerSlot(kTimeManager, time);
    }
    void TearDown() override
    {
        SetGlobalManagerSlot(kTimeManager, nullptr);
        DeleteObjectWithLabel(time, kMemBaseObject);
        SetPlatformLayer(nullptr);
    }
    // Real time moves on, then the time update and the fixed steps run as the player loop runs them.
    void Frame(double realSeconds)
    {
        gServicesNow += realSeconds;
        time->Update();
        while (time->StepFixedClock())
        {
        }
    }

    PlatformLayer layer;
    TimeManager* time = nullptr;
};

TEST_F(ScriptTime, EveryClockIsTheManagersNarrowedToFloat)
{
    engine_api::Time::set_timeScale(0.5f);
    for (int frame = 0; frame < 6; ++frame)
        Frame(0.0371);
    // A level load moves the level's clock origin; real time then runs on past the frame.
    time->OnSceneLoaded();
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.0371);
    Frame(0.0413);
    gServicesNow += 0.0057;

    struct Case
    {
        const char* what;
        float script;
        float manager;
    };
    const Case cases[] = {
        {"time", engine_api::Time::get_time(), float(time->GetCurTime())},
        {"timeSinceLevelLoad", engine_api::Time::get_timeSinceLevelLoad(), float(time->GetTimeSinceSceneLoad())},
        {"deltaTime", engine_api::Time::get_deltaTime(), time->GetDeltaTime()},
        {"fixedTime", engine_api::Time::get_fixedTime(), float(time->GetFixedTime())},
        {"unscaledTime", engine_api::Time::get_unscaledTime(), float(time->GetUnscaledTime())},
        {"unscaledDeltaTime", engine_api::Time::get_unscaledDeltaTime(), float(time->GetUnscaledDeltaTime())},
        {"fixedDeltaTime", engine_api::Time::get_fixedDeltaTime(), time->GetFixedDeltaTime()},
        {"timeScale", engine_api::Time::get_timeScale(), 0.5f},
        {"realtimeSinceStartup", engine_api::Time::get_realtimeSinceStartup(), float(time->GetRealtime())},
    };
    std::set<float> distinct;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.script, c.manager) << c.what;
        distinct.insert(c.script);
    }
    // No two clocks agree here, so a call answering another clock would show.
    EXPECT_EQ(distinct.size(), std::size(cases));
    EXPECT_FLOAT_EQ(engine_api::Time::get_deltaTime(), 0.5f * engine_api::Time::get_unscaledDeltaTime());
}

TEST_F(ScriptTime, ScalesOutside0To100AreRefusedAndLogged)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float scale;
        bool stored;
    };
    const Case cases[] = {{100.0f, true}, {100.5f, false}, {0.0f, true}, {-0.1f, false}, {nan, false}, {2.5f, true},
                          {std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases)
    {
        const float before = engine_api::Time::get_timeScale();
        managed_api_tests::ManagedApiLogRecorder log;
        engine_api::Time::set_timeScale(c.scale);
        const std::vector<managed_api_tests::ManagedApiLogRecorder::Entry> entries = log.Entries();
        if (c.stored)
        {
            EXPECT_EQ(engine_api::Time::get_timeScale(), c.scale);
            EXPECT_TRUE(entries.empty()) << c.scale;
        }
        else
        {
            EXPECT_EQ(engine_api::Time::get_timeScale(), before) << c.scale;
            ASSERT_EQ(entries.size(), 1u) << c.scale;
            EXPECT_EQ(entries[0].message, "Time.timeScale is out of range. Needs to be between 0 and 100.");
            EXPECT_EQ(entries[0].logType, 0);
        }
    }
}

std::vector<int>& RecordedFrameRates()
{
    static std::vector<int> rates;
    return rates;
}

void RecordFrameRate(int rate)
{
    RecordedFrameRates().push_back(rate);
}

struct ScriptApplication : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        std::filesystem::create_directories(sandbox.Bundle());
        uikit::UIApplication::sharedApplication().Reset();
    }
    void TearDown() override { uikit::UIApplication::sharedApplication().Reset(); }
    void WriteBundleVersion(const char* version)
    {
        std::ofstream(sandbox.Bundle() + "/Info.plist", std::ios::trunc)
            << "<plist><dict><key>CFBundleVersion</key><string>" << version << "</string></dict></plist>";
        // The bundle reads its property list again on next use.
        uikit::NSBundle::SetMainBundlePath("");
    }

    IOSTestSandbox sandbox;
};

std::string ServicesText(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : "(null)";
}

TEST_F(ScriptApplication, FixedFactsFoldersAndTheVersionReadOnce)
{
    EXPECT_TRUE(engine_api::Application::get_isPlaying());
    EXPECT_FALSE(engine_api::Application::get_isEditor());
    EXPECT_EQ(engine_api::Application::get_platform(), engine_api::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(int32_t(engine_api::Application::get_platform()), 8);
    EXPECT_EQ(ServicesText(engine_api::Application::get_tovraVersion()), "5.3.5f1");
    EXPECT_EQ(ServicesText(engine_api::Application::get_dataPath()), sandbox.Bundle() + "/Data");
    EXPECT_EQ(ServicesText(engine_api::Application::get_persistentDataPath()), sandbox.Home() + "/Documents");

    WriteBundleVersion("2.4.1");
    EXPECT_EQ(ServicesText(engine_api::Application::get_version()), "2.4.1");
    // A bundle changed while running is not seen: the first answer is kept.
    WriteBundleVersion("3.0");
    EXPECT_EQ(ServicesText(engine_api::Application::get_version()), "2.4.1");
}

// Without a documents folder there is no persistent data path, and nothing is made in its place.
std::string NoDocumentsFolder()
{
    return std::string();
}

TEST_F(ScriptApplication, NoDocumentsFolderGivesAnEmptyPersistentDataPath)
{
    PlatformLayer layer = GetDefaultPlatformLayer();
    ApplicationFolderServices folders = *layer.folders;
    folders.GetDocumentsFolder = &NoDocumentsFolder;
    layer.folders = &folders;
    SetPlatformLayer(&layer);
    EXPECT_EQ(ServicesText(engine_api::Application::get_persistentDataPath()), "");
    SetPlatformLayer(nullptr);
}

TEST_F(ScriptApplication, QuitSetsOneFlagWhateverTheCount)
{
    // Without an input manager the request has nowhere to go and changes nothing.
    engine_api::Application::Quit();

    InputManager* input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
    input->Reset();
    SetGlobalManagerSlot(kInputManager, input);
    EXPECT_FALSE(input->GetShouldQuit());
    engine_api::Application::Quit();
    engine_api::Application::Quit();
    // One flag, so one shut-down at the end of the frame (the player's run shows it).
    EXPECT_TRUE(input->GetShouldQuit());
    SetGlobalManagerSlot(kInputManager, nullptr);
    DeleteObjectWithLabel(input, kMemBaseObject);
}

TEST_F(ScriptApplication, OpenURLPassesOnlyARealURL)
{
    engine_api::Application::OpenURL(nullptr);
    engine_api::Application::OpenURL(qorvax::StringNew(""));
    engine_api::Application::OpenURL(qorvax::StringNew("https://example.com/store"));
    EXPECT_EQ(uikit::UIApplication::sharedApplication().OpenedURLs(),
              std::vector<std::string>{"https://example.com/store"});
}

TEST_F(ScriptApplication, TargetFrameRateTellsTheShell)
{
    RecordedFrameRates().clear();
    SetTargetFrameRateListener(&RecordFrameRate);
    engine_api::Application::set_targetFrameRate(20);
    engine_api::Application::set_targetFrameRate(-1);
    SetTargetFrameRateListener(nullptr);
    EXPECT_EQ(RecordedFrameRates(), (std::vector<int>{20, -1}));
    EXPECT_EQ(GetTargetFrameRate(), -1);
}

TEST_F(ScriptApplication, LanguageReachabilityAndIdentifierComeFromTheDevice)
{
    struct Case
    {
        const char* language;
        int languageValue;
        uint32_t flags;
        bool readable;
        engine_api::NetworkReachability reachability;
    };
    const Case cases[] = {
        {"de", 15, uikit::kReachabilityFlagReachable, true, engine_api::NetworkReachability::ReachableViaLocalAreaNetwork},
        {"pt-BR", 28, uikit::kReachabilityFlagReachable | uikit::kReachabilityFlagIsWWAN, true,
         engine_api::NetworkReachability::ReachableViaCarrierDataNetwork},
        {"xx", 42, uikit::kReachabilityFlagReachable, false, engine_api::NetworkReachability::NotReachable},
        {"ja", 22, 0, true, engine_api::NetworkReachability::NotReachable},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language);
        uikit::DeviceProfile profile;
        profile.preferredLanguages = {c.language};
        profile.reachabilityFlags = c.flags;
        profile.reachabilityReadable = c.readable;
        uikit::SetDeviceProfile(profile);
        uikit::NSUserDefaults::resetStandardUserDefaults();
        ResetDeviceInfo();
        EXPECT_EQ(engine_api::Application::get_systemLanguage(), c.languageValue);
        EXPECT_EQ(engine_api::Application::get_internetReachability(), c.reachability);
        EXPECT_EQ(ServicesText(engine_api::SystemInfo::get_deviceUniqueIdentifier()), GetDeviceUniqueIdentifier());
    }
}

TEST(ScriptSystemInfo, ImageEffectsNeedRenderTexturesOfAnySize)
{
    managed_api_tests::EnsureManagedRuntime();
    const GraphicsCaps saved = GetGraphicsCaps();
    struct Case
    {
        bool renderToTexture;
        int npotRenderTextures;
        bool supported;
    };
    for (const Case& c : {Case{true, 1, true}, Case{true, 2, true}, Case{true, 0, false}, Case{false, 2, false}})
    {
        GetGraphicsCaps().hasRenderToTexture = c.renderToTexture;
        GetGraphicsCaps().npotRenderTextureSupport = c.npotRenderTextures;
        EXPECT_EQ(engine_api::SystemInfo::get_supportsImageEffects(), c.supported)
            << c.renderToTexture << " " << c.npotRenderTextures;
    }
    GetGraphicsCaps() = saved;
}

size_t RegistrySum(size_t (BaseAllocator::*figure)() const)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    size_t total = 0;
    for (int i = 0; i < registry.GetAllocatorCount(); ++i)
        total += (registry.GetRegisteredAllocator(i)->*figure)();
    return total;
}

// The figure the call answers, taken between two equal sums of the allocators' own counters (other
// threads may allocate meanwhile; a few tries find a quiet moment).
bool MatchesRegistrySum(uint32_t (*call)(), size_t (BaseAllocator::*figure)() const)
{
    call();
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const size_t before = RegistrySum(figure);
        const uint32_t answered = call();
        if (RegistrySum(figure) == before) return answered == MemoryTotalAs32Bits(before);
    }
    return false;
}

TEST(ScriptProfiler, ManagedHeapReadsZeroAndTotalsAreTheAllocatorsSums)
{
    managed_api_tests::EnsureManagedRuntime();
    EXPECT_EQ(engine_api::Profiler::GetQorvaxHeapSize(), 0u);
    EXPECT_EQ(engine_api::Profiler::GetQorvaxUsedSize(), 0u);
    EXPECT_GT(engine_api::Profiler::GetTotalAllocatedMemory(), 0u);
    EXPECT_TRUE(MatchesRegistrySum(&engine_api::Profiler::GetTotalAllocatedMemory, &BaseAllocator::GetAllocatedMemorySize));
    EXPECT_TRUE(MatchesRegistrySum(&engine_api::Profiler::GetTotalReservedMemory, &BaseAllocator::GetTotalUsedSize));

    // Totals past 32 bits stop at the largest value instead of wrapping to a small one.
    const size_t kGiB = size_t(1) << 30;
    struct Case
    {
        size_t bytes;
        uint32_t answered;
    };
    for (const Case& c : {Case{0, 0}, Case{4096, 4096}, Case{UINT32_MAX, UINT32_MAX}, Case{size_t(UINT32_MAX) + 1, UINT32_MAX},
                          Case{5 * kGiB, UINT32_MAX}})
        EXPECT_EQ(MemoryTotalAs32Bits(c.bytes), c.answered) << c.bytes;
}

// The build's debug flag and the developer console, with and without their engine objects.
class ConsoleGUIModule : public IIMGUI
{
public:
    ScriptingClassPtr GetGUIStyleClass() override { return nullptr; }
    bool GetDeveloperConsoleVisible() const override { return visible; }
    void SetDeveloperConsoleVisible(bool value) override { visible = value; }
    bool visible = false;
};

TEST(ScriptDebug, ConsoleAndDebugBuildReadTheirOwners)
{
    managed_api_tests::EnsureManagedRuntime();
    IIMGUI* savedModule = GetIMGUIModule();
    SetIMGUIModule(nullptr);
    engine_api::Debug::set_developerConsoleVisible(true);
    EXPECT_FALSE(engine_api::Debug::get_developerConsoleVisible());
    ConsoleGUIModule module;
    SetIMGUIModule(&module);
    engine_api::Debug::set_developerConsoleVisible(true);
    EXPECT_TRUE(module.visible);
    EXPECT_TRUE(engine_api::Debug::get_developerConsoleVisible());
    engine_api::Debug::set_developerConsoleVisible(false);
    EXPECT_FALSE(module.visible);
    SetIMGUIModule(savedModule);

    EXPECT_FALSE(engine_api::Debug::get_isDebugBuild());
    BuildSettings* settings = NewObjectWithLabel<BuildSettings>(kMemBaseObject, kMemBaseObject);
    SetGlobalManagerSlot(kBuildSettings, settings);
    for (bool debug : {true, false})
    {
        settings->isDebugBuild = debug;
        EXPECT_EQ(engine_api::Debug::get_isDebugBuild(), debug);
    }
    SetGlobalManagerSlot(kBuildSettings, nullptr);
    DeleteObjectWithLabel(settings, kMemBaseObject);
}

// What the scripts' log callbacks and the recording sink were handed, in order.
std::mutex gServicesLogMutex;
std::vector<std::string> gServicesLogCalls;

void ServicesLogCall(const std::string& line)
{
    std::lock_guard<std::mutex> lock(gServicesLogMutex);
    gServicesLogCalls.push_back(line);
}

std::vector<std::string> TakeServicesLogCalls()
{
    std::lock_guard<std::mutex> lock(gServicesLogMutex);
    return std::exchange(gServicesLogCalls, {});
}

class ServicesLogListener : public qorvax::Object
{
public:
    static void MainThread(qorvax::String* message, qorvax::String*, engine_api::LogType kind)
    {
        ServicesLogCall("main " + qorvax::StringToUTF8(message) + " " + std::to_string(int(kind)));
    }
    static void AnyThread(qorvax::String* message, qorvax::String*, engine_api::LogType kind)
    {
        ServicesLogCall("any " + qorvax::StringToUTF8(message) + " " + std::to_string(int(kind)));
    }
    QORVAX_CLASS(ServicesLogListener, qorvax::Object, "ManagedTests.dll", "ManagedTests", "ServicesLogListener")
    {
        c.Method("MainThread", &ServicesLogListener::MainThread);
        c.Method("AnyThread", &ServicesLogListener::AnyThread);
    }
};

engine_api::LogMessageCallback* ServicesListener(const char* method)
{
    return static_cast<engine_api::LogMessageCallback*>(
        qorvax::DelegateCreate(qorvax::ClassOf<engine_api::LogMessageCallback>(), nullptr,
                               qorvax::ClassOf<ServicesLogListener>()->GetMethod(method)));
}

struct ScriptLogCallbacks : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        RegisterScriptingLogMessageCallback();
        engine_api::Application::s_LogCallbackMainThread = ServicesListener("MainThread");
        engine_api::Application::s_LogCallbackAnyThread = ServicesListener("AnyThread");
        TakeServicesLogCalls();
    }
    void TearDown() override
    {
        engine_api::Application::s_LogCallbackMainThread = nullptr;
        engine_api::Application::s_LogCallbackAnyThread = nullptr;
        UnregisterScriptingLogMessageCallback();
    }
};

TEST_F(ScriptLogCallbacks, AScriptsMessageReachesBothSlotsWithItsKind)
{
    struct Case
    {
        void (*log)(qorvax::Object*);
        const char* text;
        int kind;
    };
    const Case cases[] = {
        {&engine_api::Debug::Log, "plain", 3},
        {static_cast<void (*)(qorvax::Object*)>(&engine_api::Debug::LogWarning), "careful", 2},
        {static_cast<void (*)(qorvax::Object*)>(&engine_api::Debug::LogError), "broken", 0},
    };
    for (const Case& c : cases)
    {
        c.log(qorvax::StringNew(c.text));
        const std::string suffix = std::string(c.text) + " " + std::to_string(c.kind);
        EXPECT_EQ(TakeServicesLogCalls(), (std::vector<std::string>{"main " + suffix, "any " + suffix}));
    }
    // Engine messages reach them too.
    ErrorString("engine trouble");
    EXPECT_EQ(TakeServicesLogCalls(), (std::vector<std::string>{"main engine trouble 0", "any engine trouble 0"}));
}

TEST_F(ScriptLogCallbacks, AWorkerThreadsMessageSkipsTheMainThreadSlot)
{
    std::thread worker([] {
        ScriptingAttachCurrentThreadCounted(ScriptingGetRootDomain());
        engine_api::Debug::Log(qorvax::StringNew("from the worker"));
        ScriptingDetachCurrentThreadCounted();
        // A thread the runtime does not know cannot run managed code: its entry reaches no script.
        WarningString("unattached");
    });
    qorvax::BlockingRegion([&] { worker.join(); });
    EXPECT_EQ(TakeServicesLogCalls(), std::vector<std::string>{"any from the worker 3"});
}

// A handler that records what reaches it.
class RecordingLogSink : public qorvax::Object, public engine_api::ILogSink
{
public:
    void LogFormat(engine_api::LogType kind, engine_api::Object*, qorvax::String* format,
                   qorvax::Array<qorvax::Object*>* args) override
    {
        ServicesLogCall("format " + std::to_string(int(kind)) + " " +
                        qorvax::StringToUTF8(engine_api::ApiString::Format(format, args)));
    }
    void LogException(qorvax::Exception*, engine_api::Object*) override { ServicesLogCall("exception"); }

    QORVAX_CLASS(RecordingLogSink, qorvax::Object, "ManagedTests.dll", "ManagedTests", "RecordingLogSink")
    {
        c.Implements(qorvax::type<engine_api::ILogSink>);
        c.VirtualMethod("LogFormat", &RecordingLogSink::LogFormat);
        c.VirtualMethod("LogException", &RecordingLogSink::LogException);
    }
};

TEST(ScriptLogger, CallsDispatchThroughTheLoggerInterface)
{
    managed_api_tests::EnsureManagedRuntime();
    TakeServicesLogCalls();
    engine_api::ScriptLogger* logger =
        qorvax::New<engine_api::ScriptLogger>(static_cast<qorvax::Object*>(qorvax::New<RecordingLogSink>()));
    engine_api::IScriptLogger* asInterface = logger;
    asInterface->Log(engine_api::LogType::Warning, qorvax::StringNew("one"));
    asInterface->Log(engine_api::LogType::Error, nullptr, nullptr);

    // The same through the interface's metadata, as managed callers reach it.
    const qorvax::Method* logWithContext = qorvax::ClassOf<engine_api::IScriptLogger>()->GetMethod("Log", 3);
    ASSERT_NE(logWithContext, nullptr);
    engine_api::LogType kind = engine_api::LogType::Log;
    void* args[] = {&kind, qorvax::StringNew("three"), nullptr};
    qorvax::Exception* raised = nullptr;
    qorvax::Invoke(qorvax::GetVirtualMethod(logger, logWithContext), logger, args, &raised);
    EXPECT_EQ(raised, nullptr);

    // The filter and the switch are the logger's properties; exceptions pass any filter.
    logger->set_filter(engine_api::LogType::Warning);
    asInterface->Log(engine_api::LogType::Log, qorvax::StringNew("dropped"));
    asInterface->LogException(qorvax::New<qorvax::Exception>(), nullptr);
    logger->set_enabled(false);
    asInterface->LogException(qorvax::New<qorvax::Exception>(), nullptr);
    EXPECT_EQ(logger->get_filter(), engine_api::LogType::Warning);
    EXPECT_EQ(TakeServicesLogCalls(), (std::vector<std::string>{"format 2 one", "format 0 Null", "format 3 three", "exception"}));
}

TEST(ScriptApiString, FormatsTheValueTypesTextForms)
{
    managed_api_tests::EnsureManagedRuntime();
    const engine_api::Vector3 v{1.5f, -2.0f, 3.5f};
    auto* components = qorvax::NewArray<qorvax::Object*>(3);
    (*components)[0] = qorvax::BoxValue(v.x);
    (*components)[1] = qorvax::BoxValue(v.y);
    (*components)[2] = qorvax::BoxValue(v.z);
    qorvax::String* formatted = engine_api::ApiString::Format(qorvax::StringNew("({0:F1}, {1:F1}, {2:F1})"), components);
    EXPECT_EQ(qorvax::StringToUTF8(formatted), qorvax::StringToUTF8(v.ToString()));
    EXPECT_EQ(qorvax::StringToUTF8(formatted), "(1.5, -2.0, 3.5)");
}
} // namespace
