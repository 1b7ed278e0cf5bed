#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "Kits/AudioKit/MixMath.h"
#include "Kits/AudioKit/Tests/AudioKitTestSupport.h"

using namespace audiokit_test;

namespace
{
std::vector<float> Tone(size_t frames, int channels)
{
    std::vector<float> data(frames * static_cast<size_t>(channels));
    for (size_t n = 0; n < data.size(); ++n) data[n] = 0.4f * std::sin(static_cast<float>(n) * 0.05f);
    return data;
}

std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int gOpens = 0;
AUDIOKIT_RESULT CountingOpen(const char* name, int, unsigned int* size, void** handle, void**)
{
    ++gOpens;
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return AUDIOKIT_ERR_FILE_NOTFOUND;
    std::fseek(file, 0, SEEK_END);
    *size = static_cast<unsigned int>(std::ftell(file));
    std::fseek(file, 0, SEEK_SET);
    *handle = file;
    return AUDIOKIT_OK;
}
AUDIOKIT_RESULT CountingClose(void* handle, void*)
{
    std::fclose(static_cast<FILE*>(handle));
    return AUDIOKIT_OK;
}
AUDIOKIT_RESULT CountingRead(void* handle, void* buffer, unsigned int size, unsigned int* got, void*)
{
    *got = static_cast<unsigned int>(std::fread(buffer, 1, size, static_cast<FILE*>(handle)));
    return *got < size ? AUDIOKIT_ERR_FILE_EOF : AUDIOKIT_OK;
}
AUDIOKIT_RESULT CountingSeek(void* handle, unsigned int position, void*)
{
    return std::fseek(static_cast<FILE*>(handle), static_cast<long>(position), SEEK_SET) == 0 ? AUDIOKIT_OK : AUDIOKIT_ERR_FILE_COULDNOTSEEK;
}
} // namespace

