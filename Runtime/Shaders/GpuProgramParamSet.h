#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

// What a compiled GPU program needs, as its parameter blob describes it: its kind and keywords,
// the program bytes, the vertex channel bindings, the constants (outside any buffer and per
// constant buffer) and the texture and buffer bindings. Names are shader property identifiers.
class GpuProgramParamSet
{
public:
    enum
    {
        kMaxVertexChannels = 32,
        kNoChannel = -1
    };

    struct VectorConstant
    {
        ShaderPropertyID name;
        int32_t index;
        int32_t arraySize;
        int32_t columnCount;
    };
    struct MatrixConstant
    {
        ShaderPropertyID name;
        int32_t index;
        int32_t arraySize;
        int32_t rowCount;
    };
    struct ConstantBuffer
    {
        ShaderPropertyID name;
        int32_t size;
        std::vector<VectorConstant> vectorConstants;
        std::vector<MatrixConstant> matrixConstants;
    };
    struct TextureBinding
    {
        ShaderPropertyID name;
        int32_t index;
        int32_t samplerIndex;   // the low byte of the stored binding word
        int32_t secondaryIndex; // its upper 24 bits; -1 when the word is 0xFFFFFF00 or more
    };
    struct NamedBinding
    {
        ShaderPropertyID name;
        int32_t index;
    };

    GpuProgramParamSet();

    void AddConstantBuffer(ShaderPropertyID name, int32_t size);
    // To the last constant buffer added, or to the global lists while there is none.
    void AddVectorConstant(int32_t index, int32_t arraySize, int32_t columnCount, ShaderPropertyID name);
    void AddMatrixConstant(int32_t index, int32_t arraySize, ShaderPropertyID name, int32_t rowCount);
    void AddTexture(int32_t index, ShaderPropertyID name, int32_t samplerIndex, int32_t secondaryIndex);
    void AddBufferBinding(ShaderPropertyID name, int32_t index);
    void AddNamedBinding(ShaderPropertyID name, int32_t index);
    // Both channels below kMaxVertexChannels; a target of kNoChannel marks the source used only.
    void SetChannelBinding(int32_t source, int32_t target);

    uint32_t programKind = 0;
    ShaderKeywordSet keywords;
    std::vector<uint8_t> programData;
    uint32_t sourceChannelMask = 0;
    uint32_t targetChannelMask = 0;
    // The source channel bound to each target channel, kNoChannel where none is.
    int8_t channelSources[kMaxVertexChannels];
    std::vector<VectorConstant> vectorConstants;
    std::vector<MatrixConstant> matrixConstants;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<TextureBinding> textures;
    std::vector<NamedBinding> namedBindings;
    std::vector<NamedBinding> bufferBindings;
};
