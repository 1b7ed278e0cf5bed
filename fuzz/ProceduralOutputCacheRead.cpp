// Procedural output cache files sit beside downloaded bundles and may be damaged: the parser must
// refuse anything but a whole, consistent file. The first byte picks the output's texture format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Procedural/ProceduralOutputCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int formats[] = {kTexFormatRGBA32, kTexFormatDXT1, kTexFormatDXT5, kTexFormatPVRTC_RGBA4,
                           kTexFormatETC_RGB4};
    const int format = formats[data[0] % 5];
    ProcKitOutputResult result;
    if (ParseOutputCacheFile(data + 1, size - 1, format, result))
    {
        if (result.pixels == nullptr ||
            OutputCachePixelBytes(result.width, result.height, format, result.mipCount) <= 0)
            abort();
        ProcKitFreeOutput(result.pixels);
    }
    else if (result.pixels != nullptr)
        abort();
    return 0;
}
