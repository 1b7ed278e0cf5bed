// Hostile Metal program text: the kit's declaration reader and the Metal device's program creation
// must answer a program (working or failed) or an error whatever the bytes, and never index past an
// argument table (no device object is made: programs compile on the state's Metal device).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Kits/Metal/Metal.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"

namespace
{
int QuietMetalConsole(int, const char*, va_list)
{
    return 0;
}

void CheckMetalFunctionIndices(const mtl::MTLFunctionDeclaration& function)
{
    for (uint32_t index : function.attributes)
        if (index > mtl::kMTLMaxAttributeIndex) __builtin_trap();
    for (uint32_t index : function.buffers)
        if (index > mtl::kMTLMaxBufferIndex) __builtin_trap();
    for (uint32_t index : function.textures)
        if (index > mtl::kMTLMaxTextureIndex) __builtin_trap();
    for (uint32_t index : function.samplers)
        if (index > mtl::kMTLMaxSamplerIndex) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first bytes: the program type and a constant buffer whose one parameter they place.
    uint8_t head[4] = {};
    const size_t skip = size < 4 ? size : 4;
    if (skip != 0) std::memcpy(head, data, skip);
    const char* text = reinterpret_cast<const char*>(data + skip);
    const size_t length = size - skip;

    const mtl::MTLSourceDeclarations read = mtl::ReadMetalSourceDeclarations(text, length);
    if (read.errors.empty() && read.functions.empty()) __builtin_trap();
    for (const mtl::MTLFunctionDeclaration& function : read.functions) CheckMetalFunctionIndices(function);

    MetalDeviceState& state = GetMetalDeviceState();
    state.device = mtl::MTLCreateSystemDefaultDevice();
    GpuProgramCreationOutput output;
    GpuProgramParameters& parameters = output.GetParameters();
    parameters.AddConstantBuffer("$Globals", int32_t(head[1]) * 4, 0);
    parameters.AddVectorParam("_Value", int32_t(int8_t(head[2])) * 4, head[3] % 5, 1 + head[3] % 4, 0, nullptr);
    parameters.MakeReady();
    SetConsoleCallback(QuietMetalConsole);
    GpuProgram* program = CreateGpuProgramMetal((head[0] & 1) != 0 ? 23 : 24, text, length, output);
    SetConsoleCallback(nullptr);
    if (program == nullptr) __builtin_trap();
    const auto* metal = static_cast<const GpuProgramMetal*>(program);
    if (program->IsSupported() && metal->GetFunction() == nullptr) __builtin_trap();
    delete program;
    state.device.reset();
    return 0;
}
