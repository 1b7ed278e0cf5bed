#include "Runtime/GraphicsDevice/Metal/GpuProgramMetal.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/HalfFloat.h"

namespace
{
const char kEntryPoint[] = "xlatMtlMain";

enum MetalDataType
{
    kMetalFloat = 0,
    kMetalInt = 1,
    kMetalBool = 2,
    kMetalHalf = 3,
    kMetalShort = 4,
};

size_t ComponentBytes(int32_t dataType)
{
    switch (dataType)
    {
    case kMetalBool: return 1;
    case kMetalHalf:
    case kMetalShort: return 2;
    default: return 4;
    }
}

// The values a stream entry holds for the parameter: 16 for matrices and arrays, else its vector.
size_t ComponentCount(const GpuProgramParameters::ValueParameter& parameter)
{
    if (parameter.isMatrix || parameter.arraySize > 1) return 16;
    return std::min<size_t>(std::max<size_t>(parameter.colCount, 1), 4);
}

// Saturating, as a float beyond the integer's range has no integer value (NaN gives 0).
int32_t SaturatedInt(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

uint16_t SaturatedUnsignedShort(float value)
{
    if (std::isnan(value) || value <= 0.0f) return 0;
    if (value >= 65535.0f) return 65535;
    return uint16_t(value);
}

void WriteParameter(uint8_t* destination, const GpuProgramParameters::ValueParameter& parameter, const uint8_t* payload)
{
    const size_t count = ComponentCount(parameter);
    if (parameter.dataType == kMetalFloat)
    {
        std::memcpy(destination, payload, count * sizeof(float));
        return;
    }
    float values[16];
    std::memcpy(values, payload, count * sizeof(float));
    switch (parameter.dataType)
    {
    case kMetalInt:
        for (size_t i = 0; i < count; ++i)
        {
            const int32_t converted = SaturatedInt(values[i]);
            std::memcpy(destination + 4 * i, &converted, 4);
        }
        break;
    case kMetalBool:
        for (size_t i = 0; i < count; ++i) destination[i] = values[i] != 0.0f ? 1 : 0;
        break;
    case kMetalHalf:
    {
        uint16_t halves[16];
        FloatsToHalves(values, halves, count);
        std::memcpy(destination, halves, count * 2);
        break;
    }
    case kMetalShort:
        for (size_t i = 0; i < count; ++i)
        {
            const uint16_t converted = SaturatedUnsignedShort(values[i]);
            std::memcpy(destination + 2 * i, &converted, 2);
        }
        break;
    default: std::memcpy(destination, values, count * sizeof(float)); break;
    }
}

// What of the parameters would be written outside their constant buffer; empty when all fits.
std::string FindParameterPastBuffer(const GpuProgramParameters& parameters)
{
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = parameters.GetConstantBuffers();
    const int64_t size = buffers.empty() ? 0 : buffers[0].size;
    if (!buffers.empty())
        for (const GpuProgramParameters::ValueParameter& parameter : buffers[0].valueParams)
            if (parameter.index < 0 || int64_t(parameter.index) + int64_t(MetalParameterBytes(parameter)) > size)
                return FormatString("parameter '%s' (%d bytes at offset %d)", ShaderPropertyID::GetName(parameter.name),
                                    int(MetalParameterBytes(parameter)), int(parameter.index));
    const BuiltinMatrixParamSlots& slots = parameters.GetBuiltinMatrixSlots();
    for (int entry = 0; entry < kBuiltinObjectMatrixCount; ++entry)
    {
        const BuiltinMatrixParamSlot& slot = slots.slots[entry];
        if (slot.index != -1 && (slot.index < 0 || int64_t(slot.index) + 64 > size))
            return FormatString("built-in matrix '%s' (64 bytes at offset %d)", GetBuiltinObjectMatrixName(entry),
                                int(slot.index));
    }
    return "";
}
} // namespace

GpuProgramMetal::GpuProgramMetal(int stage) : m_Stage(stage)
{
    m_Implementation = stage == kStageVertex ? kGpuProgramImplementationMetalVertex : kGpuProgramImplementationMetalFragment;
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParameters& parameters, const uint8_t* values)
{
    if (GfxDeviceMetal* device = GetExecutingDeviceMetal()) ApplyGpuProgramMetal(*this, *device, parameters, values);
}

mtl::MTLLibraryRef NewMetalLibraryFromSource(const char* source, size_t length)
{
    const mtl::MTLDeviceRef& device = GetMetalDeviceState().device;
    if (device == nullptr) return nullptr;
    const std::string text(source != nullptr ? source : "", source != nullptr ? length : 0);
    mtl::NSErrorRef error;
    mtl::MTLLibraryRef library = device->newLibraryWithSource(text, nullptr, &error);
    if (error != nullptr)
    {
        const std::string& description = error->localizedDescription();
        ConsolePrintf("%s\n%s\n\n", description.empty() ? "<unknown>" : description.c_str(),
                      error->localizedFailureReason().c_str());
        ConsolePrintLines(text.c_str(), 1023);
    }
    return library;
}

GpuProgram* CreateGpuProgramMetal(int32_t programType, const char* source, size_t length, GpuProgramCreationOutput& output)
{
    auto* program = new GpuProgramMetal(programType == 23 ? GpuProgramMetal::kStageVertex : GpuProgramMetal::kStageFragment);
    if (const ChannelAssigns* channels = output.FindChannelAssigns()) program->m_ChannelAssigns = *channels;
    const mtl::MTLLibraryRef library = NewMetalLibraryFromSource(source, length);
    if (library != nullptr)
    {
        program->m_Function = library->newFunctionWithName(kEntryPoint);
        if (program->m_Function == nullptr) ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", kEntryPoint);
    }
    if (library == nullptr || program->m_Function == nullptr) program->m_NotSupported = true;
    // Its constants are written at these offsets, in an area of the buffer's size.
    if (const GpuProgramParameters* parameters = output.FindParameters())
    {
        const std::string past = FindParameterPastBuffer(*parameters);
        if (!past.empty())
        {
            ErrorString(FormatString("Metal: %s of shader '%s' lies past the end of its constant buffer; the program "
                                     "is not used",
                                     past.c_str(), output.shaderName.c_str()));
            program->m_NotSupported = true;
        }
    }
    return program;
}

void FloatsToHalves(const float* in, uint16_t* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t bits = FloatAsBits(in[i]);
        const int exponent = int((bits >> 23) & 0xFF);
        out[i] = uint16_t(((bits >> 16) & 0x8000) | FloatToHalfBase(exponent) | ((bits & 0x7FFFFF) >> FloatToHalfShift(exponent)));
    }
}

