#pragma once
#include <cstdint>

class GfxDevice;
class GpuProgramParameters;

// A device's compiled program for one shader stage. Devices derive their own; the device deletes
// programs through this base (GfxDevice::DestroyGpuProgram).
class GpuProgram
{
public:
    explicit GpuProgram(int32_t programType = 0) : m_ProgramType(programType) {}
    virtual ~GpuProgram() = default;

    int32_t GetProgramType() const { return m_ProgramType; }
    // A program the driver refused (or could not link) stays an object but is never bound.
    virtual bool IsSupported() const { return true; }

private:
    int32_t m_ProgramType;
};

// A compiled shader variant as the device sees it: the device destroys it (on its own thread when
// threaded) through GfxDevice::DestroySubProgram.
class SubProgram
{
public:
    virtual ~SubProgram() = default;
};

enum
{
    kVertexInputComponentCount = 28
};

// Which mesh channel feeds each vertex input of a program (-1 none), with the masks of bound
// inputs and used channels.
struct VertexInputBindings
{
    int8_t channels[kVertexInputComponentCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    VertexInputBindings()
    {
        for (int8_t& channel : channels) channel = -1;
    }
};

// What program creation may fill besides the program; either pointer may be null.
struct CreateGpuProgramOutput
{
    GpuProgramParameters* parameters = nullptr;
    VertexInputBindings* vertexInput = nullptr;
};

enum GpuProgramTypeCheck
{
    kGpuProgramTypeAccepted = 0,
    kGpuProgramTypeRejected = 1,
    kGpuProgramTypeOutdated = 2,
};

// Whether the device runs programs of the type: the null device runs every type, types outside
// 1-24 (text programs among them) are always accepted, 23 and 24 only on Metal, the others only
// on the OpenGL levels.
GpuProgramTypeCheck CheckGpuProgramType(const GfxDevice& device, int32_t programType);
