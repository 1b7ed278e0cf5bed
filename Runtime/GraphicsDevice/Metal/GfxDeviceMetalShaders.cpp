// The Metal device's programs: binding a set for the following draws, with its constant layout
// in the ring, and property blocks applied into the current block.
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"

namespace
{
// Engine stages 0 vertex to 4 geometry are the Metal stages 1 to 5.
constexpr int kMetalStageCount = 5;

GpuProgramMetal* AsMetalProgram(GpuProgram* program)
{
    if (program == nullptr) return nullptr;
    const int32_t kind = program->GetImplementation();
    return kind == kGpuProgramImplementationMetalVertex || kind == kGpuProgramImplementationMetalFragment
               ? static_cast<GpuProgramMetal*>(program)
               : nullptr;
}

bool HasConstants(const GpuProgramParameters* parameters)
{
    return parameters != nullptr && !parameters->GetConstantBuffers().empty();
}
} // namespace

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                          const uint8_t* const* values)
{
    // Constants are bound on the open encoder.
    EnsureRenderPassMetal();
    m_ConstantRing.BeginLayout();
    for (int stage = 1; stage <= kMetalStageCount; ++stage)
    {
        GpuProgramMetal* program = programs != nullptr ? AsMetalProgram(programs[stage - 1]) : nullptr;
        const GpuProgramParameters* stageParameters = program != nullptr && parameters != nullptr ? parameters[stage - 1] : nullptr;
        m_Programs[stage] = program;
        m_ProgramParameters[stage] = stageParameters;
        if (HasConstants(stageParameters))
            m_ConstantRing.AddStage(stage, uint32_t(stageParameters->GetConstantBuffers()[0].size));
    }
    if (!m_ConstantRing.EndLayout())
    {
        // The set's draws are skipped; logged once while the same programs keep being set.
        const GpuProgram* pair[2] = {m_Programs[1], m_Programs[2]};
        if (pair[0] != m_OversizedLayout[0] || pair[1] != m_OversizedLayout[1])
            ErrorString(FormatString("Metal: the constants of programs '%s' and '%s' need more than the %d bytes of a "
                                     "constant buffer; their draws are skipped",
                                     m_Programs[1] != nullptr ? m_Programs[1]->GetName().c_str() : "",
                                     m_Programs[2] != nullptr ? m_Programs[2]->GetName().c_str() : "",
                                     int(ConstBufferRingMetal::kBufferSize)));
        m_OversizedLayout[0] = pair[0];
        m_OversizedLayout[1] = pair[1];
        return;
    }
    for (int stage = 1; stage <= kMetalStageCount; ++stage)
        if (m_Programs[stage] != nullptr && m_ProgramParameters[stage] != nullptr)
            ApplyGpuProgramMetal(*m_Programs[stage], *this, *m_ProgramParameters[stage],
                                 values != nullptr ? values[stage - 1] : nullptr);
}

void GfxDeviceMetal::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    for (int stage = 1; stage <= kMetalStageCount; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_ProgramParameters[stage] == nullptr) continue;
        GpuProgramValueBuffer values(kMemTempAlloc);
        m_ProgramParameters[stage]->PrepareValuesFromSheet(properties, values);
        ApplyGpuProgramMetal(*m_Programs[stage], *this, *m_ProgramParameters[stage], values.data());
    }
}

bool GfxDeviceMetal::IsShaderActive(ShaderStage stage) const
{
    const int metalStage = int(stage) + 1;
    return metalStage >= 1 && metalStage <= kMetalStageCount && m_Programs[metalStage] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(SubProgram* subProgram)
{
    delete subProgram;
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr) return;
    // A program made later at the same address must find neither this one's stages nor its pipelines.
    for (int stage = 1; stage <= kMetalStageCount; ++stage)
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_ProgramParameters[stage] = nullptr;
            SetBuiltinMatrixSlots(ShaderStage(stage - 1), nullptr);
        }
    for (const GpuProgram*& remembered : m_OversizedLayout)
        if (remembered == program) remembered = nullptr;
    m_Pipelines.Forget(program);
    delete program;
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (GpuProgramMetal* metal = AsMetalProgram(program)) metal->SetName(name);
}
