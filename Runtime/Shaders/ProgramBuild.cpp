#include "Runtime/Shaders/ProgramBuild.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GpuProgramParamBlob.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
std::string NameOf(const SubProgramBlobSource* shader)
{
    return shader != nullptr ? shader->GetShaderName() : std::string("<unknown shader>");
}

void WarnAbout(const char* format, const SubProgramBlobSource* shader)
{
    WarningStringWithInstanceID(FormatString(format, NameOf(shader).c_str()),
                                shader != nullptr ? shader->GetInstanceID() : 0);
}
} // namespace

void RegisterProgramParameters(GpuProgramParameters& parameters,
                               const std::vector<ShaderLang::ParserSubProgram::MatrixParameter>& matrixParams,
                               const std::vector<ShaderLang::ParserSubProgram::ValueParameter>& valueParams,
                               int constantBuffer, ShaderStatePropertyList* stateProperties)
{
    for (const auto& value : valueParams)
        parameters.AddVectorParam(value.name.c_str(), value.index, value.type, value.count, constantBuffer,
                                  stateProperties);
    for (const auto& matrix : matrixParams)
        parameters.AddMatrixParam(matrix.name.c_str(), matrix.index, matrix.rows, 4, matrix.type, constantBuffer,
                                  stateProperties);
}

namespace ShaderLang
{
ProgramVariant* CreateProgramVariant(const ParserSubProgram& subProgram, ShaderStatePropertyList* stateProperties,
                                     SubProgramBlobSource* shader)
{
    GfxDevice& device = GetGfxDevice();
    if (subProgram.blobIndex != -1)
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (shader != nullptr && shader->GetSubProgramData(uint32_t(subProgram.blobIndex), data, size))
        {
            const uint8_t* end = data + size;
            const uint32_t type = GetProgramKindFromBlob(data, end);
            if (type != 0 && IsGpuProgramTypeUnsupported(int32_t(type))) return nullptr;
            if (ParserSubProgram* compiled = ReadCompiledSubProgram(data, end))
            {
                ProgramVariant* variant = CreateProgramVariant(*compiled, stateProperties, shader);
                delete compiled;
                return variant;
            }
            WarnAbout("Failed to load GpuProgram from binary shader data in '%s'.", shader);
        }
        else
            WarnAbout("Failed to find expected binary shader data in '%s'.", shader);
    }

    if (IsGpuProgramTypeUnsupported(subProgram.gpuProgramType)) return nullptr;

    ProgramVariant* variant = new ProgramVariant(subProgram.gpuProgramType, subProgram.programData.data(),
                                                 subProgram.programData.size(), stateProperties,
                                                 shader != nullptr ? shader->GetShaderName() : std::string());
    variant->keywords = subProgram.keywords;

    ChannelAssigns& channels = variant->output.GetChannelAssigns();
    channels = subProgram.bindings.ToChannelAssigns();
    // A program that names no inputs still reads positions.
    if (subProgram.bindings.targetMask == 0) channels.Bind(kShaderChannelVertex, kVertexCompVertex);

    GpuProgramParameters& parameters = variant->output.GetParameters();
    RegisterProgramParameters(parameters, subProgram.matrixParams, subProgram.valueParams, -1, stateProperties);
    for (size_t i = 0; i < subProgram.constantBuffers.size(); ++i)
    {
        const ParserSubProgram::ConstantBuffer& buffer = subProgram.constantBuffers[i];
        int bindIndex = -1;
        for (const auto& binding : subProgram.constantBufferBindings)
            if (binding.name == buffer.name) bindIndex = binding.bindIndex;
        // Devices upload constant buffers in whole 16-byte registers.
        const int32_t size = int32_t((uint32_t(buffer.size) + 15u) & ~15u);
        parameters.AddConstantBuffer(buffer.name.c_str(), size, bindIndex);
        device.UpdateConstantBuffer(ShaderPropertyID::GetID(buffer.name.c_str()).index, nullptr,
                                    size_t(uint32_t(size)));
        RegisterProgramParameters(parameters, buffer.matrixParams, buffer.valueParams, int(i), stateProperties);
    }
    parameters.MakeReady();
    for (const auto& texture : subProgram.textureParams)
        parameters.AddTextureParam(texture.name.c_str(), texture.textureIndex, texture.samplerIndex, texture.dimension,
                                   stateProperties);
    for (const auto& buffer : subProgram.bufferParams)
        parameters.AddBufferParam(buffer.index, buffer.name.c_str(), stateProperties, -1, -1);
    return variant;
}

Program* BuildProgram(const ParserProgramList& subPrograms, int stage, int gpuProgramID,
                      ShaderStatePropertyList* stateProperties, SubProgramBlobSource* shader)
{
    Program* program = new Program(int(subPrograms.size()), stage);
    program->SetChannelBinding(gpuProgramID);
    GfxDevice& device = GetGfxDevice();
    const bool keepNativeShadows = device.GetRenderer() == kGfxRendererNull || GetGraphicsCaps().hasNativeShadowMap;
    for (size_t i = 0; i < subPrograms.size(); ++i)
    {
        const ParserSubProgram& subProgram = *subPrograms[i];
        if (subProgram.keywords.IsEnabled(kKeywordShadowsNative) && !keepNativeShadows) continue;
        ProgramVariant* variant = CreateProgramVariant(subProgram, stateProperties, shader);
        if (variant == nullptr) continue;
        if (i == 0) variant->EnsureGpuProgram();
        program->AddVariant(variant);
    }
    program->UpdateShadowFlag();
    return program;
}
} // namespace ShaderLang