TEST(AudioKitDecode, WavAndOggDecodeThroughTheFileCallbacks)
{
    TestSystem kit;
    gOpens = 0;
    ASSERT_EQ(kit.system->setFileSystem(CountingOpen, CountingClose, CountingRead, CountingSeek, nullptr, nullptr, -1), AUDIOKIT_OK);
    const std::vector<float> tone = Tone(3000, 2);
    const std::string wav = WriteWavFile("decode16.wav", tone, 2, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string ogg = WriteWavFile("decode.ogg", tone, 2, 22050, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    for (const std::string& path : {wav, ogg})
    {
        for (AUDIOKIT_MODE mode : {AUDIOKIT_CREATESAMPLE, AUDIOKIT_CREATESTREAM})
        {
            Sound* sound = nullptr;
            ASSERT_EQ(kit.system->createSound(path.c_str(), mode, nullptr, &sound), AUDIOKIT_OK) << path;
            unsigned int length = 0;
            EXPECT_EQ(sound->getLength(&length, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_OK);
            EXPECT_EQ(length, 3000u) << path;
            int channels = 0;
            sound->getFormat(nullptr, &channels);
            EXPECT_EQ(channels, 2);
            float frequency = 0;
            sound->getDefaults(&frequency, nullptr);
            EXPECT_EQ(frequency, 22050.0f);
            sound->release();
        }
    }
    EXPECT_EQ(gOpens, 4);
    Sound* missing = nullptr;
    EXPECT_EQ(kit.system->createSound("/nonexistent/none.wav", AUDIOKIT_CREATESAMPLE, nullptr, &missing), AUDIOKIT_ERR_FILE_NOTFOUND);
    EXPECT_EQ(missing, nullptr);
}

TEST(AudioKitDecode, RangeOfAFileDecodesInPlace)
{
    TestSystem kit(true);
    const std::vector<float> tone = Tone(500, 1);
    const std::string wav = WriteWavFile("range.wav", tone, 1, 48000);
    const std::vector<char> bytes = ReadBytes(wav);
    // The sound sits after 100 bytes of other data, as in a resource file.
    std::vector<char> resource(100, 'x');
    resource.insert(resource.end(), bytes.begin(), bytes.end());
    resource.insert(resource.end(), 50, 'y');
    const std::string path = ::testing::TempDir() + "range.resource";
    std::ofstream(path, std::ios::binary).write(resource.data(), static_cast<std::streamsize>(resource.size()));
    AUDIOKIT_CREATESOUNDEXINFO info;
    info.fileOffset = 100;
    info.length = static_cast<unsigned int>(bytes.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kit.system->createSound(path.c_str(), AUDIOKIT_CREATESAMPLE, &info, &sound), AUDIOKIT_OK);
    ASSERT_EQ(kit.system->playSound(sound, nullptr, false, nullptr), AUDIOKIT_OK);
    kit.UpdateToFrame(500);
    const std::vector<float> out = ReadWav(kit.wavPath);
    const float gain = MonoPanGains(0).left;
    for (size_t f = 0; f < 500; f += 37) EXPECT_FLOAT_EQ(out[2 * f], tone[f] * gain) << f;
}

TEST(AudioKitDecode, DamagedTruncatedAndMislabelledDataGiveNoSound)
{
    TestSystem kit;
    const std::vector<float> tone = Tone(4000, 1);
    const std::vector<char> wav = ReadBytes(WriteWavFile("damaged.wav", tone, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const std::vector<char> ogg = ReadBytes(WriteWavFile("damaged.ogg", tone, 1, 48000, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    struct Case
    {
        const char* name;
        std::vector<char> bytes;
    };
    std::vector<char> oggHeaderOnly(ogg.begin(), ogg.begin() + 40);
    std::vector<char> oggNotVorbis = ogg;
    oggNotVorbis[29] = 'X'; // the identification packet's "vorbis" tag
    std::vector<char> wavBadFormat = wav;
    wavBadFormat[20] = 0x55; // an unknown sample encoding
    wavBadFormat[21] = 0x55;
    std::vector<char> noise(300, 'Q');
    std::vector<char> riffNotWave = wav;
    riffNotWave[8] = 'A';
    const std::vector<Case> cases = {
        {"ogg header only", oggHeaderOnly}, {"ogg not vorbis", oggNotVorbis}, {"wav bad format", wavBadFormat},
        {"noise", noise},                   {"riff not wave", riffNotWave},
    };
    for (const Case& c : cases)
    {
        AUDIOKIT_CREATESOUNDEXINFO info;
        info.length = static_cast<unsigned int>(c.bytes.size());
        Sound* sound = nullptr;
        const AUDIOKIT_RESULT result = kit.system->createSound(c.bytes.data(), AUDIOKIT_OPENMEMORY | AUDIOKIT_CREATESAMPLE, &info, &sound);
        EXPECT_TRUE(result == AUDIOKIT_ERR_FILE_BAD || result == AUDIOKIT_ERR_FORMAT) << c.name << ": " << result;
        EXPECT_EQ(sound, nullptr) << c.name;
    }
    // A WAV cut short keeps what it holds.
    std::vector<char> truncated(wav.begin(), wav.begin() + 44 + 2000);
    AUDIOKIT_CREATESOUNDEXINFO info;
    info.length = static_cast<unsigned int>(truncated.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kit.system->createSound(truncated.data(), AUDIOKIT_OPENMEMORY | AUDIOKIT_CREATESAMPLE, &info, &sound), AUDIOKIT_OK);
    unsigned int length = 0;
    sound->getLength(&length, AUDIOKIT_TIMEUNIT_PCM);
    EXPECT_EQ(length, 1000u);
}

TEST(AudioKitDecode, NonBlockingSoundOpensAtTheNextUpdate)
{
    TestSystem kit;
    const std::string wav = WriteWavFile("nonblocking.wav", Tone(1000, 1), 1, 48000);
    Sound* sound = nullptr;
    ASSERT_EQ(kit.system->createSound(wav.c_str(), AUDIOKIT_CREATESTREAM | AUDIOKIT_NONBLOCKING, nullptr, &sound), AUDIOKIT_OK);
    AUDIOKIT_OPENSTATE state = AUDIOKIT_OPENSTATE_READY;
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, AUDIOKIT_OPENSTATE_LOADING);
    EXPECT_EQ(kit.system->playSound(sound, nullptr, false, nullptr), AUDIOKIT_ERR_NOTREADY);
    kit.UpdateToFrame(0);
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, AUDIOKIT_OPENSTATE_READY);
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(sound, nullptr, false, &channel), AUDIOKIT_OK);
    // The stream moves at the next mix; a second move before it is not taken. An update short of a
    // whole block mixes nothing, so the move still waits.
    EXPECT_EQ(channel->setPosition(10, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_OK);
    EXPECT_EQ(channel->setPosition(20, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_ERR_NOTREADY);
    kit.UpdateToFrame(kTestBlock - 1);
    EXPECT_EQ(channel->setPosition(20, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_ERR_NOTREADY);
    kit.UpdateToFrame(kTestBlock);
    EXPECT_EQ(channel->setPosition(50, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_OK);
}

namespace
{
unsigned int gUserFrame = 0;
AUDIOKIT_RESULT ProduceRamp(Sound*, void* data, unsigned int bytes)
{
    int16_t* samples = static_cast<int16_t*>(data);
    for (unsigned int n = 0; n < bytes / 2; ++n) samples[n] = static_cast<int16_t>((gUserFrame++ % 1000) * 16);
    return AUDIOKIT_OK;
}
AUDIOKIT_RESULT MoveRamp(Sound*, int, unsigned int position, AUDIOKIT_TIMEUNIT unit)
{
    if (unit != AUDIOKIT_TIMEUNIT_PCM) return AUDIOKIT_ERR_INVALID_PARAM;
    gUserFrame = position;
    return AUDIOKIT_OK;
}
} // namespace

TEST(AudioKitDecode, HostPcmCallbacksFeedSamplesAndStreams)
{
    TestSystem kit(true);
    for (AUDIOKIT_MODE mode : {AUDIOKIT_CREATESAMPLE, AUDIOKIT_CREATESTREAM})
    {
        gUserFrame = 0;
        AUDIOKIT_CREATESOUNDEXINFO info;
        info.numChannels = 1;
        info.defaultFrequency = 48000;
        info.format = AUDIOKIT_SOUND_FORMAT_PCM16;
        info.length = 3000 * 2;
        info.decodeBufferSize = 256;
        info.pcmReadCallback = ProduceRamp;
        info.pcmSetPosCallback = MoveRamp;
        Sound* sound = nullptr;
        ASSERT_EQ(kit.system->createSound(nullptr, mode | AUDIOKIT_OPENUSER, &info, &sound), AUDIOKIT_OK);
        unsigned int length = 0;
        sound->getLength(&length, AUDIOKIT_TIMEUNIT_PCM);
        EXPECT_EQ(length, 3000u);
        sound->release();
    }
    // A stream played from the middle asks the host to move first.
    gUserFrame = 0;
    AUDIOKIT_CREATESOUNDEXINFO info;
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = AUDIOKIT_SOUND_FORMAT_PCM16;
    info.length = 3000 * 2;
    info.decodeBufferSize = 256;
    info.pcmReadCallback = ProduceRamp;
    info.pcmSetPosCallback = MoveRamp;
    Sound* stream = nullptr;
    ASSERT_EQ(kit.system->createStream(nullptr, AUDIOKIT_OPENUSER, &info, &stream), AUDIOKIT_OK);
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(stream, nullptr, true, &channel), AUDIOKIT_OK);
    ASSERT_EQ(channel->setPosition(500, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_OK);
    channel->setPaused(false);
    kit.UpdateToFrame(600);
    const std::vector<float> out = ReadWav(kit.wavPath);
    const float gain = MonoPanGains(0).left;
    // Frame f of the output is the host's frame 500 + f.
    for (size_t f = 0; f < 600; f += 50)
        EXPECT_FLOAT_EQ(out[2 * f], static_cast<float>((500 + f) % 1000 * 16) / 32768.0f * gain) << f;
}

namespace
{
int gLastSubSound = -1;
AUDIOKIT_RESULT RecordSubSoundMove(Sound*, int subSound, unsigned int, AUDIOKIT_TIMEUNIT)
{
    gLastSubSound = subSound;
    return AUDIOKIT_OK;
}
} // namespace

TEST(AudioKitDecode, HostFedContainerHoldsSubSounds)
{
    TestSystem kit;
    AUDIOKIT_CREATESOUNDEXINFO info;
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = AUDIOKIT_SOUND_FORMAT_PCM16;
    info.length = 1000 * 2;
    info.numSubSounds = 2;
    info.pcmReadCallback = ProduceRamp;
    info.pcmSetPosCallback = RecordSubSoundMove;
    Sound* container = nullptr;
    ASSERT_EQ(kit.system->createStream(nullptr, AUDIOKIT_OPENUSER, &info, &container), AUDIOKIT_OK);
    int count = 0;
    container->getNumSubSounds(&count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(kit.system->playSound(container, nullptr, false, nullptr), AUDIOKIT_ERR_FORMAT);
    Sound* second = nullptr;
    ASSERT_EQ(container->getSubSound(1, &second), AUDIOKIT_OK);
    EXPECT_EQ(second->release(), AUDIOKIT_ERR_INVALID_PARAM);
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(second, nullptr, false, &channel), AUDIOKIT_OK);
    ASSERT_EQ(channel->setPosition(300, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_OK);
    kit.UpdateToFrame(100);
    EXPECT_EQ(gLastSubSound, 1);
    // Releasing the container releases its sub-sounds and ends what they play.
    ASSERT_EQ(container->release(), AUDIOKIT_OK);
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), AUDIOKIT_ERR_INVALID_HANDLE);
}
