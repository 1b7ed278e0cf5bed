#pragma once
#include <cstdint>
#include <string>

#include "Runtime/GraphicsDevice/ShaderChannel.h"

class GpuProgramParameters;

// "VERTEX" ... "TANGENT" by channel number: exact, case-sensitive; -1 for any other name.
int GetShaderChannelFromName(const char* name);
// Null outside 0-7.
const char* GetShaderChannelName(int channel);

enum
{
    kVertexInputComponentCount = 28,
    kChannelAssignsNone = 0xFF,
};

// Which vertex input channel feeds which vertex attribute slot of a program.
class ChannelAssigns
{
public:
    ChannelAssigns();

    // A slot of -1 only marks the channel used. Slots and channels outside their ranges are not
    // stored (programs from files may name any number).
    void Bind(int channel, int slot);
    // kShaderChannelNone when no channel feeds the slot.
    int GetChannelForSlot(int slot) const;
    bool operator==(const ChannelAssigns&) const = default;

    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;
    uint8_t channels[kVertexInputComponentCount];
};

// A device's compiled program. Devices derive their own; the device deletes programs through this
// base (GfxDevice::DestroyGpuProgram).
class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    // Programs that bind their values when they are made current implement it as nothing.
    virtual void ApplyGpuProgram(const GpuProgramParameters& parameters, const uint8_t* values) = 0;
    // A program the hardware cannot run stays an object but is never bound.
    virtual bool IsSupported() const { return !m_NotSupported; }

    // -1 until a device sets its own (6 for GLSL programs).
    int32_t GetImplementation() const { return m_Implementation; }

protected:
    int32_t m_Implementation = -1;
    bool m_NotSupported = false;
    void* m_Reserved = nullptr;
};

enum
{
    // A Metal program is one stage's: its implementation is that stage.
    kGpuProgramImplementationMetalVertex = 1,
    kGpuProgramImplementationMetalFragment = 2,
    kGpuProgramImplementationGLSL = 6,
};

// A compiled shader variant as the device sees it: the device destroys it (on its own thread when
// threaded) through GfxDevice::DestroySubProgram.
class SubProgram
{
public:
    virtual ~SubProgram() = default;
};

// What program creation fills besides the program: its parameters and its channel assignments,
// each made on first request and owned here.
class GpuProgramCreationOutput
{
public:
    GpuProgramCreationOutput() = default;
    ~GpuProgramCreationOutput();
    GpuProgramCreationOutput(const GpuProgramCreationOutput&) = delete;
    GpuProgramCreationOutput& operator=(const GpuProgramCreationOutput&) = delete;

    GpuProgramParameters& GetParameters();
    ChannelAssigns& GetChannelAssigns();
    // Null until requested.
    GpuProgramParameters* FindParameters() const { return m_Parameters; }
    ChannelAssigns* FindChannelAssigns() const { return m_ChannelAssigns; }

    // For messages; empty when the shader has no name.
    std::string shaderName;

private:
    GpuProgramParameters* m_Parameters = nullptr;
    ChannelAssigns* m_ChannelAssigns = nullptr;
};

// The program object for a type on the executing device's renderer; null when the renderer does
// not run the type (silently) or the type is unknown (logged).
GpuProgram* CreateGpuProgram(int32_t programType, const char* source, GpuProgramCreationOutput& output);
// Whether the current device cannot use programs of the type. The null renderer uses them all.
bool IsGpuProgramTypeUnsupported(int32_t programType);

// The sections of source opened by "#ifdef <name>" (followed by white space) and closed by their
// matching "#endif", appended to inside; what lies around them to outside when given (all of the
// source when no section exists).
void ExtractDefineBlock(const std::string& name, const std::string& source, std::string& inside,
                        std::string* outside);
