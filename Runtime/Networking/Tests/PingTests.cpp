#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "Kits/NetKit/Clock.h"
#include "Kits/NetKit/Tests/LoopbackSocket.h"
#include "Runtime/Networking/PingQueue.h"
#include "Runtime/Networking/PingTime.h"
#include "Runtime/Networking/Tests/SocketDoubles.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using namespace networking_test;

namespace
{
// The receiver's check: the 16-bit words read most significant byte first, summed with their
// carries folded back, give all ones when the checksum is right.
bool ChecksumVerifies(const uint8_t* bytes, size_t length)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < length; i += 2)
        sum += uint64_t(bytes[i]) << 8 | (i + 1 < length ? bytes[i + 1] : 0);
    while (sum > 0xffff)
        sum = (sum & 0xffff) + (sum >> 16);
    return sum == 0xffff;
}

// Runs the queue until the ping is done, at most `milliseconds`.
bool RunUntilDone(PingQueue& queue, PingTime& ping, uint32_t milliseconds = 5000)
{
    const uint64_t deadline = netkit::GetTimeMS() + milliseconds;
    while (!ping.GetIsDone() && netkit::GetTimeMS() < deadline)
    {
        queue.Update();
        netkit::SleepMilliseconds(1);
    }
    return ping.GetIsDone();
}

// The echo sockets become UDP sockets aimed at a listener on 127.0.0.1 that never answers.
struct SilentNetwork
{
    static SilentNetwork*& Current()
    {
        static SilentNetwork* current = nullptr;
        return current;
    }
    netkit_test::LoopbackSocket listener;
    SocketCalls calls = GetSystemSocketCalls();

    SilentNetwork()
    {
        calls.openSocket = [](int, int, int) { return socket(AF_INET, SOCK_DGRAM, 0); };
        calls.connectTo = [](int fd, const sockaddr*, socklen_t)
        {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(Current()->listener.Port());
            return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        };
        Current() = this;
    }
    ~SilentNetwork() { Current() = nullptr; }
    std::vector<uint8_t> Take()
    {
        uint8_t buffer[256];
        const ssize_t length = recv(listener.Fd(), buffer, sizeof(buffer), MSG_DONTWAIT);
        return length > 0 ? std::vector<uint8_t>(buffer, buffer + length) : std::vector<uint8_t>();
    }
};

bool CanOpenEchoSocket()
{
    for (int type : {SOCK_RAW, SOCK_DGRAM})
    {
        const int fd = socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0)
        {
            close(fd);
            return true;
        }
    }
    return false;
}
} // namespace

TEST(EchoRequest, LayoutAndChecksum)
{
    uint8_t request[kEchoRequestSize];
    BuildEchoRequest(request);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(request[i], 0) << i;
    for (int i = 8; i < 63; ++i)
        EXPECT_EQ(request[i], 'X') << i;
    EXPECT_EQ(request[63], 0);
    EXPECT_TRUE(ChecksumVerifies(request, sizeof(request)));
    request[10] = 'Y';
    EXPECT_FALSE(ChecksumVerifies(request, sizeof(request))) << "the receiver's check sees damage";
}

