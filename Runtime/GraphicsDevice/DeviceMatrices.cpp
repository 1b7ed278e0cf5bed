#include "Runtime/GraphicsDevice/DeviceMatrices.h"

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Math/FrustumPlanes.h"

namespace
{
// floor(v + 0.5) as truncation, the negative side nudged down by just under one.
int RoundToPixel(float v)
{
    const float shifted = v + 0.5f;
    return shifted >= 0.0f ? int(shifted) : int(shifted - 0.99999994f);
}
} // namespace

SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    SetDeviceCameraClipPlanes(m_Device);
}

SavedViewProjection::SavedViewProjection(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

SavedViewProjection::~SavedViewProjection()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetDeviceCameraClipPlanes(m_Device);
}

void SetDeviceCameraClipPlanes(GfxDevice& device)
{
    Plane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(device.GetProjectionMatrix() * device.GetViewMatrix(), planes);
    static int firstIndex = -1;
    if (firstIndex < 0 && !FindBuiltinVector("tovra_CameraWorldClipPlanes0", firstIndex))
        return;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < kPlaneFrustumCount; ++i)
        values.GetVector(firstIndex + i) = {planes[i].normal.x, planes[i].normal.y, planes[i].normal.z,
                                            planes[i].distance};
}

void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane, bool noHalfTexelOffset)
{
    Matrix4x4f projection = Matrix4x4f::MakeOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    const RectT<int> viewport = device.GetViewport();
    if (GetGraphicsCaps().needsHalfTexelOffset && !noHalfTexelOffset && viewport.width > 0 && viewport.height > 0)
    {
        const float dx = 0.5f / float(viewport.width);
        float dy = 0.5f / float(viewport.height);
        if (device.GetInvertProjectionMatrix())
            dy = -dy;
        projection.Translate(Vector3f(dx, dy, 0.0f));
    }
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f());
    device.SetWorldMatrix(Matrix4x4f());
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool flip)
{
    Matrix4x4f projection = Matrix4x4f::MakeOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    if (GetGraphicsCaps().needsHalfTexelOffset)
    {
        // Shifting the rectangle by half a pixel moves every vertex onto the texel centre.
        const float ySign = (flip != device.GetInvertProjectionMatrix()) ? -1.0f : 1.0f;
        projection.Translate(Vector3f(0.5f, 0.5f * ySign, 0.0f));
    }
    device.SetProjectionMatrix(projection);
    if (setIdentityView)
        device.SetViewMatrix(Matrix4x4f());
}

void SetViewportFromRect(GfxDevice& device, const Rectf& rect)
{
    device.SetViewport(RectfToPixelRect(rect));
}

RectT<int> RectfToPixelRect(const Rectf& rect)
{
    RectT<int> out;
    out.x = RoundToPixel(rect.x);
    out.y = RoundToPixel(rect.y);
    out.width = int(unsigned(RoundToPixel(rect.x + rect.width))) - out.x;
    out.height = int(unsigned(RoundToPixel(rect.y + rect.height))) - out.y;
    return out;
}
