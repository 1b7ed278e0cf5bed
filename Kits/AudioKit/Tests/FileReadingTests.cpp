#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Kits/AudioKit/MixMath.h"
#include "Kits/AudioKit/Tests/AudioKitTestSupport.h"

using namespace audiokit_test;

namespace
{
// A tone that tells frames apart, written as a mono 48 kHz float WAV.
std::vector<float> Tone(size_t frames)
{
    std::vector<float> data(frames);
    for (size_t n = 0; n < frames; ++n) data[n] = 0.3f * std::sin(static_cast<float>(n) * 0.031f) + 0.0001f * static_cast<float>(n % 97);
    return data;
}

// Every read the host was asked for: where in the file and how many bytes.
struct AskedRead
{
    unsigned int offset, size;
};

// Blocking callbacks over the C library that record each read at the position its seek left.
struct RecordingFiles
{
    static inline std::mutex lock;
    static inline std::vector<AskedRead> reads;
    static inline unsigned int position = 0;

    static AUDIOKIT_RESULT Open(const char* name, int, unsigned int* size, void** handle, void**)
    {
        FILE* file = std::fopen(name, "rb");
        if (file == nullptr) return AUDIOKIT_ERR_FILE_NOTFOUND;
        std::fseek(file, 0, SEEK_END);
        *size = static_cast<unsigned int>(std::ftell(file));
        std::fseek(file, 0, SEEK_SET);
        *handle = file;
        std::lock_guard<std::mutex> guard(lock);
        position = 0;
        return AUDIOKIT_OK;
    }
    static AUDIOKIT_RESULT Close(void* handle, void*)
    {
        std::fclose(static_cast<FILE*>(handle));
        return AUDIOKIT_OK;
    }
    static AUDIOKIT_RESULT Read(void* handle, void* buffer, unsigned int size, unsigned int* got, void*)
    {
        *got = static_cast<unsigned int>(std::fread(buffer, 1, size, static_cast<FILE*>(handle)));
        std::lock_guard<std::mutex> guard(lock);
        reads.push_back({position, size});
        position += *got;
        return *got < size ? AUDIOKIT_ERR_FILE_EOF : AUDIOKIT_OK;
    }
    static AUDIOKIT_RESULT Seek(void* handle, unsigned int to, void*)
    {
        std::lock_guard<std::mutex> guard(lock);
        position = to;
        return std::fseek(static_cast<FILE*>(handle), static_cast<long>(to), SEEK_SET) == 0 ? AUDIOKIT_OK
                                                                                           : AUDIOKIT_ERR_FILE_COULDNOTSEEK;
    }
    static std::vector<AskedRead> Take()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<AskedRead> taken;
        taken.swap(reads);
        return taken;
    }
};

// Plays `sound` from its start for `frames` output frames and compares the mix's left side with
// the tone through the centre pan.
void ExpectPlaysTone(TestSystem& kit, Sound* sound, const std::vector<float>& tone, size_t frames)
{
    ASSERT_EQ(kit.system->playSound(sound, nullptr, false, nullptr), AUDIOKIT_OK);
    kit.UpdateToFrame(frames);
    const std::vector<float> out = ReadWav(kit.wavPath);
    ASSERT_GE(out.size(), 2 * frames);
    const float gain = MonoPanGains(0).left;
    int wrong = 0;
    for (size_t f = 0; f < frames; ++f)
        if (out[2 * f] != tone[f] * gain && ++wrong < 5) ADD_FAILURE() << "frame " << f << ": " << out[2 * f] << " not " << tone[f] * gain;
    EXPECT_EQ(wrong, 0);
}
} // namespace

