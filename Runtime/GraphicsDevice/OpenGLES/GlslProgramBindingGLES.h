#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

class GfxDevice;
class GpuProgram;
class GlslGpuProgramGLES;
class ShaderPropertySheet;
class SubProgram;

// The OpenGL ES device's current GLSL program and the device operations that bind, query, name
// and destroy programs; the device forwards those operations here.
class GlslProgramBindingGLES
{
public:
    explicit GlslProgramBindingGLES(GfxDevice& device) : m_Device(device) {}

    // Only a GLSL program in the vertex entry becomes current; anything else leaves none.
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* values);
    // The sheet's values for the current program, applied at once.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties);
    bool IsShaderActive(ShaderStage stage) const;
    void DestroySubProgram(SubProgram* subProgram);
    void DestroyGpuProgram(GpuProgram* program);
    // Labels the GL program of a supported program.
    void SetGpuProgramName(GpuProgram* program, const char* name);

    GlslGpuProgramGLES* GetCurrentProgram() const { return m_Program; }
    const GpuProgramParameters* GetCurrentParameters() const { return m_Parameters; }
    // True when the current program is not the one the last draw's built-in matrices went to
    // (the matrices' dirty bits then say nothing about what it holds); it becomes that one.
    bool TakeMatrixProgramChange()
    {
        if (m_Program == m_MatrixProgram) return false;
        m_MatrixProgram = m_Program;
        return true;
    }

private:
    void ClearCurrent();

    GfxDevice& m_Device;
    GlslGpuProgramGLES* m_Program = nullptr;
    GlslGpuProgramGLES* m_MatrixProgram = nullptr;
    const GpuProgramParameters* m_Parameters = nullptr;
    GpuProgramValueBuffer m_Values;
};
