// Preferences, scenes, asynchronous operations, resources and scriptable objects as scripts see
// them, over the engine's internal calls.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/Thread.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/AsyncRequests.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/SceneManagement.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Platform/iOS/PreferenceStore.h"
#include "Platform/iOS/Tests/IOSTestSandbox.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"

namespace
{
namespace te = TovraEngine;
using managed_api_tests::ManagedApiLogRecorder;
using managed_api_tests::RaisedExceptionClass;

qorvax::String* Text(const char* text)
{
    return qorvax::StringNew(text);
}

std::string Read(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : "(null)";
}

// The player's user-defaults store under a sandbox of its own, as the platform layer's store.
struct ScriptPreferences : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        UseStore(kUserDefaultsPreferenceStore);
    }
    void TearDown() override { SetPlatformLayer(m_Previous); }
    void UseStore(const PreferenceStoreServices& store)
    {
        m_Layer = *m_Previous;
        m_Layer.preferences = &store;
        SetPlatformLayer(&m_Layer);
    }

    IOSTestSandbox sandbox;
    const PlatformLayer* m_Previous = &GetPlatformLayer();
    PlatformLayer m_Layer{};
};

// The user-defaults store whose setters refuse every value.
bool RefuseInt(const char*, int)
{
    return false;
}
bool RefuseFloat(const char*, float)
{
    return false;
}
bool RefuseString(const char*, const char*)
{
    return false;
}

TEST_F(ScriptPreferences, EverySetterRaisesWhenTheStoreRefusesAndNothingIsStored)
{
    PreferenceStoreServices refusing = kUserDefaultsPreferenceStore;
    refusing.SetInt = RefuseInt;
    refusing.SetFloat = RefuseFloat;
    refusing.SetString = RefuseString;
    UseStore(refusing);
    const std::function<void()> setters[] = {
        [] { te::PlayerPrefs::SetInt(Text("key"), 1); },
        [] { te::PlayerPrefs::SetFloat(Text("key"), 1.5f); },
        [] { te::PlayerPrefs::SetString(Text("key"), Text("value")); },
    };
    for (size_t i = 0; i < std::size(setters); ++i)
    {
        std::string raised, message;
        try
        {
            setters[i]();
        }
        catch (const qorvax::ManagedException& e)
        {
            raised = e.Get()->GetClass()->GetFullName();
            message = e.Get()->GetMessage();
        }
        EXPECT_EQ(raised, "TovraEngine.PreferencesException") << i;
        EXPECT_EQ(message, te::PlayerPrefs::kRefusedMessage) << i;
    }
    EXPECT_FALSE(te::PlayerPrefs::HasKey(Text("key")));
    // The refusal is the store's: the Try forms answer it without raising.
    EXPECT_FALSE(te::PlayerPrefs::TrySetInt(Text("key"), 1));
}

// The player's store and the in-memory one that serves until the shell installs it.
TEST_F(ScriptPreferences, MissingAndOtherKindsReadAsTheDefault)
{
    for (const PreferenceStoreServices* store : {&kUserDefaultsPreferenceStore, GetDefaultPlatformLayer().preferences})
    {
        SCOPED_TRACE(store == &kUserDefaultsPreferenceStore ? "user defaults" : "memory");
        UseStore(*store);
        EXPECT_EQ(Read(te::PlayerPrefs::GetString(Text("absent"), nullptr)), "");
        EXPECT_EQ(Read(te::PlayerPrefs::GetString(Text("absent"))), "");
        EXPECT_EQ(Read(te::PlayerPrefs::GetString(Text("absent"), Text("fallback"))), "fallback");

        te::PlayerPrefs::SetFloat(Text("volume"), 0.75f);
        te::PlayerPrefs::SetInt(Text("runs"), 3);
        te::PlayerPrefs::SetString(Text("name"), Text("Ada"));
        EXPECT_EQ(te::PlayerPrefs::GetInt(Text("volume"), -1), -1);
        EXPECT_EQ(te::PlayerPrefs::GetFloat(Text("runs"), -1.5f), -1.5f);
        EXPECT_EQ(te::PlayerPrefs::GetInt(Text("name"), -1), -1);
        EXPECT_EQ(te::PlayerPrefs::GetFloat(Text("volume")), 0.75f);
        EXPECT_EQ(te::PlayerPrefs::GetInt(Text("runs")), 3);
        EXPECT_EQ(Read(te::PlayerPrefs::GetString(Text("runs"), Text("not text"))), "not text");
        EXPECT_EQ(te::PlayerPrefs::GetInt(Text("absent")), 0);

        te::PlayerPrefs::DeleteKey(Text("runs"));
        EXPECT_FALSE(te::PlayerPrefs::HasKey(Text("runs")));
        EXPECT_TRUE(te::PlayerPrefs::HasKey(Text("name")));
        te::PlayerPrefs::DeleteAll();
        EXPECT_FALSE(te::PlayerPrefs::HasKey(Text("name")));
    }
}

