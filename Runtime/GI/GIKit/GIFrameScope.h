#pragma once
#include "Runtime/GraphicsDevice/GfxDevice.h"

// A device frame around GI's own drawing between the player's frames: begun when the device is
// not inside one, and then ended whatever the drawing's outcome.
class GIFrameScope
{
public:
    explicit GIFrameScope(GfxDevice& device) : m_Device(device), m_Began(!device.IsInsideFrame())
    {
        if (m_Began) m_Device.BeginFrame();
    }
    ~GIFrameScope()
    {
        if (m_Began) m_Device.EndFrame();
    }
    GIFrameScope(const GIFrameScope&) = delete;
    GIFrameScope& operator=(const GIFrameScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Began;
};
