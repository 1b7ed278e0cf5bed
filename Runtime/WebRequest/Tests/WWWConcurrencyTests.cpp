#include <gtest/gtest.h>

#include <vector>

#include "Runtime/WebRequest/Tests/WebRequestTestSupport.h"

using namespace webrequest_tests;

namespace
{
// Pushes the bytes as blocks of a few hundred bytes and ends the transfer.
void DeliverInBlocks(ScriptedWWW& request, const Bytes& bytes, size_t seed)
{
    for (size_t offset = 0, step = 0; offset < bytes.size(); ++step)
    {
        const size_t size = 97 + (seed * 31 + step * 53) % 400;
        request.Block(Slice(bytes, offset, offset + size));
        offset += size;
    }
    request.Complete();
}
} // namespace

class WWWConcurrency : public WebRequestTest
{
};

// The connection threads feed plain and archive bytes while the main thread polls every request,
// runs the registry's update and cancels and releases one request mid-transfer.
TEST_F(WWWConcurrency, TransportThreadsFeedWhileTheMainThreadPollsUpdatesAndReleases)
{
    const Bytes bundle = MakeRawBundle();
    const Bytes text(5000, 'x');
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<ScriptedWWW*> requests;
        for (size_t i = 0; i < 6; ++i)
        {
            ScriptedWWW& request = Request();
            DeliverInBlocks(request, i % 2 == 0 ? bundle : text, i);
            requests.push_back(&request);
        }
        ScriptedWWW& abandoned = Request();
        DeliverInBlocks(abandoned, bundle, 99);

        bool released = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline)
        {
            WWWArchiveStreamRegistry::UpdateAll();
            bool allDone = true;
            for (ScriptedWWW* request : requests)
            {
                request->GetProgress();
                request->GetError();
                allDone = request->IsDone() && allDone;
            }
            if (!released)
            {
                abandoned.Cancel();
                abandoned.Release();
                released = true;
            }
            if (allDone) break;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        for (size_t i = 0; i < requests.size(); ++i)
        {
            ScriptedWWW* request = requests[i];
            ASSERT_TRUE(request->IsDone()) << i;
            EXPECT_EQ(nullptr, request->GetError()) << i;
            EXPECT_EQ(i % 2 == 0 ? bundle.size() : text.size(), request->GetSize()) << i;
            EXPECT_EQ(i % 2 == 0, request->GetArchiveStream() != nullptr) << i;
            request->Release();
        }
    }
}

// A shut-down while connection threads are still feeding archive bytes: the records go, the
// transfers run on as plain downloads.
TEST_F(WWWConcurrency, ShutDownWhileTransportThreadsFeed)
{
    const Bytes bundle = MakeRawBundle();
    std::vector<ScriptedWWW*> requests;
    for (size_t i = 0; i < 4; ++i)
    {
        ScriptedWWW& request = Request();
        request.Block(Slice(bundle, 0, 50));
        requests.push_back(&request);
    }
    for (ScriptedWWW* request : requests)
        request->WaitIdle();
    for (size_t i = 0; i < requests.size(); ++i)
        DeliverInBlocks(*requests[i], Slice(bundle, 50, bundle.size()), i);
    WWWArchiveStreamRegistry::Shutdown();
    for (ScriptedWWW* request : requests)
    {
        request->WaitIdle();
        EXPECT_TRUE(request->IsDone());
        request->Release();
    }
    WWWArchiveStreamRegistry::Initialize();
}
