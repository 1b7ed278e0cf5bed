#pragma once
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;

// Saves the device's world, view and projection matrices and puts them back when it goes away,
// with the camera clip planes that follow from the restored view and projection.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The same for view and projection only.
class SavedViewProjection
{
public:
    explicit SavedViewProjection(GfxDevice& device);
    ~SavedViewProjection();
    SavedViewProjection(const SavedViewProjection&) = delete;
    SavedViewProjection& operator=(const SavedViewProjection&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The built-in "tovra_CameraWorldClipPlanes0..5": the frustum planes of projection x view.
void SetDeviceCameraClipPlanes(GfxDevice& device);

// Identity world and view, and an orthographic projection over the unit square between the given
// planes; shifted by half a texel of the current viewport when the device samples texel corners.
void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane, bool noHalfTexelOffset = false);

// An orthographic projection over the pixel rectangle (z from -1 to 100), with the half-texel
// shift where the device needs it; identity view when asked.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool flip);

// RectfToPixelRect rounding of the rectangle, set as the device viewport.
void SetViewportFromRect(GfxDevice& device, const Rectf& rect);

// Rounds both edges to whole pixels (halves away from minus infinity), so adjacent rectangles
// share their edge.
RectT<int> RectfToPixelRect(const Rectf& rect);
