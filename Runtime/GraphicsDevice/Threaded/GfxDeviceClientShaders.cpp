#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Materials/ShaderPropertySheet.h"

// Shader binding lays each stage's values out once, on the main thread, into the stream: the
// worker hands them to the real device without a property lookup.
void GfxDeviceClient::SetShadersMainThread(GpuProgram* const* programs,
                                           const GpuProgramParameters* const* parameters,
                                           const GpuProgramPropertySources& sources)
{
    GpuProgram* stagePrograms[kShaderStageCount] = {};
    GpuProgramParameters* stageParameters[kShaderStageCount] = {};
    CommandStreamHolder& holder = *m_CurrentHolder;
    for (uint8_t& active : holder.stageActive)
        active = 0;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        GpuProgram* program = programs != nullptr ? programs[stage] : nullptr;
        if (program == nullptr) continue;
        stagePrograms[stage] = program;
        stageParameters[stage] =
            parameters != nullptr ? const_cast<GpuProgramParameters*>(parameters[stage]) : nullptr;
        if (stageParameters[stage] != nullptr && !stageParameters[stage]->IsReady())
            stageParameters[stage]->MakeReady();
        const int32_t kind = program->GetImplementation();
        if (kind == stage) holder.stageActive[stage] = 1;
        // A linked program serves the vertex and the fragment stage at once.
        if (kind == kGpuProgramImplementationGLSL)
            holder.stageActive[kShaderStageVertex] = holder.stageActive[kShaderStageFragment] = 1;
    }
    holder.shaderSet = true;

    if (!m_Serialize)
    {
        if (m_RealDevice == nullptr) return;
        const uint8_t* values[kShaderStageCount] = {};
        GpuProgramValueBuffer stageValues[kShaderStageCount];
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            if (stagePrograms[stage] == nullptr || stageParameters[stage] == nullptr) continue;
            stageParameters[stage]->PrepareValues(sources, stageValues[stage]);
            values[stage] = stageValues[stage].data();
        }
        m_RealDevice->SetShadersThreadable(stagePrograms, stageParameters, values);
        return;
    }
    Record(kGfxCmd_SetShadersMainThread);
    for (GpuProgram* program : stagePrograms)
        WriteCommandField(Stream(), program);
    for (GpuProgramParameters* stageParameter : stageParameters)
        WriteCommandField(Stream(), static_cast<const GpuProgramParameters*>(stageParameter));
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (stagePrograms[stage] == nullptr) continue;
        m_ShaderValues.clear();
        if (stageParameters[stage] != nullptr)
        {
            if (m_RecordingDepth > 0)
            {
                // The stage's bytes start after their size word; a texture the fall-back gave
                // cannot be patched, so the recording is played once only.
                stageParameters[stage]->PrepareValues(sources, m_ShaderValues, &holder.patches,
                                                      Stream().GetDataSize() + 4);
                if (holder.patches.usedFallbackTexture) holder.notReplayable = true;
            }
            else
                stageParameters[stage]->PrepareValues(sources, m_ShaderValues);
        }
        WriteCommandField(Stream(), uint32_t(m_ShaderValues.size()));
        WriteCommandBytes(Stream(), m_ShaderValues.data(), m_ShaderValues.size());
    }
}

bool GfxDeviceClient::IsShaderActive(ShaderStage stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_CurrentHolder->stageActive[stage] != 0;
}

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetShaderPropertiesCopied(properties);
        return;
    }
    const size_t size = properties.GetSerializedSize();
    Record(kGfxCmd_SetShaderPropertiesCopied, uint32_t(size));
    void* target = Stream().GetWritePointer(RoundUpToCommandField(size), kGfxCommandFieldAlignment);
    if (target != nullptr) properties.SerializeTo(static_cast<uint8_t*>(target));
}

void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetShaderPropertiesShared(properties);
        return;
    }
    // The worker drops this reference once it has used the sheet: the caller may drop its own now.
    properties.AddRef();
    Record(kGfxCmd_SetShaderPropertiesShared, &properties);
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(int32_t programType, const char* source,
                                              GpuProgramCreationOutput& output)
{
    // While the main thread holds the context the worker has none to compile with.
    if (!m_Threaded || m_ThreadContextNesting > 0)
        return m_RealDevice != nullptr ? m_RealDevice->CreateGpuProgram(programType, source, output)
                                       : nullptr;
    // Never into a recording: the caller needs the program now.
    GpuProgram* program = nullptr;
    StreamRingBuffer& mainRing = *m_Holders[0].stream;
    RecordInto(mainRing, kGfxCmd_CreateGpuProgram, programType, source, &output, &program);
    mainRing.SubmitWriteData();
    if (m_Worker != nullptr) m_Worker->WaitForSignal();
    return program;
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr) return;
    if (!m_Threaded || IsRealGfxDeviceThread())
    {
        if (m_RealDevice != nullptr) m_RealDevice->DestroyGpuProgram(program);
        return;
    }
    RecordInto(*m_Holders[0].stream, kGfxCmd_DestroyGpuProgram, program);
    m_Holders[0].stream->SubmitWriteData();
}

void GfxDeviceClient::DestroySubProgram(SubProgram* subProgram)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->DestroySubProgram(subProgram);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_DestroySubProgram, subProgram);
}

void GfxDeviceClient::UpdateConstantBuffer(int32_t bufferID, const void* data, size_t size)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->UpdateConstantBuffer(bufferID, data, size);
        return;
    }
    Record(kGfxCmd_UpdateConstantBuffer, bufferID, uint32_t(data != nullptr ? size : 0));
    if (data != nullptr && size != 0) WriteDataBlock(Stream(), data, size, false, m_RecordingDepth > 0);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetGpuProgramName(program, name);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_SetGpuProgramName, program);
    RecordName(name);
}

void GfxDeviceClient::RecordName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    const size_t length = strlen(text) + 1;
    WriteCommandField(Stream(), uint32_t(length));
    WriteCommandBytes(Stream(), text, length);
}
