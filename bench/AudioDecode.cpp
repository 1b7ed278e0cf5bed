// Decoding whole audio clips: a sound made from memory by the audio kit (decoded at creation, as a
// clip's sample is) beside the codec library called directly on the same bytes into one buffer of
// interleaved floats: libvorbisfile for Ogg Vorbis, libsndfile for MPEG layer III. Ten seconds of
// a stereo two-tone at 44100 Hz in each. Target: the kit within 1.1x of the library. Before
// timing, the kit's decoder and the library must give the same frames, and the kit's sound as
// many.
#include <benchmark/benchmark.h>

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"
#include "Kits/AudioKit/Tests/MpegFixture.h"
#include "bench/RatioReporter.h"
#include "tools/serialized_file_writer/SampleAudioClips.h"

namespace
{
using namespace audiokit;

const int kRate = 44100;
const int kChannels = 2;
const int kFrames = 10 * kRate;

std::vector<uint8_t> g_Vorbis;
std::vector<uint8_t> g_Mpeg;
audiokit::System* g_System = nullptr;

// The bytes of an Ogg stream in memory, for the library's callbacks.
struct MemoryStream
{
    const std::vector<uint8_t>* bytes;
    size_t position = 0;

    static size_t Read(void* buffer, size_t size, size_t count, void* self)
    {
        MemoryStream& s = *static_cast<MemoryStream*>(self);
        if (size == 0) return 0;
        const size_t items = std::min(count, (s.bytes->size() - s.position) / size);
        std::memcpy(buffer, s.bytes->data() + s.position, items * size);
        s.position += items * size;
        return items;
    }
    static int Seek(void* self, ogg_int64_t offset, int whence)
    {
        MemoryStream& s = *static_cast<MemoryStream*>(self);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s.position) : int64_t(s.bytes->size());
        if (base + offset < 0 || size_t(base + offset) > s.bytes->size()) return -1;
        s.position = size_t(base + offset);
        return 0;
    }
    static long Tell(void* self) { return long(static_cast<MemoryStream*>(self)->position); }
};

// The library's own decode: every frame, interleaved, into a buffer of the stream's length.
std::vector<float> DecodeVorbisDirectly(const std::vector<uint8_t>& bytes)
{
    MemoryStream stream{&bytes};
    OggVorbis_File file;
    const ov_callbacks callbacks = {MemoryStream::Read, MemoryStream::Seek, nullptr, MemoryStream::Tell};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return {};
    const int channels = ov_info(&file, -1)->channels;
    std::vector<float> frames(size_t(ov_pcm_total(&file, -1)) * size_t(channels));
    size_t done = 0;
    for (;;)
    {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got <= 0) break;
        for (long f = 0; f < got; ++f)
            for (int c = 0; c < channels; ++c)
                frames[(done + size_t(f)) * size_t(channels) + size_t(c)] = pcm[c][f];
        done += size_t(got);
    }
    ov_clear(&file);
    frames.resize(done * size_t(channels));
    return frames;
}

// The kit's decoder over the same bytes, read as a sample is made.
std::vector<float> DecodeThroughKitDecoder(const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<audiokit::Decoder> decoder;
    if (audiokit::OpenDecoder(audiokit::MakeMemorySource(bytes.data(), bytes.size()), nullptr, decoder) != AUDIOKIT_OK)
        return {};
    std::vector<float> frames(size_t(decoder->LengthFrames() + 4096) * size_t(decoder->Channels()));
    uint64_t done = 0, got = 0;
    while (decoder->Read(frames.data() + done * uint64_t(decoder->Channels()), 4096, &got) == AUDIOKIT_OK && got > 0)
        done += got;
    frames.resize(size_t(done) * size_t(decoder->Channels()));
    return frames;
}

// A sound from memory, decoded whole at creation: its length in frames, 0 when it failed.
unsigned int MakeKitSample(const std::vector<uint8_t>& bytes)
{
    AUDIOKIT_CREATESOUNDEXINFO info{};
    info.length = unsigned(bytes.size());
    audiokit::Sound* sound = nullptr;
    if (g_System->createSound(reinterpret_cast<const char*>(bytes.data()), AUDIOKIT_OPENMEMORY | AUDIOKIT_CREATESAMPLE,
                              &info, &sound) != AUDIOKIT_OK)
        return 0;
    unsigned int length = 0;
    sound->getLength(&length, AUDIOKIT_TIMEUNIT_PCM);
    sound->release();
    return length;
}

void BM_KitVorbis(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeKitSample(g_Vorbis));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_Vorbis.size()));
}

void BM_LibraryVorbis(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeVorbisDirectly(g_Vorbis).data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_Vorbis.size()));
}

void BM_KitMpeg(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeKitSample(g_Mpeg));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_Mpeg.size()));
}

void BM_LibraryMpeg(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(audiokit_test::DecodeWithSndFile(g_Mpeg).data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_Mpeg.size()));
}

BENCHMARK(BM_KitVorbis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryVorbis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitMpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryMpeg)->Unit(benchmark::kMillisecond);

// The kit's decoder gives the library's frames, bit for bit, and the kit's sample holds as many.
bool BothSidesDecodeTheSameFrames(const char* name, const std::vector<uint8_t>& bytes,
                                  const std::vector<float>& library)
{
    const std::vector<float> kit = DecodeThroughKitDecoder(bytes);
    const unsigned int sampleFrames = MakeKitSample(bytes);
    const bool same = !library.empty() && kit == library && size_t(sampleFrames) * kChannels == library.size();
    std::printf("check: %s: the library decodes %zu frames, the kit's decoder %zu%s, its sample %u\n", name,
                library.size() / kChannels, kit.size() / kChannels, kit == library ? " (the same)" : " (OTHERS)",
                sampleFrames);
    return same;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<float> tone(size_t(kFrames) * kChannels);
    for (size_t n = 0; n < tone.size(); ++n)
    {
        const double hz = n % kChannels == 0 ? 440.0 : 660.0;
        tone[n] = float(0.4 * std::sin(2.0 * M_PI * hz * double(n / kChannels) / kRate));
    }
    g_Vorbis = sample_audio::EncodeOggVorbis(tone, kChannels, kRate);
    g_Mpeg = audiokit_test::WriteMp3(kRate, kChannels, size_t(kFrames));
    if (audiokit::System_Create(&g_System) != AUDIOKIT_OK || g_System->setOutput(AUDIOKIT_OUTPUTTYPE_NOSOUND) != AUDIOKIT_OK ||
        g_System->init(32, 0, nullptr) != AUDIOKIT_OK)
    {
        std::fprintf(stderr, "AudioDecode: the audio kit did not start\n");
        return 1;
    }
    const bool same = BothSidesDecodeTheSameFrames("Vorbis", g_Vorbis, DecodeVorbisDirectly(g_Vorbis)) &&
                      BothSidesDecodeTheSameFrames("MPEG", g_Mpeg, audiokit_test::DecodeWithSndFile(g_Mpeg));
    bool ran = false;
    if (!same)
        std::printf("the kit and the library decode different frames: nothing timed\n");
    else
        ran = RunBenchmarksAndPrintRatios(argc, argv,
                                          {{"BM_KitVorbis", "BM_LibraryVorbis", 1.1, "(ten seconds of stereo)"},
                                           {"BM_KitMpeg", "BM_LibraryMpeg", 1.1, "(ten seconds of stereo)"}});
    g_System->release();
    return same && ran ? 0 : 1;
}
