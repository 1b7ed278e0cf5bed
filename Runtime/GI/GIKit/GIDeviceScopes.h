#pragma once
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4f.h"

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

// The device's world, view and projection matrices and its projection inversion, given back when
// GI's own drawing ends.
class GISavedMatrices
{
public:
    explicit GISavedMatrices(GfxDevice& device)
        : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
          m_Projection(device.GetProjectionMatrix()), m_InvertProjection(device.GetInvertProjectionMatrix())
    {
    }
    ~GISavedMatrices()
    {
        m_Device.SetInvertProjectionMatrix(m_InvertProjection);
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    GISavedMatrices(const GISavedMatrices&) = delete;
    GISavedMatrices& operator=(const GISavedMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
    bool m_InvertProjection;
};