TEST(EchoRequest, InternetChecksumOfKnownBytes)
{
    // The worked example of the checksum's definition: the sum of 0001 f203 f4f5 f6f7 is ddf2,
    // whose complement 220d goes into memory most significant byte first.
    const uint8_t bytes[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    const uint16_t checksum = InternetChecksum(bytes, sizeof(bytes));
    uint8_t stored[2];
    std::memcpy(stored, &checksum, 2);
    EXPECT_EQ(stored[0], 0x22);
    EXPECT_EQ(stored[1], 0x0d);
    // An odd length pads its last byte with a zero.
    const uint8_t odd[] = {0x00, 0x01, 0xf2};
    const uint16_t oddChecksum = InternetChecksum(odd, sizeof(odd));
    std::memcpy(stored, &oddChecksum, 2);
    const uint8_t padded[] = {0x00, 0x01, 0xf2, 0x00, stored[0], stored[1]};
    EXPECT_TRUE(ChecksumVerifies(padded, sizeof(padded)));
}

TEST(PingTime, ReferencesAndFields)
{
    PingTime* ping = new PingTime("10.0.0.1");
    EXPECT_EQ(ping->GetReferenceCount(), 1);
    EXPECT_EQ(ping->GetTime(), -1);
    EXPECT_FALSE(ping->GetIsDone());
    EXPECT_EQ(ping->GetIP(), "10.0.0.1");
    ping->Retain();
    EXPECT_EQ(ping->GetReferenceCount(), 2);
    ping->Release();
    EXPECT_EQ(ping->GetReferenceCount(), 1);
    ping->Release(); // freed: the leak checker sees any other outcome
}

TEST(PingConcurrency, TheLoopbackAddressAnswers)
{
    if (!CanOpenEchoSocket()) GTEST_SKIP() << "this user may open no ICMP socket";
    PingTime* ping = new PingTime("127.0.0.1");
    {
        PingQueue queue;
        queue.Enqueue(ping);
        EXPECT_EQ(ping->GetReferenceCount(), 2);
        ASSERT_TRUE(RunUntilDone(queue, *ping));
        EXPECT_GE(ping->GetTime(), 0);
    }
    EXPECT_EQ(ping->GetReferenceCount(), 1) << "the thread released the queue's reference";
    ping->Release();
}

TEST(PingConcurrency, NoAnswerGivesMinusOneAfterAboutASecond)
{
    SilentNetwork network;
    ScopedSocketCalls installed(network.calls);
    PingTime* ping = new PingTime("10.255.255.1");
    PingQueue queue;
    queue.Enqueue(ping);
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntilDone(queue, *ping, 10000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ping->GetTime(), -1);
    EXPECT_GE(seconds, 0.9) << "the receive waits out its time-out";
    EXPECT_NE(report.find("Ping: Error receiving ICMP packet response. Possibly a timeout."),
              std::string::npos)
        << report;
    // What went out is one echo request whose checksum a receiver accepts.
    const std::vector<uint8_t> request = network.Take();
    ASSERT_EQ(request.size(), size_t(kEchoRequestSize));
    EXPECT_EQ(request[0], 8);
    EXPECT_TRUE(ChecksumVerifies(request.data(), request.size()));
    ping->Release();
}

TEST(PingConcurrency, TwoQueuedPingsNeverOverlap)
{
    // Each exchange takes 30 ms; a second one starting early would raise the count of open sockets.
    static std::atomic<int> open{0}, mostOpen{0}, exchanges{0};
    open = mostOpen = exchanges = 0;
    SocketCalls calls = GetSystemSocketCalls();
    calls.openSocket = [](int, int, int)
    {
        const int now = ++open;
        int seen = mostOpen.load();
        while (now > seen && !mostOpen.compare_exchange_weak(seen, now))
        {
        }
        return 2000 + now;
    };
    calls.setOption = [](int, int, int, const void*, socklen_t) { return 0; };
    calls.connectTo = [](int, const sockaddr*, socklen_t) { return 0; };
    calls.sendBytes = [](int, const void*, size_t length, int) { return ssize_t(length); };
    calls.receiveBytes = [](int, void*, size_t length, int)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ++exchanges;
        return ssize_t(length);
    };
    calls.closeSocket = [](int)
    {
        --open;
        return 0;
    };
    ScopedSocketCalls installed(calls);
    PingTime* first = new PingTime("10.0.0.1");
    PingTime* second = new PingTime("10.0.0.2");
    PingQueue queue;
    queue.Enqueue(first);
    queue.Enqueue(second);
    EXPECT_EQ(queue.GetQueuedCount(), 2u);
    queue.Update();
    EXPECT_EQ(queue.GetQueuedCount(), 1u) << "the first left the queue as its thread started";
    queue.Update();
    EXPECT_EQ(queue.GetQueuedCount(), 1u) << "the second waits while the first runs";
    ASSERT_TRUE(RunUntilDone(queue, *second));
    EXPECT_TRUE(first->GetIsDone());
    EXPECT_EQ(exchanges.load(), 2);
    EXPECT_EQ(mostOpen.load(), 1);
    EXPECT_GE(first->GetTime(), 0);
    EXPECT_GE(second->GetTime(), 0);
    queue.Shutdown();
    first->Release();
    second->Release();
}

