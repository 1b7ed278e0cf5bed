#pragma once
#include "Runtime/Math/Matrix4x4f.h"

class GfxDevice;

// Saves the device's world, view and projection matrices and puts them back when it goes away.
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

// Identity world and view, and an orthographic projection over the unit square.
void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane);