TEST_F(ScriptPreferences, ANullKeyIsTheEmptyKey)
{
    EXPECT_FALSE(te::PlayerPrefs::HasKey(nullptr));
    te::PlayerPrefs::SetString(Text(""), Text("empty key"));
    EXPECT_TRUE(te::PlayerPrefs::HasKey(nullptr));
    EXPECT_EQ(Read(te::PlayerPrefs::GetString(nullptr, nullptr)), "empty key");
    te::PlayerPrefs::DeleteKey(nullptr);
    EXPECT_FALSE(te::PlayerPrefs::HasKey(Text("")));
}

TEST_F(ScriptPreferences, SavedValuesSurviveANewLaunchAndDeleteAllEmptiesTheStore)
{
    te::PlayerPrefs::SetInt(Text("runs"), 1);
    te::PlayerPrefs::SetString(Text("name"), Text("Ada"));
    te::PlayerPrefs::Save();
    sandbox.Relaunch();
    EXPECT_EQ(te::PlayerPrefs::GetInt(Text("runs"), 0), 1);
    EXPECT_EQ(Read(te::PlayerPrefs::GetString(Text("name"))), "Ada");
    te::PlayerPrefs::DeleteAll();
    EXPECT_FALSE(te::PlayerPrefs::HasKey(Text("runs")));
    EXPECT_FALSE(te::PlayerPrefs::HasKey(Text("name")));
}

struct ScriptScenes : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }
};

TEST_F(ScriptScenes, OnlyABoxedSceneWithTheSameHandleIsEqual)
{
    const te::SceneManagement::Scene scene{7};
    const te::SceneManagement::Scene same{7};
    const te::SceneManagement::Scene other{8};
    const int32_t seven = 7;
    EXPECT_TRUE(scene.Equals(qorvax::BoxValue(same)));
    EXPECT_FALSE(scene.Equals(qorvax::BoxValue(other)));
    EXPECT_FALSE(scene.Equals(qorvax::BoxValue(seven)));
    EXPECT_FALSE(scene.Equals(nullptr));
    EXPECT_EQ(scene.GetHashCode(), 7);
}

TEST_F(ScriptScenes, WithNoSceneTheActiveHandleIsZeroAndAnUnknownHandleHasNoName)
{
    const te::SceneManagement::Scene active = te::SceneManagement::SceneManager::GetActiveScene();
    EXPECT_EQ(active.get_handle(), 0);
    EXPECT_EQ(active.get_name(), nullptr);
    EXPECT_EQ(te::SceneManagement::Scene{12345}.get_name(), nullptr);
}

TEST_F(ScriptScenes, ASceneOutsideTheBuildLogsAndLoadsNothing)
{
    ManagedApiLogRecorder log;
    EXPECT_EQ(te::SceneManagement::SceneManager::LoadSceneAsync(Text("Nowhere"),
                                                               te::SceneManagement::LoadSceneMode::Additive),
              nullptr);
    te::Application::LoadSceneByName(Text("Nowhere"));
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.message, "Scene 'Nowhere' (-1) couldn't be loaded because it has not been added to the build "
                                 "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                                 "settings use the menu File->Build Settings...");
}

// A native operation whose state the test sets.
class ScriptedOperation : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return progress; }
    int GetPriority() override { return priority; }
    void SetPriority(int value) override { priority = value; }
    bool GetAllowSceneActivation() override { return allow; }
    void SetAllowSceneActivation(bool value) override { allow = value; }

    bool done = false;
    float progress = 0.25f;
    int priority = 3;
    bool allow = true;
};

struct ScriptAsyncOperations : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        native = NewObjectWithLabel<ScriptedOperation>(kAsyncOperationLabel);
        managed = qorvax::New<te::AsyncOperation>();
        managed->m_Ptr.value = intptr_t(static_cast<AsyncOperation*>(native));
        native->Retain(); // the test's own, so that the operation outlives the managed release
    }
    void TearDown() override
    {
        if (managed->m_Ptr.value != 0) managed->InternalDestroy();
        native->Release();
    }

    ScriptedOperation* native = nullptr;
    te::AsyncOperation* managed = nullptr;
};