size_t MetalParameterBytes(const GpuProgramParameters::ValueParameter& parameter)
{
    return ComponentCount(parameter) * ComponentBytes(parameter.dataType);
}

const uint8_t* ApplyGpuProgramMetal(const GpuProgramMetal& program, GfxDeviceMetal& device,
                                    const GpuProgramParameters& parameters, const uint8_t* values)
{
    if (values == nullptr) return nullptr;
    const uint8_t* at = SkipValueList(values, parameters.GetValueParams());
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = parameters.GetConstantBuffers();
    for (size_t b = 0; b < buffers.size(); ++b)
    {
        uint8_t* area = b == 0 ? device.GetConstBufferRing().GetStageArea(program.GetStage()) : nullptr;
        if (area == nullptr)
        {
            at = SkipValueList(at, buffers[b].valueParams);
            continue;
        }
        const dynamic_array<GpuProgramParameters::ValueParameter>& list = buffers[b].valueParams;
        for (;;)
        {
            const int32_t index = ReadValueStreamWord(at);
            at += 4;
            if (index < 0 || size_t(index) >= list.size()) break;
            const GpuProgramParameters::ValueParameter& parameter = list[size_t(index)];
            WriteParameter(area + parameter.index, parameter, at);
            at += ValueStreamPayloadSize(parameter);
        }
    }
    return ApplyTexturesFromStream(at, &device, ShaderStage(program.GetStage() - 1));
}
