// Sound data from bundles and downloads reaches the audio kit's decoders: the container is told
// from its first bytes (or, for tracker modules, by libxmp), then Vorbis, WAV, MPEG or tracker
// decoding runs to the end. A first byte 'R' instead
// decodes the rest as raw PCM of a layout taken from the next bytes. Checks that nothing reads
// outside its buffers and that the decoders keep their stated layout.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Kits/AudioKit/Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace audiokit;
    RawFormat raw;
    const RawFormat* rawFormat = nullptr;
    if (size >= 8 && data[0] == 'R')
    {
        raw.channels = data[1] % 10;
        raw.format = static_cast<AUDIOKIT_SOUND_FORMAT>(data[2] % 7);
        uint32_t rate = 0;
        std::memcpy(&rate, data + 4, 4);
        raw.sampleRate = static_cast<int>(rate % 200000);
        rawFormat = &raw;
        data += 8;
        size -= 8;
    }
    std::unique_ptr<Decoder> decoder;
    if (OpenDecoder(MakeMemorySource(data, size), rawFormat, decoder) != AUDIOKIT_OK) return 0;
    if (decoder->Channels() < 1 || decoder->Channels() > kMaxSoundChannels || decoder->SampleRate() < 1) std::abort();
    std::vector<float> frames(1024 * static_cast<size_t>(decoder->Channels()));
    // Bounded: a damaged length field must not make the replay run for ever.
    for (int block = 0; block < 4096; ++block)
    {
        uint64_t got = 0;
        const AUDIOKIT_RESULT read = decoder->Read(frames.data(), 1024, &got);
        if (got > 1024) std::abort();
        if (read != AUDIOKIT_OK || got == 0) break;
    }
    decoder->Seek(0);
    return 0;
}
