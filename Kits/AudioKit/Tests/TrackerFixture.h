#pragma once
// A tracker module written here and libxmp's own rendering of it: the reference the kit's tracker
// decode is held to. Header-only, so the engine's clip tests use the same fixture.
#include <xmp.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace audiokit_test
{
// A 4-channel MOD with one pattern: a 256-byte square wave sample played at C-3 on channel 0,
// then a note on channel 1 at row 16.
inline std::vector<uint8_t> WriteMod()
{
    std::vector<uint8_t> mod(1084 + 1024 + 256, 0);
    std::memcpy(mod.data(), "tovra test", 10);
    uint8_t* sample = mod.data() + 20;
    std::memcpy(sample, "square", 6);
    sample[22] = 0;
    sample[23] = 128; // length in words, big-endian
    sample[25] = 64;  // volume
    sample[28] = 0;
    sample[29] = 1; // no loop
    mod[950] = 1;   // song length
    mod[951] = 127;
    std::memcpy(mod.data() + 1080, "M.K.", 4);
    uint8_t* pattern = mod.data() + 1084;
    const uint8_t note[4] = {0x01, 0xAC, 0x10, 0x00}; // period 428, sample 1
    std::memcpy(pattern, note, 4);
    std::memcpy(pattern + 16 * 16 + 4, note, 4);
    uint8_t* data = mod.data() + 1084 + 1024;
    for (int i = 0; i < 256; ++i) data[i] = uint8_t(i % 32 < 16 ? 100 : 256 - 100);
    return mod;
}

// libxmp's own rendering: one pass through the module, frame by frame.
inline std::vector<float> RenderWithXmp(const std::vector<uint8_t>& bytes)
{
    std::vector<float> frames;
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())) != 0)
    {
        xmp_free_context(context);
        return frames;
    }
    xmp_start_player(context, 44100, 0);
    for (;;)
    {
        if (xmp_play_frame(context) != 0) break;
        xmp_frame_info info{};
        xmp_get_frame_info(context, &info);
        if (info.loop_count > 0) break;
        const int16_t* samples = static_cast<const int16_t*>(info.buffer);
        for (int i = 0; i < info.buffer_size / 2; ++i) frames.push_back(float(samples[i]) / 32768.0f);
    }
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return frames;
}
} // namespace audiokit_test
