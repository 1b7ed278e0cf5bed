#include "Runtime/Image/ImageResample.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Memory/MemoryManager.h"

#define STBIR_MALLOC(size, context) ((void)(context), TOVRA_MALLOC_ALIGNED(kMemTempAlloc, (size), 16))
#define STBIR_FREE(pointer, context) ((void)(context), TOVRA_FREE(kMemTempAlloc, (pointer)))
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace
{
struct ResampleFormat
{
    int format;
    stbir_datatype type;
    int channels;
    int alpha;
};

// In the order the working format is chosen.
const ResampleFormat kResampleFormats[] = {
    {kTexFormatAlpha8, STBIR_TYPE_UINT8, 1, 0},
    {kTexFormatRGB24, STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE},
    {kTexFormatBGR24, STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE},
    {kTexFormatRGBA32, STBIR_TYPE_UINT8, 4, 3},
    {kTexFormatBGRA32, STBIR_TYPE_UINT8, 4, 3},
    {kTexFormatARGB32, STBIR_TYPE_UINT8, 4, 0},
    {kTexFormatRGBFloat, STBIR_TYPE_FLOAT, 3, STBIR_ALPHA_CHANNEL_NONE},
    {kTexFormatARGBFloat, STBIR_TYPE_FLOAT, 4, 0},
    {kTexFormatRGBAFloat, STBIR_TYPE_FLOAT, 4, 3},
};

const ResampleFormat* FindResampleFormat(int format)
{
    for (const ResampleFormat& entry : kResampleFormats)
        if (entry.format == format) return &entry;
    return nullptr;
}

int ChooseWorkingFormat(int a, int b)
{
    for (const ResampleFormat& entry : kResampleFormats)
        if (entry.format == a || entry.format == b) return entry.format;
    if (a == kTexFormatARGB4444 || b == kTexFormatARGB4444) return kTexFormatARGB32;
    if (a == kTexFormatRGBA4444 || b == kTexFormatRGBA4444) return kTexFormatRGBA32;
    if (a == kTexFormatRGB565 || b == kTexFormatRGB565) return kTexFormatRGB24;
    return 0;
}

void Resample(const ImageReference& source, ImageReference& destination)
{
    const ResampleFormat* format = FindResampleFormat(source.GetFormat());
    const stbir_filter horizontal =
        destination.GetWidth() < source.GetWidth() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    const stbir_filter vertical =
        destination.GetHeight() < source.GetHeight() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    stbir_resize(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(),
                 destination.GetImageData(), destination.GetWidth(), destination.GetHeight(),
                 destination.GetRowBytes(), format->type, format->channels, format->alpha, 0,
                 STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, horizontal, vertical, STBIR_COLORSPACE_LINEAR, nullptr);
}
} // namespace

void ResampleImageHighQuality(const ImageReference& source, ImageReference& destination)
{
    if (!source.IsValid() || !destination.IsValid()) return;
    const int working = ChooseWorkingFormat(source.GetFormat(), destination.GetFormat());
    if (working == 0) return;
    const bool sourceWorks = source.GetFormat() == working,
               destinationWorks = destination.GetFormat() == working;
    if (sourceWorks && destinationWorks)
    {
        Resample(source, destination);
        return;
    }
    Image from;
    if (!sourceWorks)
    {
        from.SetImageSize(source.GetWidth(), source.GetHeight(), working);
        BlitImage(source, from, kImageBlitCopy);
    }
    const ImageReference& input = sourceWorks ? source : from;
    if (destinationWorks)
    {
        Resample(input, destination);
        return;
    }
    Image to(destination.GetWidth(), destination.GetHeight(), working);
    Resample(input, to);
    BlitImage(to, destination, kImageBlitCopy);
}