TEST(AudioKitFileReading, AStreamReadsItsFileInBlocksOfTheStreamBufferAtTheAlignment)
{
    struct Case
    {
        const char* what;
        unsigned int rawBytes; // 0: the system's default
        int align;
        unsigned int block; // every read asks for this many bytes
    };
    const Case cases[] = {
        {"the default raw size", 0, -1, 16384},
        {"the engine's 64000 bytes", 64000, -1, 64000},
        {"1000 bytes aligned to 512", 1000, 512, 1024},
        {"5000 bytes aligned to 4096", 5000, 4096, 8192},
    };
    const std::vector<float> tone = Tone(30000);
    const std::string wav = WriteWavFile("file-reading-stream.wav", tone, 1, 48000);
    for (const Case& c : cases)
    {
        TestSystem kit(true);
        ASSERT_EQ(kit.system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, RecordingFiles::Read,
                                            RecordingFiles::Seek, nullptr, nullptr, c.align),
                  AUDIOKIT_OK)
            << c.what;
        if (c.rawBytes != 0)
        {
            ASSERT_EQ(kit.system->setStreamBufferSize(c.rawBytes, AUDIOKIT_TIMEUNIT_RAWBYTES), AUDIOKIT_OK);
        }
        RecordingFiles::Take();
        Sound* stream = nullptr;
        ASSERT_EQ(kit.system->createStream(wav.c_str(), AUDIOKIT_DEFAULT, nullptr, &stream), AUDIOKIT_OK) << c.what;
        ExpectPlaysTone(kit, stream, tone, 20000);
        const std::vector<AskedRead> reads = RecordingFiles::Take();
        ASSERT_FALSE(reads.empty()) << c.what;
        for (const AskedRead& read : reads)
        {
            EXPECT_EQ(read.size, c.block) << c.what << " at " << read.offset;
            if (c.align > 0)
            {
                EXPECT_EQ(read.offset % unsigned(c.align), 0u) << c.what;
            }
        }
        stream->release();
    }
}

TEST(AudioKitFileReading, ASampleReadsThroughTheAlignmentAlone)
{
    // A sample decoded whole asks for what the decoder needs, unless the host aligns its reads.
    const std::vector<float> tone = Tone(6000);
    const std::string wav = WriteWavFile("file-reading-sample.wav", tone, 1, 48000);
    for (int align : {-1, 2048})
    {
        TestSystem kit(true);
        ASSERT_EQ(kit.system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, RecordingFiles::Read,
                                            RecordingFiles::Seek, nullptr, nullptr, align),
                  AUDIOKIT_OK);
        ASSERT_EQ(kit.system->setStreamBufferSize(64000, AUDIOKIT_TIMEUNIT_RAWBYTES), AUDIOKIT_OK);
        RecordingFiles::Take();
        Sound* sample = nullptr;
        ASSERT_EQ(kit.system->createSound(wav.c_str(), AUDIOKIT_CREATESAMPLE, nullptr, &sample), AUDIOKIT_OK);
        const std::vector<AskedRead> reads = RecordingFiles::Take();
        ASSERT_FALSE(reads.empty());
        bool anyOther = false;
        for (const AskedRead& read : reads)
        {
            if (align > 0)
            {
                EXPECT_EQ(read.offset % unsigned(align), 0u);
                EXPECT_EQ(read.size % unsigned(align), 0u);
            }
            anyOther = anyOther || read.size != 64000;
        }
        // The stream buffer is not a sample's.
        EXPECT_TRUE(anyOther) << align;
        ExpectPlaysTone(kit, sample, tone, 6000);
        sample->release();
    }
}

namespace
{
std::atomic<unsigned int> gAskedBytes{0};
AUDIOKIT_RESULT SilentPcm(Sound*, void* data, unsigned int bytes)
{
    unsigned int expected = 0;
    gAskedBytes.compare_exchange_strong(expected, bytes);
    std::memset(data, 0, bytes);
    return AUDIOKIT_OK;
}
} // namespace

TEST(AudioKitFileReading, AStreamDecodesAWindowOfTheStreamBufferInFramesMillisecondsOrPcmBytes)
{
    // A stereo float stream of the host's at 44100 Hz; its PCM callback may fill 100000 frames, so
    // the window alone bounds what a refill asks for.
    constexpr int kChannels = 2, kRate = 44100;
    struct Case
    {
        const char* what;
        unsigned int size;
        AUDIOKIT_TIMEUNIT unit;
        unsigned int frames;
    };
    const Case cases[] = {
        {"1000 frames", 1000, AUDIOKIT_TIMEUNIT_PCM, 1000},
        {"50 ms", 50, AUDIOKIT_TIMEUNIT_MS, 50 * kRate / 1000},
        {"8000 PCM bytes", 8000, AUDIOKIT_TIMEUNIT_PCMBYTES, 8000 / (kChannels * 4)},
        {"raw bytes keep the kit's window", 64000, AUDIOKIT_TIMEUNIT_RAWBYTES, 4096},
    };
    for (const Case& c : cases)
    {
        TestSystem kit;
        ASSERT_EQ(kit.system->setStreamBufferSize(c.size, c.unit), AUDIOKIT_OK) << c.what;
        AUDIOKIT_CREATESOUNDEXINFO info;
        info.numChannels = kChannels;
        info.defaultFrequency = kRate;
        info.format = AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
        info.decodeBufferSize = 100000;
        info.pcmReadCallback = SilentPcm;
        Sound* stream = nullptr;
        ASSERT_EQ(kit.system->createStream(nullptr, AUDIOKIT_OPENUSER, &info, &stream), AUDIOKIT_OK) << c.what;
        gAskedBytes = 0;
        ASSERT_EQ(kit.system->playSound(stream, nullptr, false, nullptr), AUDIOKIT_OK);
        kit.UpdateToFrame(200);
        EXPECT_EQ(gAskedBytes.load(), c.frames * kChannels * 4u) << c.what;
        stream->release();
    }
}

