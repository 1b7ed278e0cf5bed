// audio_mix_check BUNDLE WAV LOG: the player's --audio-out file of the sample audio scene
// (tools/sample_bundle_writer/AudioSceneLayout.h) holds, at every frame, the mix computed here: the
// clips decoded by libvorbisfile from the bundle's resource file, each voice's gain from its volume,
// one-shot scale and rolloff, the kit's linear resampler and pan law, and the start clocks the
// frame timeline gives: the kit mixes the whole DSP blocks (1024 frames, the scene keeps the kit's
// length) that the clock has passed at each update. The log's "quiet at update N" tells how long
// the run mixed.
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/sample_bundle_writer/AudioSceneLayout.h"

namespace
{
using namespace audio_scene;

constexpr double kTolerance = 1e-5;
constexpr uint64_t kBlock = 1024;

uint64_t WholeBlocks(uint64_t frames)
{
    return frames - frames % kBlock;
}

struct Decoded
{
    int channels = 0;
    long rate = 0;
    std::vector<float> samples; // interleaved
    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

struct MemoryStream
{
    const unsigned char* data;
    size_t size;
    size_t at;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* stream)
{
    auto& memory = *static_cast<MemoryStream*>(stream);
    const size_t bytes = std::min(size * count, memory.size - memory.at);
    std::memcpy(out, memory.data + memory.at, bytes);
    memory.at += bytes;
    return size != 0 ? bytes / size : 0;
}

int SeekMemory(void* stream, ogg_int64_t offset, int whence)
{
    auto& memory = *static_cast<MemoryStream*>(stream);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(memory.at) : ogg_int64_t(memory.size);
    if (base + offset < 0 || base + offset > ogg_int64_t(memory.size)) return -1;
    memory.at = size_t(base + offset);
    return 0;
}

long TellMemory(void* stream)
{
    return long(static_cast<MemoryStream*>(stream)->at);
}

bool Decode(const std::vector<unsigned char>& bytes, size_t begin, size_t end, Decoded& out)
{
    MemoryStream memory{bytes.data() + begin, end - begin, 0};
    const ov_callbacks callbacks{&ReadMemory, &SeekMemory, nullptr, &TellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return false;
    const vorbis_info* info = ov_info(&file, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    for (;;)
    {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got < 0)
        {
            ov_clear(&file);
            return false;
        }
        if (got == 0) break;
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < out.channels; ++c)
                out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&file);
    return true;
}

// The clips' streams, in layout order: each starts with an Ogg page opening its stream, at a
// multiple of 16 bytes.
std::vector<size_t> StreamStarts(const std::vector<unsigned char>& bytes)
{
    std::vector<size_t> starts;
    for (size_t at = 0; at + 6 <= bytes.size(); at += 16)
        if (std::memcmp(bytes.data() + at, "OggS", 4) == 0 && (bytes[at + 5] & 0x02) != 0) starts.push_back(at);
    return starts;
}

// One voice: a clip read from `start` at `step` frames of the clip per output frame, with a gain
// per output side.
struct Voice
{
    const Decoded* clip;
    uint64_t start;
    double step;
    float leftGain, rightGain;
};

// The kit's linear resampler: between frame i and the next, which is silence past the last frame.
float Sample(const Decoded& clip, double position, int channel)
{
    const size_t i = size_t(position);
    const float here = clip.samples[i * size_t(clip.channels) + size_t(channel)];
    const float next = i + 1 < clip.Frames() ? clip.samples[(i + 1) * size_t(clip.channels) + size_t(channel)] : 0.0f;
    return here + (next - here) * float(position - double(i));
}

void AddVoice(const Voice& voice, uint64_t frame, float& left, float& right)
{
    if (frame < voice.start) return;
    const double position = voice.step * double(frame - voice.start);
    if (position >= double(voice.clip->Frames())) return;
    if (voice.clip->channels == 1)
    {
        const float value = Sample(*voice.clip, position, 0);
        left += voice.leftGain * value;
        right += voice.rightGain * value;
    }
    else
    {
        // A stereo clip keeps its sides; a centred one turns neither down.
        left += voice.leftGain * Sample(*voice.clip, position, 0);
        right += voice.rightGain * Sample(*voice.clip, position, 1);
    }
}

int QuietUpdate(const char* logPath)
{
    std::ifstream log(logPath);
    std::string line;
    int update = -1;
    while (std::getline(log, line))
        if (std::sscanf(line.c_str(), "SoundPlayer: quiet at update %d", &update) == 1) break;
    return update;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "audio_mix_check: %s\n", message.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return Fail("usage: audio_mix_check BUNDLE WAV LOG");
    const std::string resourcePath = std::string(argv[1]) + "/Data/" + kResourceName;
    std::ifstream resourceFile(resourcePath, std::ios::binary);
    const std::vector<unsigned char> resource((std::istreambuf_iterator<char>(resourceFile)), std::istreambuf_iterator<char>());
    std::vector<size_t> starts = StreamStarts(resource);
    constexpr size_t kClipCount = std::size(kClips);
    if (starts.size() != kClipCount) return Fail("no " + std::to_string(kClipCount) + " Ogg streams in " + resourcePath);
    starts.push_back(resource.size());
    Decoded clips[kClipCount];
    for (size_t c = 0; c < kClipCount; ++c)
    {
        if (!Decode(resource, starts[c], starts[c + 1], clips[c]))
            return Fail(std::string("libvorbisfile cannot decode ") + kClips[c]->name);
        if (clips[c].channels != kClips[c]->channels || clips[c].rate != kClips[c]->frequency ||
            clips[c].Frames() != size_t(kClips[c]->frames))
            return Fail(std::string("the clip ") + kClips[c]->name + " is not as laid out");
    }

    SF_INFO info{};
    SNDFILE* wav = sf_open(argv[2], SFM_READ, &info);
    if (wav == nullptr) return Fail(std::string("cannot read ") + argv[2]);
    std::vector<float> output(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(wav, output.data(), info.frames);
    sf_close(wav);
    if (info.channels != 2) return Fail("the mix is not stereo");
    const int rate = info.samplerate;
    const uint64_t interval = uint64_t(rate / kFramesPerSecond);

    const int quiet = QuietUpdate(argv[3]);
    if (quiet <= kShotUpdate) return Fail("the log has no quiet update after the one-shot");
    const uint64_t expectedFrames = WholeBlocks(interval * uint64_t(quiet - kSilentUpdates));
    if (uint64_t(info.frames) != expectedFrames)
        return Fail("the mix has " + std::to_string(info.frames) + " frames, the run " + std::to_string(expectedFrames));

    // The pan law of a mono voice: left cos((pan + 1) pi / 4), right sin((pan + 1) pi / 4); a
    // stereo one at pan 0 keeps its sides. The 2D voices are centred.
    const float centre = float(std::cos(M_PI / 4.0));
    // The fully 3D voice: logarithmic rolloff (min / distance) and the pan of its direction's share
    // along the listener's right (up x forward = +x), at spread 0. Neither it nor the listener
    // moves, so no Doppler shift.
    const float dx = kFarPosition.x - kListenerPosition.x, dy = kFarPosition.y - kListenerPosition.y,
                dz = kFarPosition.z - kListenerPosition.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float attenuation = std::clamp(kFarMinDistance / std::max(distance, 0.000001f), 0.0f, 1.0f);
    const double farPan = dx / distance;
    const float farLeft = attenuation * float(std::cos((farPan + 1.0) * M_PI / 4.0));
    const float farRight = attenuation * float(std::sin((farPan + 1.0) * M_PI / 4.0));
    const float shotGain = kNearVolume * kShotScale;
    const Voice voices[] = {
        {&clips[0], 0, double(kNearClip.frequency) / rate, kNearVolume * centre, kNearVolume * centre},
        {&clips[1], 0, double(kFarClip.frequency) * kFarPitch / rate, farLeft, farRight},
        {&clips[2], WholeBlocks(interval * uint64_t(kShotUpdate - 1 - kSilentUpdates)), double(kShotClip.frequency) / rate,
         shotGain, shotGain},
    };
    uint64_t sounding = 0;
    for (uint64_t f = 0; f < uint64_t(info.frames); ++f)
    {
        float left = 0.0f, right = 0.0f;
        for (const Voice& voice : voices)
            AddVoice(voice, f, left, right);
        const float heardLeft = output[2 * f], heardRight = output[2 * f + 1];
        if (std::fabs(heardLeft - left) > kTolerance || std::fabs(heardRight - right) > kTolerance)
        {
            char text[160];
            std::snprintf(text, sizeof text, "frame %llu is (%.7f, %.7f), expected (%.7f, %.7f)",
                          static_cast<unsigned long long>(f), double(heardLeft), double(heardRight), double(left),
                          double(right));
            return Fail(text);
        }
        if (left != 0.0f || right != 0.0f) ++sounding;
    }
    std::printf("audio_mix_check: all %lld frames match (%llu sounding)\n", static_cast<long long>(info.frames),
                static_cast<unsigned long long>(sounding));
    return 0;
}
