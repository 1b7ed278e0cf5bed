// LZMA blocks (properties header, then the stream) come from asset bundles. The input is
// decoded once in one shot and once as a stream fed in pieces whose sizes come from the data;
// both must agree on what they produced.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/LzmaDecompressor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t capacity = (uint32_t(data[0]) | uint32_t(data[1] & 0x0F) << 8) * 64 + 1;
    const uint8_t pieceSeed = data[1] >> 4;
    data += 2;
    size -= 2;

    LzmaDecompressor decompressor;
    std::vector<uint8_t> oneShot(capacity);
    uint32_t oneShotSource = uint32_t(size);
    uint32_t oneShotSize = capacity;
    bool oneShotOk = decompressor.Decompress(data, &oneShotSource, oneShot.data(), &oneShotSize);
    if (oneShotOk && (oneShotSize > capacity || oneShotSource > size))
        __builtin_trap();

    void* state = nullptr;
    if (!decompressor.CreateStreamState(&state))
        return 0;
    std::vector<uint8_t> streamed(capacity);
    size_t consumed = 0, produced = 0;
    bool streamOk = true;
    for (int call = 0; call < 10000 && produced < capacity; ++call)
    {
        uint32_t in = uint32_t(std::min<size_t>(size - consumed, 5 + (call * 37 + pieceSeed * 11) % 300));
        uint32_t room = uint32_t(std::min<size_t>(capacity - produced, 1 + (call * 53 + pieceSeed) % 700));
        uint32_t inBefore = in, roomBefore = room;
        if (!decompressor.DecompressStream(state, data + consumed, &in, streamed.data() + produced, &room,
                                           kDecompressFinishAny))
        {
            streamOk = false;
            break;
        }
        if (in > inBefore || room > roomBefore)
            __builtin_trap();
        if (in == 0 && room == 0)
            break;
        consumed += in;
        produced += room;
    }
    decompressor.DestroyStreamState(state);
    // Whatever both produced must be the same bytes.
    if (oneShotOk && streamOk)
    {
        size_t common = std::min<size_t>(produced, oneShotSize);
        if (memcmp(oneShot.data(), streamed.data(), common) != 0)
            __builtin_trap();
    }
    return 0;
}