TEST(AudioKitFileReading, SettingsOutsideTheirRangesAreRefused)
{
    TestSystem kit;
    System* system = kit.system;
    struct Case
    {
        const char* what;
        AUDIOKIT_RESULT result;
        AUDIOKIT_RESULT expected;
    };
    const auto asyncRead = [](AUDIOKIT_ASYNCREADINFO*, void*) { return AUDIOKIT_OK; };
    const auto asyncCancel = [](AUDIOKIT_ASYNCREADINFO*, void*) { return AUDIOKIT_OK; };
    const Case cases[] = {
        {"no stream buffer", system->setStreamBufferSize(0, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_ERR_INVALID_PARAM},
        {"an unknown unit", system->setStreamBufferSize(100, 16), AUDIOKIT_ERR_INVALID_PARAM},
        {"over a minute", system->setStreamBufferSize(kMaxStreamBufferMs + 1, AUDIOKIT_TIMEUNIT_MS), AUDIOKIT_ERR_INVALID_PARAM},
        {"a minute", system->setStreamBufferSize(kMaxStreamBufferMs, AUDIOKIT_TIMEUNIT_MS), AUDIOKIT_OK},
        {"too many frames", system->setStreamBufferSize(kMaxStreamWindowFrames + 1, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_ERR_INVALID_PARAM},
        {"too many raw bytes", system->setStreamBufferSize(kMaxStreamFileBlock + 1, AUDIOKIT_TIMEUNIT_RAWBYTES), AUDIOKIT_ERR_INVALID_PARAM},
        {"the engine's raw bytes", system->setStreamBufferSize(64000, AUDIOKIT_TIMEUNIT_RAWBYTES), AUDIOKIT_OK},
        {"an asynchronous read without a cancel",
         system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, nullptr, nullptr, asyncRead, nullptr, -1),
         AUDIOKIT_ERR_INVALID_PARAM},
        {"asynchronous reads without an open",
         system->setFileSystem(nullptr, RecordingFiles::Close, nullptr, nullptr, asyncRead, asyncCancel, -1),
         AUDIOKIT_ERR_INVALID_PARAM},
        {"asynchronous reads beside open and close",
         system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, nullptr, nullptr, asyncRead, asyncCancel, -1),
         AUDIOKIT_OK},
        {"an alignment below -1",
         system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, RecordingFiles::Read, RecordingFiles::Seek,
                               nullptr, nullptr, -2),
         AUDIOKIT_ERR_INVALID_PARAM},
        {"an alignment past the largest",
         system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, RecordingFiles::Read, RecordingFiles::Seek,
                               nullptr, nullptr, kMaxBlockAlign + 1),
         AUDIOKIT_ERR_INVALID_PARAM},
        {"half the blocking callbacks",
         system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, nullptr, RecordingFiles::Seek, nullptr,
                               nullptr, -1),
         AUDIOKIT_ERR_INVALID_PARAM},
        {"no wait", system->setAsyncReadTimeouts(0, 10), AUDIOKIT_ERR_INVALID_PARAM},
        {"no wait after a cancel", system->setAsyncReadTimeouts(10, 0), AUDIOKIT_ERR_INVALID_PARAM},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    unsigned int size = 0;
    AUDIOKIT_TIMEUNIT unit = 0;
    ASSERT_EQ(system->getStreamBufferSize(&size, &unit), AUDIOKIT_OK);
    EXPECT_EQ(size, 64000u);
    EXPECT_EQ(unit, AUDIOKIT_TIMEUNIT_RAWBYTES);
}

