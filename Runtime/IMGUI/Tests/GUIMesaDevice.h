#pragma once
// The OpenGL ES device over Mesa as the GUI's drawing tests use it: current, with a pass render
// context, and the player loop's screen the device's main surface; and the point-sampled textures
// those tests draw, texel for pixel.
#include <memory>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Player/PlayerLoopServices.h"

class Texture2D;

class GUIMesaDevice
{
public:
    // False, changing nothing, when the machine has no device over Mesa.
    bool Open();
    // Puts back what Open changed.
    void Close();
    GfxDeviceGLES* device() const { return m_Surfaces != nullptr ? m_Surfaces->device : nullptr; }

private:
    std::unique_ptr<GLESDeviceSurfaces> m_Surfaces;
    bool m_OwnsContext = false;
    PlayerLoopServices m_Services;
};

// A new point-sampled, clamped RGBA32 texture with an instance identifier; texels bottom row first.
Texture2D* NewPointTexture(int width, int height, const std::vector<ColorRGBA32>& texels);
