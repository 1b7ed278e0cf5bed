#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/WebRequest/RefusedWWW.h"
#include "Runtime/WebRequest/Tests/WebRequestTestSupport.h"

using namespace webrequest_tests;

namespace
{
Bytes Text(const char* text, size_t length)
{
    return Bytes(text, text + length);
}
} // namespace

TEST_F(WebRequestTest, TheVersionHeaderGoesToURLsStartingExactlyWithHttp)
{
    struct Case
    {
        const char* url;
        bool versioned;
    };
    const Case cases[] = {{"http://h/x", true}, {"https://h/x", true}, {"http", true},  {"HTTP://h/x", false},
                          {"Https://h/", false}, {"htt", false},        {"ftp://h/", false}, {"file:///x", false}};
    for (const Case& c : cases)
    {
        ScriptedWWW& request = Request(c.url);
        const auto found = request.GetSentHeaders().find("X-Tovra-Version");
        EXPECT_EQ(c.versioned, found != request.GetSentHeaders().end()) << c.url;
        if (c.versioned)
        {
            EXPECT_EQ("5.3.5f1", found->second);
        }
        EXPECT_EQ(c.url, request.GetSentUrl());
        request.Release();
    }
}

TEST_F(WebRequestTest, TheCallersVersionHeaderIsReplacedOnlyUnderItsExactName)
{
    ScriptedWWW& request =
        Request("https://h/x", {{"X-Tovra-Version", "1.0"}, {"x-tovra-version", "mine"}, {"Accept", "*/*"}});
    EXPECT_EQ(WWWHeaders({{"Accept", "*/*"}, {"X-Tovra-Version", "5.3.5f1"}, {"x-tovra-version", "mine"}}),
              request.GetSentHeaders());
    request.Release();

    const uint8_t body[3] = {1, 2, 3};
    WWW* posted = CreateWWW("http://h/post", body, 3, {});
    EXPECT_EQ(Bytes({1, 2, 3}), ScriptedTransport::Last()->GetSentBody());
    posted->Release();
}