namespace
{
// The host's asynchronous reader: it answers each request inline, on its own thread, on its
// thread only when cancelled, or not at all until the test lets it.
enum class Answer
{
    Inline,
    Worker,
    Failing,
    OnCancel,
    Never,
};

struct AsyncHost
{
    static inline Answer answer = Answer::Inline;
    static inline std::mutex lock;
    static inline std::condition_variable wake;
    static inline std::deque<AUDIOKIT_ASYNCREADINFO*> queue;
    static inline std::vector<AUDIOKIT_ASYNCREADINFO*> held;
    static inline std::vector<int> priorities;
    static inline bool stopping = false;
    static inline int cancels = 0;

    static void Fill(AUDIOKIT_ASYNCREADINFO* info)
    {
        FILE* file = static_cast<FILE*>(info->handle);
        std::fseek(file, static_cast<long>(info->offset), SEEK_SET);
        info->bytesread = static_cast<unsigned int>(std::fread(info->buffer, 1, info->sizebytes, file));
        info->done(info, info->bytesread < info->sizebytes ? AUDIOKIT_ERR_FILE_EOF : AUDIOKIT_OK);
    }
    static AUDIOKIT_RESULT Read(AUDIOKIT_ASYNCREADINFO* info, void*)
    {
        std::unique_lock<std::mutex> guard(lock);
        priorities.push_back(info->priority);
        switch (answer)
        {
        case Answer::Inline:
            guard.unlock();
            Fill(info);
            break;
        case Answer::Worker:
            queue.push_back(info);
            wake.notify_one();
            break;
        case Answer::Failing:
            guard.unlock();
            info->bytesread = 0;
            info->done(info, AUDIOKIT_ERR_FILE_BAD);
            break;
        case Answer::OnCancel:
        case Answer::Never: held.push_back(info); break;
        }
        return AUDIOKIT_OK;
    }
    static AUDIOKIT_RESULT Cancel(AUDIOKIT_ASYNCREADINFO* info, void*)
    {
        std::unique_lock<std::mutex> guard(lock);
        ++cancels;
        if (answer != Answer::OnCancel) return AUDIOKIT_OK;
        std::erase(held, info);
        guard.unlock();
        info->bytesread = 0;
        info->done(info, AUDIOKIT_ERR_FILE_BAD);
        return AUDIOKIT_OK;
    }
    static void Worker()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            wake.wait(guard, [] { return stopping || !queue.empty(); });
            if (queue.empty()) return;
            AUDIOKIT_ASYNCREADINFO* info = queue.front();
            queue.pop_front();
            guard.unlock();
            Fill(info);
            guard.lock();
        }
    }
    // Answers what was held back, after the kit gave the reads up.
    static void ReleaseHeld()
    {
        std::vector<AUDIOKIT_ASYNCREADINFO*> late;
        {
            std::lock_guard<std::mutex> guard(lock);
            late.swap(held);
        }
        for (AUDIOKIT_ASYNCREADINFO* info : late)
        {
            info->bytesread = 0;
            info->done(info, AUDIOKIT_ERR_FILE_BAD);
        }
    }
};

class AsyncWorker
{
public:
    AsyncWorker()
    {
        AsyncHost::stopping = false;
        m_Thread = std::thread(&AsyncHost::Worker);
    }
    ~AsyncWorker()
    {
        {
            std::lock_guard<std::mutex> guard(AsyncHost::lock);
            AsyncHost::stopping = true;
        }
        AsyncHost::wake.notify_one();
        m_Thread.join();
    }

private:
    std::thread m_Thread;
};
} // namespace

// The kit waits on the mixing thread or the creating one while the host answers on its own.
TEST(AudioKitAsyncReadConcurrency, ReadsAnsweredInlineOrOnAnotherThreadDecodeAsBlockingOnesDo)
{
    const std::vector<float> tone = Tone(12000);
    const std::string wav = WriteWavFile("file-reading-async.wav", tone, 1, 48000);
    AsyncWorker worker;
    struct Case
    {
        const char* what;
        Answer answer;
        AUDIOKIT_MODE mode;
        int priority;
    };
    const Case cases[] = {
        {"a sample answered inline", Answer::Inline, AUDIOKIT_CREATESAMPLE, 0},
        {"a sample answered on the host's thread", Answer::Worker, AUDIOKIT_CREATESAMPLE, 0},
        {"a stream answered inline", Answer::Inline, AUDIOKIT_CREATESTREAM, 100},
        {"a stream answered on the host's thread", Answer::Worker, AUDIOKIT_CREATESTREAM, 100},
    };
    for (const Case& c : cases)
    {
        TestSystem kit(true);
        AsyncHost::answer = c.answer;
        AsyncHost::priorities.clear();
        ASSERT_EQ(kit.system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, nullptr, nullptr, AsyncHost::Read,
                                            AsyncHost::Cancel, 512),
                  AUDIOKIT_OK);
        ASSERT_EQ(kit.system->setStreamBufferSize(8192, AUDIOKIT_TIMEUNIT_RAWBYTES), AUDIOKIT_OK);
        Sound* sound = nullptr;
        ASSERT_EQ(kit.system->createSound(wav.c_str(), c.mode, nullptr, &sound), AUDIOKIT_OK) << c.what;
        ExpectPlaysTone(kit, sound, tone, 12000);
        std::lock_guard<std::mutex> guard(AsyncHost::lock);
        ASSERT_FALSE(AsyncHost::priorities.empty()) << c.what;
        for (int priority : AsyncHost::priorities) EXPECT_EQ(priority, c.priority) << c.what;
        sound->release();
    }
}

