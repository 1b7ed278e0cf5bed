// PNG and JPEG bytes come from scripts and web requests. The first byte picks the decoder as the
// texture load does, the second the destination format. The destination is exactly as large as
// the header says, so any write past it is caught.
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const int kFormats[] = {kTexFormatARGB32, kTexFormatRGBA32, kTexFormatBGRA32, kTexFormatRGB24,
                                   kTexFormatBGR24, kTexFormatAlpha8};
    const int format = kFormats[data[1] % 6];
    std::unique_ptr<ImageDecoder> decoder;
    if (data[0] == 0xFF)
        decoder = std::make_unique<JpegDecoder>();
    else
        decoder = std::make_unique<PngDecoder>();
    decoder->SetSource(data, size);
    const int64_t width = decoder->GetWidth(), height = decoder->GetHeight();
    if (decoder->HasError() || width <= 0 || height <= 0 || width * height > (1 << 20))
        return 0;
    const int rowBytes = int(width) * GetBytesFromTextureFormat(format);
    std::vector<uint8_t> pixels(size_t(rowBytes) * size_t(height));
    decoder->Decode(pixels.data(), rowBytes, (data[1] & 8) != 0, format);
    return 0;
}
