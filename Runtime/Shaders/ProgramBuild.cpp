#include "Runtime/Shaders/ProgramBuild.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Serialize/GpuProgramParamBlob.h"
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
                               int constantBuffer, const ShaderStatePropertyList* stateProperties)
{
    for (const auto& value : valueParams)
        parameters.AddValueParam(value.index, value.type, value.count, value.name.c_str(), constantBuffer,
                                 stateProperties);
    for (const auto& matrix : matrixParams)
        parameters.AddMatrixParam(matrix.index, matrix.type, matrix.name.c_str(), matrix.rows, 4, constantBuffer,
                                  stateProperties);
}

namespace ShaderLang
{
ProgramVariant* CreateProgramVariant(const ParserSubProgram& subProgram, const ShaderStatePropertyList* stateProperties,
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
            if (type != 0 && CheckGpuProgramType(device, int32_t(type)) != kGpuProgramTypeAccepted) return nullptr;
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

    switch (CheckGpuProgramType(device, subProgram.gpuProgramType))
    {
    case kGpuProgramTypeAccepted: break;
    case kGpuProgramTypeOutdated:
        WarnAbout("Failed to create a shader variant in '%s'. You probably have precompiled shader asset from an old "
                  "Tovra version.",
                  shader);
        return nullptr;
    default: return nullptr;
    }

    ProgramVariant* variant = new ProgramVariant(subProgram.gpuProgramType, subProgram.programData.data(),
                                                 subProgram.programData.size(), stateProperties,
                                                 shader != nullptr ? shader->GetShaderName() : std::string());
    variant->keywords = subProgram.keywords;

    variant->vertexInput = subProgram.bindings.ToVertexInput();
    // A program that names no inputs still reads positions.
    if (subProgram.bindings.targetMask == 0)
    {
        variant->vertexInput.channels[kVertexCompVertex] = 0;
        variant->vertexInput.targetMask |= 1u << kVertexCompVertex;
        variant->vertexInput.sourceMask |= 1u;
    }

    GpuProgramParameters& parameters = variant->parameters;
    RegisterProgramParameters(parameters, subProgram.matrixParams, subProgram.valueParams, -1, stateProperties);
    for (size_t i = 0; i < subProgram.constantBuffers.size(); ++i)
    {
        const ParserSubProgram::ConstantBuffer& buffer = subProgram.constantBuffers[i];
        int bindIndex = -1;
        for (const auto& binding : subProgram.constantBufferBindings)
            if (binding.name == buffer.name) bindIndex = binding.bindIndex;
        // Devices upload constant buffers in whole 16-byte registers.
        const int32_t size = int32_t((uint32_t(buffer.size) + 15u) & ~15u);
        const ShaderPropertyID name = ShaderPropertyID::GetID(buffer.name.c_str());
        parameters.constantBuffers.push_back({name, size, bindIndex});
        device.UpdateConstantBuffer(name.index, nullptr, size_t(uint32_t(size)));
        RegisterProgramParameters(parameters, buffer.matrixParams, buffer.valueParams, int(i), stateProperties);
    }
    parameters.MakeReady();
    for (const auto& texture : subProgram.textureParams)
        parameters.AddTextureParam(texture.textureIndex, texture.samplerIndex, texture.name.c_str(), texture.dimension,
                                   stateProperties);
    for (const auto& buffer : subProgram.bufferParams)
        parameters.AddBufferParam(buffer.index, buffer.name.c_str(), stateProperties);
    return variant;
}

Program* BuildProgram(const ParserProgramList& subPrograms, int stage, int gpuProgramID,
                      const ShaderStatePropertyList* stateProperties, SubProgramBlobSource* shader)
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