TEST(AudioKitAsyncReadConcurrency, AReadTheHostFailsOrNeverAnswersFailsTheSoundAndLeavesTheRequestToItsDone)
{
    const std::vector<float> tone = Tone(2000);
    const std::string wav = WriteWavFile("file-reading-async-fail.wav", tone, 1, 48000);
    struct Case
    {
        const char* what;
        Answer answer;
        bool cancelled; // every request was cancelled
    };
    const Case cases[] = {
        {"the host answers with an error", Answer::Failing, false},
        {"the host answers only the cancel", Answer::OnCancel, true},
        {"the host answers neither in time", Answer::Never, true},
    };
    for (const Case& c : cases)
    {
        TestSystem kit;
        AsyncHost::answer = c.answer;
        AsyncHost::cancels = 0;
        AsyncHost::priorities.clear();
        ASSERT_EQ(kit.system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, nullptr, nullptr, AsyncHost::Read,
                                            AsyncHost::Cancel, -1),
                  AUDIOKIT_OK);
        ASSERT_EQ(kit.system->setAsyncReadTimeouts(20, 20), AUDIOKIT_OK);
        Sound* sound = nullptr;
        // Nothing could be read: the file is a bad one.
        EXPECT_EQ(kit.system->createSound(wav.c_str(), AUDIOKIT_CREATESAMPLE, nullptr, &sound), AUDIOKIT_ERR_FILE_BAD)
            << c.what;
        EXPECT_EQ(sound, nullptr) << c.what;
        // A request given up on is the host's to finish: its late answer frees it.
        std::thread late(&AsyncHost::ReleaseHeld);
        late.join();
        std::lock_guard<std::mutex> guard(AsyncHost::lock);
        EXPECT_FALSE(AsyncHost::priorities.empty()) << c.what;
        EXPECT_EQ(AsyncHost::cancels, c.cancelled ? int(AsyncHost::priorities.size()) : 0) << c.what;
    }
}

namespace
{
int gReadsBeforeFailing = 0;
AUDIOKIT_RESULT FailingRead(void* handle, void* buffer, unsigned int size, unsigned int* got, void* userData)
{
    if (gReadsBeforeFailing-- <= 0)
    {
        *got = 0;
        return AUDIOKIT_ERR_FILE_BAD;
    }
    return RecordingFiles::Read(handle, buffer, size, got, userData);
}
} // namespace

TEST(AudioKitFileReading, AReadTheHostFailsPartWayFailsTheSampleRatherThanCuttingIt)
{
    // 40000 float frames: the decoder reads them in several blocks of 16384 bytes (aligned reads).
    const std::vector<float> tone = Tone(40000);
    const std::string wav = WriteWavFile("file-reading-cut.wav", tone, 1, 48000);
    for (int readsBefore : {0, 1, 3})
    {
        TestSystem kit;
        ASSERT_EQ(kit.system->setFileSystem(RecordingFiles::Open, RecordingFiles::Close, FailingRead, RecordingFiles::Seek,
                                            nullptr, nullptr, 4096),
                  AUDIOKIT_OK);
        gReadsBeforeFailing = readsBefore;
        Sound* sound = nullptr;
        EXPECT_EQ(kit.system->createSound(wav.c_str(), AUDIOKIT_CREATESAMPLE, nullptr, &sound), AUDIOKIT_ERR_FILE_BAD)
            << readsBefore;
        EXPECT_EQ(sound, nullptr);
    }
    RecordingFiles::Take();
}
