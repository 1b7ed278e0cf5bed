// The audio kit's mix of 32 voices (16 of them resampled; mono into stereo with pan and gain) over
// 10 s of output, against a plain loop doing the same gains, resampling and pan sums on the same
// decoded buffers. Prints the ratio after the runs.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"
#include "Kits/AudioKit/MixMath.h"

namespace
{
constexpr int kVoices = 32;
constexpr int kOutputRate = 48000;
constexpr uint64_t kFrames = 10 * kOutputRate;
constexpr unsigned int kBlock = 1024;

struct Voice
{
    std::vector<float> data; // mono
    int rate;
    float gain;
    float pan;
};

std::vector<Voice> MakeVoices()
{
    std::vector<Voice> voices;
    for (int v = 0; v < kVoices; ++v)
    {
        Voice voice;
        voice.rate = v % 2 == 0 ? 44100 : kOutputRate;
        voice.data.resize(static_cast<size_t>(voice.rate) * 3 + 17 * static_cast<size_t>(v));
        for (size_t n = 0; n < voice.data.size(); ++n) voice.data[n] = 0.2f * std::sin(0.01f * static_cast<float>(n) * (1.0f + 0.1f * static_cast<float>(v)));
        voice.gain = 0.3f + 0.02f * static_cast<float>(v);
        voice.pan = -1.0f + 2.0f * static_cast<float>(v) / (kVoices - 1);
        voices.push_back(std::move(voice));
    }
    return voices;
}

void BM_AudioKitMix(benchmark::State& state)
{
    const std::vector<Voice> voices = MakeVoices();
    double seconds = 0;
    audiokit::SetHostOutput({"", [&seconds] { return seconds; }});
    audiokit::System* system = nullptr;
    audiokit::System_Create(&system);
    system->setOutput(audiokit::AUDIOKIT_OUTPUTTYPE_NOSOUND);
    system->setDSPBufferSize(kBlock, 4);
    system->init(64, 0, nullptr);
    for (const Voice& voice : voices)
    {
        audiokit::AUDIOKIT_CREATESOUNDEXINFO info;
        info.length = static_cast<unsigned int>(voice.data.size() * sizeof(float));
        info.numChannels = 1;
        info.defaultFrequency = voice.rate;
        info.format = audiokit::AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
        audiokit::Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(voice.data.data()),
                            audiokit::AUDIOKIT_OPENMEMORY | audiokit::AUDIOKIT_OPENRAW | audiokit::AUDIOKIT_CREATESAMPLE | audiokit::AUDIOKIT_LOOP_NORMAL,
                            &info, &sound);
        audiokit::Channel* channel = nullptr;
        system->playSound(sound, nullptr, false, &channel);
        channel->setVolume(voice.gain);
        channel->setPan(voice.pan);
    }
    for (auto _ : state)
    {
        seconds += static_cast<double>(kFrames) / kOutputRate;
        system->update();
    }
    system->release();
    audiokit::ClearHostOutput();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kFrames));
}

// The same work written out plainly: per block, each voice's linear interpolation, gains and
// looping, summed into a stereo buffer.
void BM_PlainMixLoop(benchmark::State& state)
{
    const std::vector<Voice> voices = MakeVoices();
    std::vector<double> positions(voices.size(), 0.0);
    std::vector<float> block(2 * kBlock);
    for (auto _ : state)
    {
        for (uint64_t done = 0; done < kFrames; done += kBlock)
        {
            const unsigned int frames = static_cast<unsigned int>(std::min<uint64_t>(kBlock, kFrames - done));
            std::fill(block.begin(), block.end(), 0.0f);
            for (size_t v = 0; v < voices.size(); ++v)
            {
                const Voice& voice = voices[v];
                const audiokit::StereoGains sides = audiokit::MonoPanGains(voice.pan);
                const float left = sides.left * voice.gain;
                const float right = sides.right * voice.gain;
                const double step = static_cast<double>(voice.rate) / kOutputRate;
                const size_t length = voice.data.size();
                double position = positions[v];
                for (unsigned int f = 0; f < frames; ++f)
                {
                    const size_t i = static_cast<size_t>(position);
                    const size_t next = i + 1 < length ? i + 1 : 0;
                    const float value = audiokit::Interpolate(voice.data[i], voice.data[next], position - static_cast<double>(i));
                    block[2 * f] += value * left;
                    block[2 * f + 1] += value * right;
                    position += step;
                    if (position >= static_cast<double>(length)) position -= static_cast<double>(length);
                }
                positions[v] = position;
            }
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kFrames));
}
} // namespace

BENCHMARK(BM_AudioKitMix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainMixLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv,
                                                 {
                                                     {"BM_AudioKitMix", "BM_PlainMixLoop", 1.5, "(below 1.5: the kit's mix meets its target)"},
                                                 });
    return ran ? 0 : 1;
}
