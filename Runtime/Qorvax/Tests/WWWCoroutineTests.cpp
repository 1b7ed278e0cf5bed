// Coroutines that yield web requests, over the web-request area's scripted transport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Kits/UIKit/Sandbox.h"
#include "Managed/TovraEngine/WWW.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Qorvax/Coroutine.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/CoroutineTestSupport.h"
#include "Runtime/WebRequest/Tests/RawBundleFixture.h"
#include "Runtime/WebRequest/Tests/ScriptedWWW.h"
#include "Runtime/WebRequest/WWWArchiveStream.h"
#include "Runtime/WebRequest/WWWWaitRecord.h"

using namespace script_tests;
using webrequest_tests::LiveScriptedRequests;
using webrequest_tests::ScriptedTransport;
using webrequest_tests::ScriptedWWW;
using Calls = std::vector<std::string>;

namespace
{
class WWWCoroutineWorld : public CoroutineWorld
{
protected:
    void SetUp() override
    {
        qorvax::ClassOf<TovraEngine::WWW>();
        CoroutineWorld::SetUp();
        ASSERT_NE(nullptr, GetCoreScriptingClasses().www);
        if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
        InitPathNamePersistentManager();
        m_SavedHome = uikit::NSHomeDirectory();
        uikit::SetSandboxHome(m_Home.Path());
        DestroyCachingManager();
        m_LiveBefore = LiveScriptedRequests().load();
    }
    void TearDown() override
    {
        for (ScriptingGCHandle handle : m_Handles)
            ScriptingGCHandleFree(handle);
        CoroutineWorld::TearDown();
        EXPECT_EQ(m_LiveBefore, LiveScriptedRequests().load()) << "a request was left alive";
        DestroyCachingManager();
        uikit::SetSandboxHome(m_SavedHome);
        CleanupPersistentManager();
    }

    // A request over the scripted transport and its managed object, which kYieldShared yields.
    ScriptedWWW& YieldedRequest(const char* url = "http://127.0.0.1/level.bundle")
    {
        WWW* request = CreateWWW(url, nullptr, -1, {});
        EXPECT_EQ(request, ScriptedTransport::Last());
        m_Managed = ScriptingObjectNew(GetCoreScriptingClasses().www);
        ScriptingObjectSetNativeRecord(m_Managed, request);
        m_Handles.push_back(ScriptingGCHandleNew(m_Managed));
        SharedYieldValue() = Kit(m_Managed);
        return *ScriptedTransport::Last();
    }
    // What disposing the managed request does: it forgets the request and drops its reference.
    void Dispose(ScriptedWWW& request, bool cancel)
    {
        if (cancel) request.Cancel();
        ScriptingObjectSetNativeRecord(m_Managed, nullptr);
        request.Release();
    }

    ScriptedTransport m_Transport;
    TempDirectory m_Home{"tovra-www-coroutines"};
    std::string m_SavedHome;
    ScriptingObjectPtr m_Managed = nullptr;
    std::vector<ScriptingGCHandle> m_Handles;
    int m_LiveBefore = 0;
};
} // namespace

// A script coroutine yields a request whose transport delivers a "TovraRaw" bundle in three
// blocks; it resumes in the frame whose registry update marked the stream processed, and the
// bundle it brought loads its asset.
TEST_F(WWWCoroutineWorld, ACoroutineResumesOnceItsArchiveDownloadIsProcessedAndTheBundleLoads)
{
    const std::vector<uint8_t> bundle = webrequest_tests::MakeRawBundle("web");
    QorvaxBehaviour& host = NewHost();
    ScriptedWWW& request = YieldedRequest();
    std::vector<ScriptingObjectPtr> started = {host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('w', {kYieldShared})))};
    EXPECT_EQ(Calls({"w0"}), TakeCalls());
    EXPECT_EQ(2, request.GetReferenceCount()) << "the wait holds one";

    const size_t third = bundle.size() / 3;
    request.Block(std::vector<uint8_t>(bundle.begin(), bundle.begin() + long(third)));
    request.WaitIdle();
    Frame(false);
    request.Block(std::vector<uint8_t>(bundle.begin() + long(third), bundle.begin() + long(2 * third)));
    request.WaitIdle();
    Frame(false);
    request.Block(std::vector<uint8_t>(bundle.begin() + long(2 * third), bundle.end()));
    request.Complete();
    request.WaitIdle();
    WWWArchiveStream* stream = request.GetArchiveStream();
    ASSERT_NE(nullptr, stream);
    ASSERT_TRUE(stream->IsFinal());
    ASSERT_FALSE(stream->HasError()) << stream->GetErrorText();
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(Calls({"|", "|"}), TakeCalls()) << "no resume while the bytes arrive";
    Frame(false);
    EXPECT_TRUE(stream->IsProcessed());
    EXPECT_EQ(Calls({"w1", "|"}), TakeCalls()) << "resumed in the frame of the update that processed it";
    EXPECT_EQ(1, request.GetReferenceCount()) << "the wait let go";

    AssetBundleLoadFromStreamAsyncOperation* operation = stream->GetOperation();
    operation->IntegrateMainThread();
    AssetBundle* loaded = dynamic_cast<AssetBundle*>(FindInstanceIDInMap(operation->GetAssetBundleInstanceID()));
    ASSERT_NE(nullptr, loaded) << operation->GetErrorMessage();
    const auto entry = loaded->m_Container.find("assets/Thing.asset");
    ASSERT_NE(loaded->m_Container.end(), entry);
    Object* asset = PPtrToObject(entry->second.asset.GetInstanceID());
    ASSERT_NE(nullptr, asset);
    EXPECT_STREQ("Thing", asset->GetName());

    UnloadAssetBundle(*loaded, true);
    Dispose(request, false);
    DestroyHost(host);
    ReleaseManagedCoroutines(started);
}

