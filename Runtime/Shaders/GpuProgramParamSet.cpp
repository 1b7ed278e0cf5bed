#include "Runtime/Shaders/GpuProgramParamSet.h"

#include <algorithm>

GpuProgramParamSet::GpuProgramParamSet()
{
    std::fill(std::begin(channelSources), std::end(channelSources), int8_t(kNoChannel));
    vectorConstants.reserve(8);
    matrixConstants.reserve(4);
    textures.reserve(4);
}

void GpuProgramParamSet::AddConstantBuffer(ShaderPropertyID name, int32_t size)
{
    constantBuffers.push_back({name, size, {}, {}});
}

void GpuProgramParamSet::AddVectorConstant(int32_t index, int32_t arraySize, int32_t columnCount,
                                           ShaderPropertyID name)
{
    std::vector<VectorConstant>& list =
        constantBuffers.empty() ? vectorConstants : constantBuffers.back().vectorConstants;
    list.push_back({name, index, arraySize, columnCount});
}

void GpuProgramParamSet::AddMatrixConstant(int32_t index, int32_t arraySize, ShaderPropertyID name,
                                           int32_t rowCount)
{
    std::vector<MatrixConstant>& list =
        constantBuffers.empty() ? matrixConstants : constantBuffers.back().matrixConstants;
    list.push_back({name, index, arraySize, rowCount});
}

void GpuProgramParamSet::AddTexture(int32_t index, ShaderPropertyID name, int32_t samplerIndex,
                                    int32_t secondaryIndex)
{
    textures.push_back({name, index, samplerIndex, secondaryIndex});
}

void GpuProgramParamSet::AddBufferBinding(ShaderPropertyID name, int32_t index)
{
    bufferBindings.push_back({name, index});
}

void GpuProgramParamSet::AddNamedBinding(ShaderPropertyID name, int32_t index)
{
    namedBindings.push_back({name, index});
}

void GpuProgramParamSet::SetChannelBinding(int32_t source, int32_t target)
{
    if (target != kNoChannel)
    {
        channelSources[target] = int8_t(source);
        targetChannelMask |= 1u << target;
    }
    sourceChannelMask |= 1u << source;
}
