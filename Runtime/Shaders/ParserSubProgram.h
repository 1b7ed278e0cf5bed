#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

namespace ShaderLang
{
enum ParameterType
{
    kParamFloat = 0,
    kParamInt = 1,
    kParamBool = 2,
    kParamHalf = 3,
    kParamShort = 4,
};

// One compiled variant of one program slot as the shader text (or a compiled entry) describes
// it: keywords, program bytes or a blob index, vertex bindings and the parameter layout.
struct ParserSubProgram
{
    struct ValueParameter
    {
        std::string name;
        int32_t type;
        int32_t index;
        int32_t count;
    };
    struct MatrixParameter
    {
        std::string name;
        int32_t type;
        int32_t index;
        int32_t rows;
    };
    struct TextureParameter
    {
        std::string name;
        int32_t textureIndex;
        int32_t samplerIndex;
        int32_t dimension;
    };
    struct BufferParameter
    {
        std::string name;
        int32_t index;
    };
    struct ConstantBuffer
    {
        std::string name;
        std::vector<MatrixParameter> matrixParams;
        std::vector<ValueParameter> valueParams;
        int32_t size;
    };
    struct ConstantBufferBinding
    {
        std::string name;
        int32_t bindIndex;
    };

    ParserSubProgram();

    void SetKeywords(const std::vector<std::string>& names);
    // Into the last constant buffer when there is one.
    void AddValueParameter(int32_t type, int32_t index, int32_t count, const std::string& name);
    void AddMatrixParameter(int32_t type, int32_t index, const std::string& name, int32_t rows);
    void AddTextureParameter(int32_t textureIndex, const std::string& name, int32_t dimension, int32_t samplerIndex);
    void AddConstantBuffer(const std::string& name, int32_t size);
    void AddConstantBufferBinding(const std::string& name, int32_t bindIndex);
    void AddBufferParameter(int32_t index, const std::string& name);

    int32_t gpuProgramType = 0;
    dynamic_array<uint8_t> programData;
    int32_t blobIndex = -1;
    VertexChannelBindings bindings;
    ShaderKeywordSet keywords;
    std::vector<ValueParameter> valueParams;
    std::vector<MatrixParameter> matrixParams;
    std::vector<TextureParameter> textureParams;
    std::vector<BufferParameter> bufferParams;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<ConstantBufferBinding> constantBufferBindings;
};

// A program slot's sub-programs in text order; the list owns them.
typedef std::vector<ParserSubProgram*> ParserProgramList;
void DeleteProgramList(ParserProgramList& list);
} // namespace ShaderLang

enum
{
    kCompiledSubProgramVersion = 0x0C02C8A6
};

// One compiled sub-program entry read into a new record (delete it), or null when any count or
// length runs past the end. Keyword names are registered as they are read.
ShaderLang::ParserSubProgram* ReadCompiledSubProgram(const uint8_t* bytes, const uint8_t* end);

// Whether a sub-program compiled for the named platforms is for a device other than this kind
// (then it is skipped); false for a null text.
bool IsSubProgramForOtherRenderer(int rendererKind, const char* platformText);
