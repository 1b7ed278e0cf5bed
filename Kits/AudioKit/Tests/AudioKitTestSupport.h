#pragma once
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"

namespace audiokit_test
{
using namespace audiokit;

// A system on the host's clock, which the test moves by hand. With a WAV path it writes the mix
// there ("file" driver); without one it mixes to nowhere. It mixes in DSP blocks of 100 frames, so
// an update at a whole hundred mixes exactly up to its frame.
constexpr unsigned int kTestBlock = 100;

struct TestSystem
{
    double seconds = 0;
    System* system = nullptr;
    std::string wavPath;

    explicit TestSystem(bool toFile = false, int softwareChannels = 32, int maxChannels = 64, unsigned int block = kTestBlock)
    {
        wavPath = toFile ? ::testing::TempDir() + "audiokit_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav" : "";
        SetHostOutput({wavPath.empty() ? "/nonexistent/unused.wav" : wavPath, [this] { return seconds; }});
        EXPECT_EQ(System_Create(&system), AUDIOKIT_OK);
        if (!toFile)
        {
            EXPECT_EQ(system->setOutput(AUDIOKIT_OUTPUTTYPE_NOSOUND), AUDIOKIT_OK);
        }
        EXPECT_EQ(system->setSoftwareChannels(softwareChannels), AUDIOKIT_OK);
        EXPECT_EQ(system->setDSPBufferSize(block, 4), AUDIOKIT_OK);
        EXPECT_EQ(system->init(maxChannels, 0, nullptr), AUDIOKIT_OK);
    }
    ~TestSystem()
    {
        if (system != nullptr) system->release();
        ClearHostOutput();
    }
    // Moves the host clock to `frames` output frames and updates: the mix reaches the last whole
    // block within them.
    void UpdateToFrame(uint64_t frames)
    {
        seconds = static_cast<double>(frames) / 48000.0;
        EXPECT_EQ(system->update(), AUDIOKIT_OK);
    }
    uint64_t Clock()
    {
        unsigned int high = 0, low = 0;
        system->getDSPClock(&high, &low);
        return (static_cast<uint64_t>(high) << 32) | low;
    }
};

// A unit of the host's with `read` as its callback, put at the head of the master group's chain.
inline DSP* AddHostUnitToMaster(System* system, AUDIOKIT_DSP_READCALLBACK read)
{
    AUDIOKIT_DSP_DESCRIPTION description{};
    description.read = read;
    DSP* unit = nullptr;
    EXPECT_EQ(system->createDSP(&description, &unit), AUDIOKIT_OK);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    if (unit != nullptr)
    {
        EXPECT_EQ(master->addDSP(unit, nullptr), AUDIOKIT_OK);
    }
    return unit;
}

// A mono or multi-channel float sound made from memory as raw PCM.
inline Sound* MakeRawSound(System* system, const std::vector<float>& frames, int channels, int rate, AUDIOKIT_MODE mode = AUDIOKIT_LOOP_OFF)
{
    AUDIOKIT_CREATESOUNDEXINFO info;
    info.length = static_cast<unsigned int>(frames.size() * sizeof(float));
    info.numChannels = channels;
    info.defaultFrequency = rate;
    info.format = AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
    Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(frames.data()), mode | AUDIOKIT_OPENMEMORY | AUDIOKIT_OPENRAW | AUDIOKIT_CREATESAMPLE, &info, &sound),
              AUDIOKIT_OK);
    return sound;
}

// A ramp that tells every frame apart.
inline std::vector<float> Ramp(size_t frames, float scale = 1.0f / 65536.0f, float offset = 0.01f)
{
    std::vector<float> data(frames);
    for (size_t n = 0; n < frames; ++n) data[n] = offset + static_cast<float>(n % 40000) * scale;
    return data;
}

inline std::vector<float> ReadWav(const std::string& path, int* channels = nullptr, int* rate = nullptr)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<float> data(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, data.data(), info.frames);
    sf_close(file);
    if (channels != nullptr) *channels = info.channels;
    if (rate != nullptr) *rate = info.samplerate;
    return data;
}

inline std::string WriteWavFile(const std::string& name, const std::vector<float>& frames, int channels, int rate,
                                int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT)
{
    const std::string path = ::testing::TempDir() + name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return path;
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size() / static_cast<size_t>(channels)));
    sf_close(file);
    return path;
}
} // namespace audiokit_test
