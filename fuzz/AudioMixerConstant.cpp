// Hostile stored forms of a mixer's constant data: the reader refuses what it cannot hold, and
// whatever it accepts validates and is written back byte for byte.
#include <algorithm>
#include <cstdlib>

#include "Runtime/Audio/mixer/AudioMixerConstant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    AudioMixerConstant constant;
    if (!ReadAudioMixerConstant(bytes, size, constant)) return 0;
    if (!ValidateAudioMixerConstant(constant).empty()) std::abort();
    const std::vector<uint8_t> written = WriteAudioMixerConstant(constant);
    if (written.size() != size || !std::equal(written.begin(), written.end(), bytes)) std::abort();
    return 0;
}
