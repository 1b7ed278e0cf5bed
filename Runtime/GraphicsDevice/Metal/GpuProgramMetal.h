#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

class GfxDeviceMetal;
class GpuProgramCreationOutput;

// One stage's program of the Metal device: its Metal shading-language text compiled into a library
// whose entry function "xlatMtlMain" it keeps. Its constants live in its stage's area of the
// constant ring's current block (ConstBufferRingMetal), at the offsets its parameters' first
// constant buffer gives.
class GpuProgramMetal : public GpuProgram
{
public:
    enum Stage
    {
        kStageVertex = 1,
        kStageFragment = 2,
    };

    explicit GpuProgramMetal(int stage);

    // Writes the stream's constants and hands its textures to the executing Metal device.
    void ApplyGpuProgram(const GpuProgramParameters& parameters, const uint8_t* values) override;

    int GetStage() const { return m_Stage; }
    const mtl::MTLFunctionRef& GetFunction() const { return m_Function; }
    // The pipeline label; empty until named.
    const std::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    // The vertex inputs a vertex program reads: attribute i (component 12 + i) fed by its channel.
    const ChannelAssigns& GetChannelAssigns() const { return m_ChannelAssigns; }

private:
    friend GpuProgram* CreateGpuProgramMetal(int32_t, const char*, size_t, GpuProgramCreationOutput&);

    std::string m_Name;
    mtl::MTLFunctionRef m_Function;
    int m_Stage;
    ChannelAssigns m_ChannelAssigns;
};

// Program types 23 (vertex) and 24 (fragment) on the Metal device. Never null: a program whose text
// does not compile, lacks the entry point or whose parameters lie past their constant buffer is
// made failed (unsupported), with the reason logged.
GpuProgram* CreateGpuProgramMetal(int32_t programType, const char* source, size_t length,
                                  GpuProgramCreationOutput& output);
// The text as ASCII compiled by the state's device; compile errors and warnings are logged with the
// text line by line. Nil when it does not compile (or there is no device).
mtl::MTLLibraryRef NewMetalLibraryFromSource(const char* source, size_t length);

// Half floats by the tables of HalfFloat.h: the mantissa truncated, not rounded.
void FloatsToHalves(const float* in, uint16_t* out, size_t count);
// The bytes ApplyGpuProgramMetal writes for a parameter of the first constant buffer.
size_t MetalParameterBytes(const GpuProgramParameters::ValueParameter& parameter);
// The stream's constant entries converted into the program's stage area of the device's current
// block, its textures to the device's SetTextures; the position after the texture bindings. Nothing
// is written without a stream or an area.
const uint8_t* ApplyGpuProgramMetal(const GpuProgramMetal& program, GfxDeviceMetal& device,
                                    const GpuProgramParameters& parameters, const uint8_t* values);
