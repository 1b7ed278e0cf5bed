#include "Runtime/GraphicsDevice/OpenGLES/GlslProgramBindingGLES.h"

#include <cstring>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"

void GlslProgramBindingGLES::ClearCurrent()
{
    m_Program = nullptr;
    m_Parameters = nullptr;
    m_Device.SetBuiltinMatrixSlots(kShaderStageVertex, nullptr);
}

void GlslProgramBindingGLES::SetShadersThreadable(GpuProgram* const* programs,
                                                  const GpuProgramParameters* const* parameters,
                                                  const uint8_t* const* values)
{
    GpuProgram* vertex = programs != nullptr ? programs[kShaderStageVertex] : nullptr;
    if (vertex == nullptr || vertex->GetImplementation() != kGpuProgramImplementationGLSL)
    {
        ClearCurrent();
        return;
    }
    m_Program = static_cast<GlslGpuProgramGLES*>(vertex);
    m_Parameters = parameters != nullptr ? parameters[kShaderStageVertex] : nullptr;
    m_Device.SetBuiltinMatrixSlots(
        kShaderStageVertex, m_Parameters != nullptr ? &m_Parameters->GetBuiltinMatrixSlots() : nullptr);
    static const GpuProgramParameters s_NoParameters;
    ApplyGlslProgram(*m_Program, m_Parameters != nullptr ? *m_Parameters : s_NoParameters,
                     values != nullptr ? values[kShaderStageVertex] : nullptr);
}

void GlslProgramBindingGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (m_Program == nullptr || m_Parameters == nullptr) return;
    m_Values.clear();
    m_Parameters->PrepareValuesFromSheet(properties, m_Values);
    ApplyGlslProgram(*m_Program, *m_Parameters, m_Values.data());
}

bool GlslProgramBindingGLES::IsShaderActive(ShaderStage stage) const
{
    if (m_Program == nullptr) return false;
    switch (stage)
    {
    case kShaderStageVertex:
        return m_Program->HasStage(GlslGpuProgramGLES::kStageVertex);
    case kShaderStageFragment:
        return m_Program->HasStage(GlslGpuProgramGLES::kStageFragment);
    case kShaderStageGeometry:
        return m_Program->HasStage(GlslGpuProgramGLES::kStageGeometry);
    case kShaderStageHull:
        return m_Program->HasStage(GlslGpuProgramGLES::kStageHull);
    case kShaderStageDomain:
        return m_Program->HasStage(GlslGpuProgramGLES::kStageDomain);
    default:
        return false;
    }
}

void GlslProgramBindingGLES::DestroySubProgram(SubProgram* subProgram)
{
    delete subProgram;
}

void GlslProgramBindingGLES::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr) return;
    if (program == m_Program) ClearCurrent();
    // A program made later at the same address must not pass for this one.
    if (program == m_MatrixProgram) m_MatrixProgram = nullptr;
    delete program;
}

void GlslProgramBindingGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program == nullptr || !program->IsSupported() ||
        program->GetImplementation() != kGpuProgramImplementationGLSL)
        return;
    static_cast<GlslGpuProgramGLES*>(program)->SetLabel(name);
}
