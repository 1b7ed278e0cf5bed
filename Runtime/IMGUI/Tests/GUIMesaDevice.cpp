#include "Runtime/IMGUI/Tests/GUIMesaDevice.h"

#include <gtest/gtest.h>

#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
int GUISurfaceWidth()
{
    return kMainSurfaceWidth;
}
int GUISurfaceHeight()
{
    return kMainSurfaceHeight;
}
} // namespace

bool GUIMesaDevice::Open()
{
    m_Surfaces = std::make_unique<GLESDeviceSurfaces>();
    if (m_Surfaces->device == nullptr)
    {
        m_Surfaces.reset();
        return false;
    }
    SetGfxDevice(m_Surfaces->device);
    if (GetPassRenderContext() == nullptr)
    {
        InitPassRenderContext();
        m_OwnsContext = true;
    }
    m_Services = GetPlayerLoopServices();
    GetPlayerLoopServices().getScreenWidth = &GUISurfaceWidth;
    GetPlayerLoopServices().getScreenHeight = &GUISurfaceHeight;
    return true;
}

void GUIMesaDevice::Close()
{
    if (m_Surfaces == nullptr) return;
    GetPlayerLoopServices() = m_Services;
    if (m_OwnsContext) CleanupPassRenderContext();
    m_OwnsContext = false;
    SetGfxDevice(nullptr);
    m_Surfaces.reset();
}

Texture2D* NewPointTexture(int width, int height, const std::vector<ColorRGBA32>& texels)
{
    Texture2D* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(texture);
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, nullptr));
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    ImageReference level;
    EXPECT_TRUE(texture->GetWriteImageReference(0, 0, level));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const ColorRGBA32 c = texels[size_t(y * width + x)];
            uint8_t* p = level.GetRowPtr(y) + 4 * x;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    texture->Apply(false, false);
    return texture;
}
