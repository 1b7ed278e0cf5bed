#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Support/TextureFormatPixelLayout.h"

namespace
{
// The component's top bit moved onto the channel's top bit, cut to the channel.
uint32_t PlaceComponent(uint8_t component, const TextureFormatPixelChannel& channel)
{
    if (channel.bits == 0) return 0;
    const int shift = int(channel.shift + channel.bits) - 8;
    const uint32_t placed = shift >= 0 ? uint32_t(component) << shift : uint32_t(component) >> -shift;
    return placed & channel.mask;
}
} // namespace

void FillImage(ImageReference& image, const uint8_t color[4], int channelFlags)
{
    if (!image.IsValid()) return;
    const int format = image.GetFormat();
    if (IsFloatTextureFormat(format) || IsHalfTextureFormat(format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const TextureFormatPixelLayout& layout = *GetTextureFormatPixelLayout(format);
    const uint32_t value = PlaceComponent(color[0], layout.red) | PlaceComponent(color[1], layout.green) |
                           PlaceComponent(color[2], layout.blue) | PlaceComponent(color[3], layout.alpha);
    uint32_t mask = 0;
    if (channelFlags & 1) mask |= layout.red.mask | layout.green.mask | layout.blue.mask;
    if (channelFlags & 2) mask |= layout.alpha.mask;
    const int bytes = GetBytesFromTextureFormat(format);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* p = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x, p += bytes)
        {
            uint32_t pixel = 0;
            memcpy(&pixel, p, bytes);
            pixel = (value & mask) | (pixel & ~mask);
            memcpy(p, &pixel, bytes);
        }
    }
}
