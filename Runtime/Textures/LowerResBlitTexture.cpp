#include "Runtime/Textures/LowerResBlitTexture.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"

void LowerResBlitTexture::CleanupBeforeDestroy()
{
    if (HasGfxDevice() && m_TextureID != 0) GetGfxDevice().UnregisterNativeTexture(m_TextureID);
    Texture::CleanupBeforeDestroy();
}
