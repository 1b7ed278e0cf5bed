#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Materials/ShaderPropertySheet.h"

// The worker's side of shaders: bindings hand the values laid out by the client to the real
// device in place; program creation answers the waiting client.
bool GfxDeviceWorker::RunShaderCommand(StreamRingBuffer& stream, int32_t command)
{
    GfxDevice& device = *m_RealDevice;
    uint32_t size = 0;
    switch (command)
    {
    case kGfxCmd_SetShadersMainThread:
    {
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        bool read = true;
        for (GpuProgram*& program : programs)
            read = read && ReadCommandField(stream, program);
        for (const GpuProgramParameters*& stageParameters : parameters)
            read = read && ReadCommandField(stream, stageParameters);
        for (int stage = 0; stage < kShaderStageCount && read; ++stage)
        {
            if (programs[stage] == nullptr) continue;
            read = ReadCommandField(stream, size);
            if (read && size != 0)
            {
                values[stage] = static_cast<const uint8_t*>(ReadCommandBytes(stream, size));
                read = values[stage] != nullptr;
            }
        }
        if (!read) break;
        m_RealDevice->SetShadersThreadable(programs, parameters, values);
        return true;
    }
    case kGfxCmd_SetShaderPropertiesCopied:
    {
        if (!ReadCommandFields(stream, size)) break;
        const void* bytes = ReadCommandBytes(stream, size);
        if (bytes == nullptr && size != 0) break;
        // The sheet views its flat form in place, in memory it may own for the call.
        m_Scratch.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
        ShaderPropertySheet sheet(kMemShader);
        sheet.DeserializeInPlace(m_Scratch.data(), size);
        device.SetShaderPropertiesCopied(sheet);
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_SetShaderPropertiesShared:
    {
        const ShaderPropertySheet* sheet = nullptr;
        if (!ReadCommandFields(stream, sheet)) break;
        device.SetShaderPropertiesShared(*sheet);
        sheet->Release();
        return true;
    }
    case kGfxCmd_CreateGpuProgram:
    {
        int32_t programType = 0;
        const char* source = nullptr;
        GpuProgramCreationOutput* output = nullptr;
        GpuProgram** result = nullptr;
        if (!ReadCommandFields(stream, programType, source, output, result)) break;
        // The signal orders the stored program before the waiting client's read.
        *result = device.CreateGpuProgram(programType, source, *output);
        m_ReplySemaphore.Signal();
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_DestroyGpuProgram:
    {
        GpuProgram* program = nullptr;
        if (!ReadCommandFields(stream, program)) break;
        device.DestroyGpuProgram(program);
        return true;
    }
    case kGfxCmd_DestroySubProgram:
    {
        SubProgram* subProgram = nullptr;
        if (!ReadCommandFields(stream, subProgram)) break;
        device.DestroySubProgram(subProgram);
        return true;
    }
    case kGfxCmd_UpdateConstantBuffer:
    {
        int32_t bufferID = 0;
        if (!ReadCommandFields(stream, bufferID, size)) break;
        const void* data = size != 0 ? ReadDataBlock(stream, size, false) : nullptr;
        device.UpdateConstantBuffer(bufferID, data, size);
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    }
    case kGfxCmd_SetGpuProgramName:
    {
        GpuProgram* program = nullptr;
        if (!ReadCommandFields(stream, program)) break;
        const char* name = ReadName(stream);
        device.SetGpuProgramName(program, name);
        stream.ReleaseReadData();
        return true;
    }
    default:
        return false;
    }
    // A field that cannot be read: the stream has ended under the command.
    Stop();
    return true;
}
