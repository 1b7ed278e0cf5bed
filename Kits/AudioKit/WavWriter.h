#pragma once
#include <cstdint>
#include <string>

#include "Kits/AudioKit/Types.h"

struct sf_private_tag;

// The "file" driver's output: interleaved 32-bit float WAV through libsndfile.
namespace audiokit
{
class WavWriter
{
public:
    ~WavWriter();
    // 60 (output start failed) when the file cannot be made.
    AUDIOKIT_RESULT Open(const std::string& path, int sampleRate, int channels);
    // False when the disk refused the frames.
    bool Write(const float* frames, uint64_t count);

private:
    sf_private_tag* m_File = nullptr;
};
} // namespace audiokit