TEST_F(WebRequestTest, ARequestThatMustNotBeSentIsDoneWithItsReason)
{
    struct Case
    {
        const char* name;
        const char* url;
        WWWHeaders headers;
    };
    const Case cases[] = {
        {"a line break in a value", "http://h/", {{"X-A", "1\r\nSet-Cookie: s=1"}}},
        {"a line break in a name", "http://h/", {{"X\nA", "1"}}},
        {"a line break in the URL", "http://h/ HTTP/1.1\r\nHost: other", {}},
        {"no URL", nullptr, {}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        WWW* request = CreateWWW(c.url, nullptr, -1, c.headers);
        EXPECT_EQ(nullptr, ScriptedTransport::Last()) << c.name << ": nothing reached the transport";
        ASSERT_NE(nullptr, dynamic_cast<RefusedWWW*>(request)) << c.name;
        EXPECT_TRUE(request->IsDone()) << c.name;
        EXPECT_TRUE(request->IsDownloadFinished()) << c.name;
        ASSERT_NE(nullptr, request->GetError()) << c.name;
        EXPECT_EQ(std::string::npos, std::string(request->GetError()).find("Cookie")) << c.name;
        EXPECT_EQ(1, log.Count(std::string("Web request not sent: ") + request->GetError())) << c.name;
        EXPECT_EQ(0, log.Count("Cookie") + log.Count("other")) << c.name << ": no URL or value in the log";
        EXPECT_EQ(0u, request->GetSize());
        request->WaitForCompletion();
        request->Release();
    }

    SetWWWTransportFactory(nullptr);
    LogCapture log;
    WWW* untransported = CreateWWW("http://h/", nullptr, -1, {});
    EXPECT_TRUE(untransported->IsDone());
    EXPECT_STREQ("This player has no web transport", untransported->GetError());
    EXPECT_EQ(1, log.Count("Web request not sent: This player has no web transport"));
    untransported->Release();
}

TEST_F(WebRequestTest, APlainDownloadIsDoneWithItsTransfer)
{
    ScriptedWWW& request = Request();
    request.Respond(200, "Status: HTTP/1.1 200 OK\nContent-Type: text/plain\n");
    request.Block(Text("hello ", 6));
    request.Block(Text("world", 5));
    request.WaitIdle();
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(nullptr, request.GetArchiveStream());
    request.Complete();
    request.WaitIdle();
    EXPECT_TRUE(request.IsDone());
    EXPECT_TRUE(request.IsDownloadFinished());
    ASSERT_EQ(11u, request.GetSize());
    EXPECT_EQ(0, std::memcmp("hello world", request.GetData(), 11));
    EXPECT_EQ("Content-Type: text/plain\r\nStatus: HTTP/1.1 200 OK\r\n", request.GetResponseHeaders());
    EXPECT_EQ(nullptr, request.GetError());
    EXPECT_FALSE(request.IsFromCache());
    request.Release();
}

TEST_F(WebRequestTest, AnArchiveDownloadIsDoneOnlyAfterTheNextRegistryUpdate)
{
    const Bytes bundle = MakeRawBundle();
    ScriptedWWW& request = Request();
    request.Retain();
    EXPECT_EQ(2, request.GetReferenceCount());
    request.Release();
    request.SetPriority(4);
    request.Block(Slice(bundle, 0, 40));
    request.WaitIdle();
    WWWArchiveStream* stream = request.GetArchiveStream();
    ASSERT_NE(nullptr, stream) << "the first block starts \"TovraRaw\\0\"";
    EXPECT_EQ(1, stream->GetReferenceCount());
    EXPECT_TRUE(stream->IsLinked());
    EXPECT_EQ(4, stream->GetOperation()->GetPriority());
    EXPECT_EQ(0u, stream->GetOperation()->GetExpectedCrc());
    request.SetPriority(1);
    EXPECT_EQ(1, stream->GetOperation()->GetPriority());

    request.Block(Slice(bundle, 40, bundle.size()));
    request.Complete();
    request.WaitIdle();
    EXPECT_EQ(int32_t(bundle.size()), stream->GetFedTotal());
    EXPECT_TRUE(stream->IsFinal());
    EXPECT_FALSE(stream->HasError()) << stream->GetErrorText();
    EXPECT_TRUE(request.IsTransferDone());
    EXPECT_FALSE(request.IsDone()) << "not before the main thread's update";
    EXPECT_EQ(1, WWWArchiveStreamRegistry::GetListedCount());
    WWWArchiveStreamRegistry::UpdateAll();
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(stream->IsLinked());
    EXPECT_EQ(0, WWWArchiveStreamRegistry::GetListedCount());
    EXPECT_FALSE(request.IsFromCache());
    EXPECT_EQ(nullptr, request.GetError());
    request.Release();
}

TEST_F(WebRequestTest, TheSignatureIsTestedOnTheFirstBlockOnly)
{
    const Bytes bundle = MakeRawBundle();
    struct Case
    {
        const char* name;
        Bytes first;
        bool archive;
    };
    const Case cases[] = {
        {"TovraRaw and its NUL", Slice(bundle, 0, 9), true},
        {"TovraFS", Text("TovraFS\0\0\0\0\6", 12), true},
        {"TovraWeb", Text("TovraWeb\0", 9), true},
        {"TovraArchive", Text("TovraArchive\0", 13), true},
        {"shorter than the signature", Slice(bundle, 0, 4), false},
        {"another signature", Text("TovraRawX\0", 10), false},
        {"plain text", Text("<html>", 6), false},
    };
    for (const Case& c : cases)
    {
        ScriptedWWW& request = Request();
        request.Block(c.first);
        request.WaitIdle();
        EXPECT_EQ(c.archive, request.GetArchiveStream() != nullptr) << c.name;
        if (!c.archive)
        {
            // The whole archive arriving later is still a plain download.
            request.Block(Slice(bundle, c.first.size(), bundle.size()));
            request.WaitIdle();
            EXPECT_EQ(nullptr, request.GetArchiveStream()) << c.name;
        }
        request.Cancel();
        request.Release();
    }
}

TEST_F(WebRequestTest, ARefusedBlockSetsTheErrorAndMakesTheRequestDone)
{
    const Bytes broken = MakeRawBundle("web", "CAB-web.resS");
    ScriptedWWW& request = Request();
    request.Block(broken);
    request.WaitIdle();
    WWWArchiveStream* stream = request.GetArchiveStream();
    ASSERT_NE(nullptr, stream);
    // The conversion runs on its own thread: the operation refuses the blocks after its failure.
    size_t extra = 0;
    for (int attempt = 0; attempt < 5000 && !stream->HasError(); ++attempt)
    {
        request.Block(Text("more", 4));
        request.WaitIdle();
        extra += 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(stream->HasError());
    EXPECT_FALSE(stream->IsFinal());
    EXPECT_TRUE(request.IsDone()) << "done before the transfer ended";
    ASSERT_NE(nullptr, request.GetError());
    EXPECT_EQ(stream->GetErrorText(), request.GetError());
    EXPECT_FALSE(stream->GetErrorText().empty());
    request.Block(Text("last", 4));
    request.Complete();
    request.WaitIdle();
    EXPECT_EQ(int32_t(broken.size() + extra + 4), stream->GetFedTotal()) << "later blocks are still counted";
    EXPECT_TRUE(stream->IsFinal());
    WWWArchiveStreamRegistry::UpdateAll();
    EXPECT_FALSE(stream->IsProcessed());
    EXPECT_EQ(1, WWWArchiveStreamRegistry::GetListedCount()) << "a failed record stays listed";
    request.Release();
}

TEST_F(WebRequestTest, AnArchiveThatFailsToFinishIsDoneWithItsError)
{
    const Bytes bundle = MakeRawBundle();
    ScriptedWWW& request = Request();
    request.Block(Slice(bundle, 0, bundle.size() - 10));
    request.Fail(-1005, "The network connection was lost.");
    request.Complete();
    request.WaitIdle();
    WWWArchiveStream* stream = request.GetArchiveStream();
    ASSERT_NE(nullptr, stream);
    EXPECT_TRUE(stream->HasError());
    EXPECT_TRUE(stream->IsFinal());
    EXPECT_TRUE(request.IsDone());
    EXPECT_STREQ("The network connection was lost.", request.GetError()) << "the transport's error comes first";
    request.Release();
}

TEST_F(WebRequestTest, ACancelledArchiveDownloadIsDone)
{
    const Bytes bundle = MakeRawBundle();
    ScriptedWWW& request = Request();
    request.Block(Slice(bundle, 0, bundle.size() / 2));
    request.WaitIdle();
    ASSERT_NE(nullptr, request.GetArchiveStream());
    EXPECT_FALSE(request.IsDone());
    EXPECT_TRUE(request.Cancel());
    EXPECT_FALSE(request.Cancel());
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(request.IsDownloadFinished());
    request.WaitForCompletion();
    request.Release();
}

TEST_F(WebRequestTest, WaitForCompletionFinishesTheArchiveStream)
{
    const Bytes bundle = MakeRawBundle();
    ScriptedWWW& request = Request();
    request.Block(bundle);
    request.Complete();
    request.WaitForCompletion();
    EXPECT_TRUE(request.IsDone()) << "without a registry update";
    EXPECT_TRUE(request.GetArchiveStream()->IsProcessed());
    request.Release();
}

// Shut-down destroys every listed record while requests still point at them; the requests then
// run on as plain downloads and are released later. AddressSanitizer sees any touch of a freed
// record.
TEST_F(WebRequestTest, ShutDownWithLiveRequestsTouchesNoFreedRecord)
{
    const Bytes bundle = MakeRawBundle();
    const Bytes broken = MakeRawBundle("web", "CAB-web.resS");
    ScriptedWWW& halfFed = Request();
    halfFed.Block(Slice(bundle, 0, 100));
    ScriptedWWW& failed = Request();
    failed.Block(broken);
    failed.Complete();
    ScriptedWWW& processed = Request();
    processed.Block(bundle);
    processed.Complete();
    halfFed.WaitIdle();
    failed.WaitIdle();
    processed.WaitIdle();
    WWWArchiveStreamRegistry::UpdateAll();
    ASSERT_TRUE(processed.IsDone());
    EXPECT_EQ(2, WWWArchiveStreamRegistry::GetListedCount());

    WWWArchiveStreamRegistry::Shutdown();
    EXPECT_FALSE(WWWArchiveStreamRegistry::IsInitialized());
    EXPECT_EQ(nullptr, halfFed.GetArchiveStream());
    EXPECT_EQ(nullptr, failed.GetArchiveStream());
    ASSERT_NE(nullptr, processed.GetArchiveStream()) << "processed records live with their requests";
    EXPECT_TRUE(processed.IsDone());
    WWWArchiveStreamRegistry::UpdateAll();

    halfFed.Block(Slice(bundle, 100, bundle.size()));
    halfFed.Complete();
    halfFed.WaitIdle();
    EXPECT_TRUE(halfFed.IsDone()) << "now a plain download";
    // A new archive download after shut-down is a plain one.
    ScriptedWWW& late = Request();
    late.Block(bundle);
    late.WaitIdle();
    EXPECT_EQ(nullptr, late.GetArchiveStream());
    for (ScriptedWWW* request : {&halfFed, &failed, &processed, &late})
        request->Release();

    WWWArchiveStreamRegistry::Initialize();
}