TEST_F(ScriptAsyncOperations, AccessorsReachTheNativeOperationAndANegativePriorityIsStoredAsZero)
{
    EXPECT_FALSE(managed->get_isDone());
    EXPECT_EQ(managed->get_progress(), 0.25f);
    EXPECT_EQ(managed->get_priority(), 3);
    managed->set_allowSceneActivation(false);
    EXPECT_FALSE(native->allow);
    EXPECT_FALSE(managed->get_allowSceneActivation());
    native->done = true;
    EXPECT_TRUE(managed->get_isDone());

    ManagedApiLogRecorder log;
    managed->set_priority(-5);
    EXPECT_EQ(native->priority, 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Priority can't be set to negative value");
    managed->set_priority(9);
    EXPECT_EQ(managed->get_priority(), 9);
}

// A release followed by the finaliser (or a second release) drops the managed reference once.
TEST_F(ScriptAsyncOperations, TheManagedReferenceIsReleasedOnce)
{
    managed->InternalDestroy();
    EXPECT_EQ(native->GetReferenceCount(), 1);
    EXPECT_EQ(managed->m_Ptr.value, 0);
    EXPECT_EQ(RaisedExceptionClass([&] { managed->InternalDestroy(); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedExceptionClass([&] { managed->Finalize(); }), "");
    EXPECT_EQ(native->GetReferenceCount(), 1);
}

TEST_F(ScriptAsyncOperations, WithoutANativeOperationEveryAccessorRaisesGetRef)
{
    auto* empty = qorvax::New<te::AsyncOperation>();
    const std::function<void()> calls[] = {
        [&] { empty->get_isDone(); },
        [&] { empty->get_progress(); },
        [&] { empty->get_priority(); },
        [&] { empty->set_priority(1); },
        [&] { empty->get_allowSceneActivation(); },
        [&] { empty->set_allowSceneActivation(true); },
        [&] { empty->InternalDestroy(); },
    };
    for (size_t i = 0; i < std::size(calls); ++i)
    {
        std::string message;
        try
        {
            calls[i]();
        }
        catch (const qorvax::ManagedException& e)
        {
            EXPECT_EQ(e.Get()->GetClass()->GetFullName(), "System.NullReferenceException") << i;
            message = e.Get()->GetMessage();
        }
        EXPECT_EQ(message, "GetRef") << i;
    }
    // A negative priority is refused before the missing operation is noticed.
    ManagedApiLogRecorder log;
    EXPECT_EQ(RaisedExceptionClass([&] { empty->set_priority(-1); }), "System.NullReferenceException");
    EXPECT_EQ(log.Entries().size(), 1u);
    managed->InternalDestroy();
}

struct ScriptAsyncOperationConcurrency : ScriptAsyncOperations
{
};

// The finaliser's thread drops the managed reference while the main thread keeps taking and
// dropping its own: the operation is released on the main thread, never destroyed mid-use.
TEST_F(ScriptAsyncOperationConcurrency, AFinaliserReleaseIsHandedToTheMainThread)
{
    std::atomic<bool> released{false};
    std::thread finaliser([&] {
        qorvax::Thread* thread = qorvax::ThreadAttach(qorvax::GetRootDomain());
        managed->InternalDestroy();
        qorvax::ThreadDetach(thread);
        released = true;
    });
    while (!released)
    {
        native->Retain();
        native->Release();
    }
    finaliser.join();
    EXPECT_EQ(native->GetReferenceCount(), 2);
    GetBackgroundWorkerPool().RunMainThreadCallbacks();
    EXPECT_EQ(native->GetReferenceCount(), 1);
}

struct ScriptResourcesAndScriptableObjects : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }
};

TEST_F(ScriptResourcesAndScriptableObjects, ANullTypeRaisesAndAnUnknownScriptNameLogsAndGivesNull)
{
    std::string message;
    try
    {
        te::Resources::Load(Text("Prefabs/Marker"), nullptr);
    }
    catch (const qorvax::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass()->GetFullName(), "System.NullReferenceException");
        message = e.Get()->GetMessage();
    }
    EXPECT_EQ(message, "(null)");

    ManagedApiLogRecorder log;
    EXPECT_EQ(te::ScriptableObject::CreateInstance(Text("NoSuchScript")), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "Instance of NoSuchScript couldn't be created because there is no script with that name.");
}
} // namespace