// The script cancels and releases the request while a coroutine waits on it: the wait's reference
// keeps it alive until the next poll finds it done.
TEST_F(WWWCoroutineWorld, CancelAndReleaseWhileACoroutineWaitsKeepTheRequestUntilItsPoll)
{
    QorvaxBehaviour& host = NewHost();
    ScriptedWWW& request = YieldedRequest();
    std::vector<ScriptingObjectPtr> started = {host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('c', {kYieldShared, kYieldNull})))};
    request.Block({'p', 'a', 'r', 't'});
    request.WaitIdle();
    Frame(false);
    EXPECT_EQ(Calls({"c0", "|"}), TakeCalls());
    const int live = LiveScriptedRequests().load();
    Dispose(request, true);
    EXPECT_EQ(live, LiveScriptedRequests().load()) << "the wait still holds it";
    Frame(false);
    EXPECT_EQ(Calls({"c1", "|"}), TakeCalls());
    EXPECT_EQ(live - 1, LiveScriptedRequests().load()) << "the poll that found it done let it go";
    Frame(false);
    EXPECT_EQ(Calls({"c2", "|"}), TakeCalls());
    DestroyHost(host);
    ReleaseManagedCoroutines(started);
}

// Each way of stopping a waiting coroutine ends its wait: the request loses the wait's reference
// and the coroutine never resumes (nor reports a failed continue) when the request finishes.
TEST_F(WWWCoroutineWorld, StoppingAWaitingCoroutineEndsItsWait)
{
    enum Stop
    {
        kStopAll,
        kStopThisCoroutine,
        kDeactivate,
        kDestroyOwner,
    };
    for (Stop stop : {kStopAll, kStopThisCoroutine, kDeactivate, kDestroyOwner})
    {
        SCOPED_TRACE(int(stop));
        bridge_tests::LogRecorder log;
        const int coroutines = GetLiveCoroutineCount();
        QorvaxBehaviour& host = NewHost();
        ScriptedWWW& request = YieldedRequest();
        std::vector<ScriptingObjectPtr> started = {host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('s', {kYieldShared})))};
        EXPECT_EQ(2, request.GetReferenceCount());
        switch (stop)
        {
        case kStopAll: host.StopAllCoroutines(); break;
        case kStopThisCoroutine:
            host.StopCoroutine(static_cast<Coroutine*>(ScriptingObjectGetNativeRecord(started[0])));
            break;
        case kDeactivate: host.GetGameObjectPtr()->SetActive(false); break;
        case kDestroyOwner: DestroyHost(host); break;
        }
        request.Complete();
        request.WaitIdle();
        Frame(false);
        EXPECT_EQ(Calls({"s0", "|"}), TakeCalls());
        EXPECT_EQ(1, request.GetReferenceCount());
        for (const bridge_tests::LogRecorder::Entry& entry : log.entries)
            EXPECT_EQ(std::string::npos, entry.message.find("Coroutine continue failure"));
        Dispose(request, false);
        if (stop != kDestroyOwner) DestroyHost(host);
        ReleaseManagedCoroutines(started);
        EXPECT_EQ(coroutines, GetLiveCoroutineCount());
    }
}

// A disposed request (its managed object holds none) is no wait: the coroutine ends there.
TEST_F(WWWCoroutineWorld, ADisposedRequestEndsTheCoroutine)
{
    const int coroutines = GetLiveCoroutineCount();
    QorvaxBehaviour& host = NewHost();
    ScriptedWWW& request = YieldedRequest();
    Dispose(request, true);
    std::vector<ScriptingObjectPtr> started = {host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('d', {kYieldShared, kYieldNull})))};
    Frame(false);
    Frame(false);
    EXPECT_EQ(Calls({"d0", "|", "|"}), TakeCalls());
    DestroyHost(host);
    ReleaseManagedCoroutines(started);
    EXPECT_EQ(coroutines, GetLiveCoroutineCount());
}

// The resumed step stops every coroutine of its owner, its own wait among them, while the poll is
// still in its continuation: the wait ends once and nothing touches it after (AddressSanitizer).
TEST_F(WWWCoroutineWorld, AResumedStepThatStopsItsOwnersCoroutinesEndsItsWaitOnce)
{
    const int coroutines = GetLiveCoroutineCount();
    QorvaxBehaviour& host = NewHost();
    StoppingHost() = &host;
    ScriptedWWW& request = YieldedRequest();
    std::vector<ScriptingObjectPtr> started = {
        host.StartCoroutine_Auto(Managed(ScriptedRoutine::Make('t', {kYieldShared, kStopAllThenYieldNull, kYieldNull})))};
    request.Complete();
    request.WaitIdle();
    Frame(false);
    Frame(false);
    EXPECT_EQ(Calls({"t0", "t1", "|", "|"}), TakeCalls());
    EXPECT_EQ(1, request.GetReferenceCount());
    StoppingHost() = nullptr;
    Dispose(request, false);
    DestroyHost(host);
    ReleaseManagedCoroutines(started);
    EXPECT_EQ(coroutines, GetLiveCoroutineCount());
}
