#pragma once
#include "Runtime/Textures/Texture.h"

// Stands for the lower-resolution rendering surface that the presentation blits to the screen: the
// presentation binds its texture identifier to that surface in the device's native-texture map, so
// rendering code samples the surface as an ordinary texture. No pixels of its own.
class LowerResBlitTexture : public Texture
{
public:
    explicit LowerResBlitTexture(MemoryLabel label) : Texture(label) {}

    void CleanupBeforeDestroy() override;

    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageReference&, int, bool, int) const override { return false; }

    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};
