#pragma once
#include <cstdint>

#include "Kits/GIKit/DataReader.h"
#include "Kits/GIKit/GeoStream.h"
#include "Kits/GIKit/GeoTypes.h"

namespace gikit
{
// An image of four bytes per texel (the directionality image of a system's output), row after row.
class RGBXTexture : public IGeoReleasable, public NonCopyable
{
public:
    void Release() override;
    ~RGBXTexture() override;

    // Reads an envelope of the texture's kind. Level -1 reads the stored image; the stand-in
    // keeps one level, so any other level is refused. A failed load leaves the texture empty.
    bool Load(IGeoStream& stream, int level);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Width x height x 4 bytes; null while empty.
    const uint8_t* GetPixels() const { return static_cast<const uint8_t*>(m_Pixels.data); }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    DataBlock m_Pixels;
};

// An empty texture from the kit's allocator; null when there is no memory.
RGBXTexture* CreateRGBXTexture();
} // namespace gikit
