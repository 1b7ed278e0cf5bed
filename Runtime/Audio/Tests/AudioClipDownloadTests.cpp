// Clips from real downloads: a loopback server hands out the bytes only as the test releases them,
// so the download is as slow as the test needs, over the player's own web transport.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Tovra/WWWTransferCallbacks.h"
#include "Classes/Tovra/iPhoneWWW.h"
#include "Kits/AudioKit/Tests/MpegFixture.h"
#include "Kits/AudioKit/Tests/TrackerFixture.h"
#include "Kits/Network/URLConnection.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/WebRequest/WWW.h"

using namespace audiokit;
using namespace sound_tests;

namespace
{
// One download on the loopback address: the response head at once, then the body's first bytes up
// to what the test released.
class PacedDownloadServer
{
public:
    explicit PacedDownloadServer(std::vector<uint8_t> body) : m_Body(std::move(body))
    {
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_Listen, 4) == 0 &&
            getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~PacedDownloadServer()
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Stop = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
        close(m_Listen);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    void Release(size_t bytes)
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Released = std::min(bytes, m_Body.size());
        }
        m_Wake.notify_all();
    }

private:
    void Serve()
    {
        int fd = -1;
        while (fd < 0)
        {
            pollfd waiting{m_Listen, POLLIN, 0};
            if (Stopping()) return;
            if (poll(&waiting, 1, 50) > 0) fd = accept(m_Listen, nullptr, nullptr);
        }
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos && !Stopping())
        {
            pollfd readable{fd, POLLIN, 0};
            if (poll(&readable, 1, 50) <= 0) continue;
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            head.append(buffer, size_t(got));
        }
        SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                        std::to_string(m_Body.size()) + "\r\n\r\n");
        size_t sent = 0;
        while (sent < m_Body.size())
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            m_Wake.wait(lock, [&] { return m_Stop || m_Released > sent; });
            if (m_Stop) break;
            const size_t upTo = m_Released;
            lock.unlock();
            SendAll(fd, std::string(m_Body.begin() + long(sent), m_Body.begin() + long(upTo)));
            sent = upTo;
        }
        close(fd);
    }
    bool Stopping()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Stop;
    }
    static void SendAll(int fd, const std::string& text)
    {
        for (size_t at = 0; at < text.size();)
        {
            const ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += size_t(n);
        }
    }

    const std::vector<uint8_t> m_Body;
    int m_Listen = -1;
    int m_Port = 0;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    size_t m_Released = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};

class AudioClipDownloadTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        m_PreviousFactory = GetWWWTransportFactory();
        SetWWWTransportFactory(&iPhoneWWW::Create);
        SetWWWTransferCallbacks(&GetWebConnectionCallbacks());
    }
    void TearDown() override
    {
        network::WaitForGlobalQueueIdle();
        SetWWWTransferCallbacks(nullptr);
        SetWWWTransportFactory(m_PreviousFactory);
        SoundTest::TearDown();
    }

    // Waits for the condition, however long the transport takes; false after a minute.
    template <class Condition> static bool WaitFor(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static size_t Received(WWW& request)
    {
        request.BeginPartialDataAccess();
        const size_t size = request.GetPartialSize();
        request.EndPartialDataAccess();
        return size;
    }

    WWWTransportFactory m_PreviousFactory = nullptr;
};

TEST_F(AudioClipDownloadTest, SlowDownloadsPlayToTheEndAsTheirCodecsDecodeThem)
{
    const std::vector<uint8_t> mp3 = audiokit_test::WriteMp3(48000, 2, 48000);
    const std::vector<uint8_t> mod = audiokit_test::WriteMod();
    ASSERT_GT(mp3.size(), 4000u);
    struct Case
    {
        const char* path;
        bool stream;
        const std::vector<uint8_t>* bytes;
        std::vector<float> expected; // interleaved stereo, one frame per output frame
    };
    const Case cases[] = {
        {"/tone.mp3?x=1", false, &mp3, audiokit_test::DecodeWithSndFile(mp3)},
        // MPEG audio is read from its end (its trailing tag) when opened: a stream opens once the
        // download is whole, and plays through the download callbacks.
        {"/tone.mp3?x=1", true, &mp3, audiokit_test::DecodeWithSndFile(mp3)},
        {"/square.mod", false, &mod, audiokit_test::RenderWithXmp(mod)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + (c.stream ? " streamed" : ""));
        ASSERT_GT(c.expected.size(), 20000u);
        PacedDownloadServer server(*c.bytes);
        WWW* request = CreateWWW(server.Url(c.path).c_str(), nullptr, -1, {});
        const size_t quarter = c.bytes->size() / 4;
        server.Release(quarter);
        ASSERT_TRUE(WaitFor([&] { return Received(*request) >= quarter; }));

        AudioModule module;
        AudioClip* clip = nullptr;
        {
            LogCapture log;
            clip = dynamic_cast<AudioClip*>(module.CreateAudioClipFromWWW(*request, c.stream, false, 0));
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(log.Count("Cannot create AudioKit::Sound instance for resource (download)"), c.stream ? 1 : 0);
        }
        m_Clips.push_back(clip);
        // Part of the download is there: no sound yet, however often the clip is reloaded.
        for (size_t part = 2; part <= 3; ++part)
        {
            EXPECT_FALSE(clip->m_Sound.IsValid());
            server.Release(part * quarter);
            ASSERT_TRUE(WaitFor([&] { return Received(*request) >= part * quarter; }));
            EXPECT_LT(request->GetProgress(), 1.0f);
            if (!c.stream)
            {
                EXPECT_FALSE(clip->ReloadSound());
            }
        }
        server.Release(c.bytes->size());
        ASSERT_TRUE(WaitFor([&] { return request->IsDone(); }));
        EXPECT_EQ(request->GetError(), nullptr);
        ASSERT_TRUE(clip->ReloadSound());
        ASSERT_TRUE(clip->m_Sound.IsValid());
        Frame();

        const uint64_t start = Manager().GetDSPClock();
        const std::vector<float> before = ReadOutput();
        SoundChannel channel = clip->CreateChannel(false, start);
        ASSERT_TRUE(channel.IsValid());
        // One sound frame per output frame, full gain, centred: the output is the decode itself.
        Channel* kitChannel = channel->GetAudioKitChannel();
        ASSERT_EQ(kitChannel->set3DPanLevel(0.0f), AUDIOKIT_OK);
        ASSERT_EQ(kitChannel->setFrequency(48000.0f), AUDIOKIT_OK);
        const size_t frames = c.expected.size() / 2;
        for (double played = 0; played < double(frames) / 48000.0 + 0.1; played += 0.02) Frame(0.02);

        const std::vector<float> output = ReadOutput();
        ASSERT_GE(output.size(), 2 * (start + frames) + 2);
        ASSERT_EQ(before.size(), 2 * start);
        for (size_t n = 0; n < c.expected.size(); ++n) ASSERT_NEAR(output[2 * start + n], c.expected[n], 1e-6f) << n;
        // It ended there.
        EXPECT_EQ(output[2 * (start + frames)], 0.0f);
        EXPECT_EQ(output[2 * (start + frames) + 1], 0.0f);

        m_Clips.pop_back();
        DestroyObjectWithChecks(clip, true);
        request->Release();
        network::WaitForGlobalQueueIdle();
    }
}
} // namespace
