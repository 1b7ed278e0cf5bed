#include "Kits/GIKit/RGBXTexture.h"

#include "Kits/GIKit/DataFormat.h"
#include "Kits/GIKit/Memory.h"

namespace gikit
{
RGBXTexture* CreateRGBXTexture()
{
    return New<RGBXTexture>("RGBXTexture");
}

void RGBXTexture::Release()
{
    Delete(this, "RGBXTexture");
}

RGBXTexture::~RGBXTexture()
{
    FreeBlocks(&m_Pixels, 1);
}

bool RGBXTexture::Load(IGeoStream& stream, int level)
{
    FreeBlocks(&m_Pixels, 1);
    m_Width = m_Height = 0;
    EnvelopeReader reader(stream, "RGBX texture");
    if (level != -1) return reader.Fail("level %d asked for; only the stored image (-1) is kept", level);
    uint8_t fixed[kRGBXTextureFixedSize];
    if (!reader.ReadHeader(kRGBXTextureVersion) || !reader.ReadFixed(fixed, sizeof(fixed))) return false;
    const int32_t width = LoadI32(fixed);
    const int32_t height = LoadI32(fixed + 4);
    DataBlock pixels;
    reader.ReadBlock(kRGBXTexturePixels, true, pixels);
    reader.ReadEnd();
    if (!reader.Failed() &&
        (width < 1 || height < 1 || pixels.length % 4 != 0 || pixels.length / 4 != int64_t(width) * height))
        reader.Fail("%d x %d texels in %d bytes", width, height, pixels.length);
    if (reader.Failed())
    {
        FreeBlocks(&pixels, 1);
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Pixels = pixels;
    return true;
}
} // namespace gikit