TEST(PingConcurrency, EveryFailureEndsDoneWithMinusOne)
{
    struct Case
    {
        const char* what;
        const char* ip;
        std::vector<int> refusedTypes;
        bool optionFails, connectFails;
        ssize_t sent, received;
        std::string report; // on the standard error stream, or "" for none
    };
    const Case cases[] = {
        {"no socket of either kind",
         "10.0.0.1",
         {SOCK_RAW, SOCK_DGRAM},
         false,
         false,
         64,
         64,
         std::string("Ping: Error creating socket: ") + std::strerror(EPERM)},
        {"no time-out",
         "10.0.0.1",
         {},
         true,
         false,
         64,
         64,
         std::string("Ping: Error setting socket options: ") + std::strerror(EINVAL)},
        {"no route",
         "10.0.0.1",
         {},
         false,
         true,
         64,
         64,
         std::string("Ping: Error during connect: ") + std::strerror(ENETUNREACH)},
        {"not an address",
         "ten.zero",
         {},
         false,
         false,
         64,
         64,
         std::string("Ping: Error during connect: ") + std::strerror(EINVAL)},
        {"a short send", "10.0.0.1", {}, false, false, 63, 64, "Ping: Error sending ICMP packet"},
        {"nothing received", "10.0.0.1", {}, false, false, 64, 0, ""},
    };
    for (const Case& c : cases)
    {
        ScriptedSockets sockets;
        sockets.refusedTypes = c.refusedTypes;
        sockets.optionFails = c.optionFails;
        sockets.connectFails = c.connectFails;
        sockets.sent = c.sent;
        sockets.received = c.received;
        ScopedScriptedSockets installed(sockets);
        PingTime* ping = new PingTime(c.ip);
        LogCapture console;
        testing::internal::CaptureStderr();
        {
            PingQueue queue;
            queue.Enqueue(ping);
            EXPECT_TRUE(RunUntilDone(queue, *ping)) << c.what;
        }
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ping->GetTime(), -1) << c.what;
        // A short send leaves the last system error to chance: only the text is fixed.
        const std::string expected = c.report.empty() ? "" : c.report + (c.sent == 63 ? "" : "\n");
        EXPECT_EQ(c.sent == 63 ? report.substr(0, expected.size()) : report, expected) << c.what;
        EXPECT_EQ(sockets.closed, sockets.open) << c.what << ": the socket is closed";
        EXPECT_EQ(console.Count("Ping: Nothing to receive"), c.received == 0 ? 1 : 0) << c.what;
        ping->Release();
    }
}

TEST(PingConcurrency, TheRawSocketIsTriedBeforeTheDatagramSocket)
{
    ScriptedSockets sockets;
    sockets.refusedTypes = {SOCK_RAW};
    ScopedScriptedSockets installed(sockets);
    PingTime* ping = new PingTime("10.0.0.1");
    {
        PingQueue queue;
        queue.Enqueue(ping);
        ASSERT_TRUE(RunUntilDone(queue, *ping));
    }
    const std::vector<std::pair<int, int>> expected = {{SOCK_RAW, IPPROTO_ICMP}, {SOCK_DGRAM, IPPROTO_ICMP}};
    EXPECT_EQ(sockets.openedTypes, expected);
    EXPECT_GE(ping->GetTime(), 0);
    ASSERT_EQ(sockets.connectedTo.size(), 1u);
    EXPECT_EQ(sockets.connectedTo[0], "10.0.0.1");
    ping->Release();
}

TEST(PingConcurrency, AnEmptyAddressIsLoggedAndDone)
{
    ScriptedSockets sockets;
    ScopedScriptedSockets installed(sockets);
    PingTime* ping = new PingTime("");
    LogCapture log;
    {
        PingQueue queue;
        queue.Enqueue(ping);
        ASSERT_TRUE(RunUntilDone(queue, *ping));
    }
    EXPECT_EQ(log.Count("No IP present in PingTime structure."), 1);
    EXPECT_EQ(ping->GetTime(), -1);
    EXPECT_TRUE(sockets.openedTypes.empty());
    ping->Release();
}

TEST(PingConcurrency, WaitingPingsAreReleasedAtCleanUp)
{
    ScriptedSockets sockets;
    ScopedScriptedSockets installed(sockets);
    PingTime* pings[3] = {new PingTime("10.0.0.1"), new PingTime("10.0.0.2"), new PingTime("10.0.0.3")};
    {
        PingQueue queue;
        for (PingTime* ping : pings)
            queue.Enqueue(ping);
        queue.Update();
        queue.Shutdown();
        EXPECT_EQ(queue.GetQueuedCount(), 2u);
        queue.ReleaseQueued();
        EXPECT_EQ(queue.GetQueuedCount(), 0u);
    }
    EXPECT_TRUE(pings[0]->GetIsDone());
    for (PingTime* ping : pings)
    {
        EXPECT_EQ(ping->GetReferenceCount(), 1);
        ping->Release();
    }
}
