#pragma once

// A device's compiled program for one shader stage. Devices derive their own; the device deletes
// programs through this base (GfxDevice::DestroyGpuProgram).
class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
};
