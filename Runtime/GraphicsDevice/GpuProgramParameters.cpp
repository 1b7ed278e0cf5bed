#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

#include <algorithm>

namespace
{
bool IsStateProperty(ShaderPropertyID name, const ShaderStatePropertyList* stateProperties)
{
    return stateProperties != nullptr &&
           std::find(stateProperties->begin(), stateProperties->end(), name.index) != stateProperties->end();
}
} // namespace

void GpuProgramParameters::AddValueParam(int32_t index, int32_t type, int32_t count, const char* name,
                                         int32_t constantBuffer, const ShaderStatePropertyList* stateProperties)
{
    const ShaderPropertyID id = ShaderPropertyID::GetID(name);
    valueParams.push_back({id, index, type, 1, count, constantBuffer, IsStateProperty(id, stateProperties)});
    m_Ready = false;
}

void GpuProgramParameters::AddMatrixParam(int32_t index, int32_t type, const char* name, int32_t rows,
                                          int32_t columns, int32_t constantBuffer,
                                          const ShaderStatePropertyList* stateProperties)
{
    const ShaderPropertyID id = ShaderPropertyID::GetID(name);
    matrixParams.push_back({id, index, type, rows, columns, constantBuffer, IsStateProperty(id, stateProperties)});
    m_Ready = false;
}

void GpuProgramParameters::AddTextureParam(int32_t textureIndex, int32_t samplerIndex, const char* name,
                                           int32_t dimension, const ShaderStatePropertyList* stateProperties)
{
    const ShaderPropertyID id = ShaderPropertyID::GetID(name);
    textureParams.push_back({id, textureIndex, samplerIndex, dimension, IsStateProperty(id, stateProperties)});
}

void GpuProgramParameters::AddBufferParam(int32_t index, const char* name,
                                          const ShaderStatePropertyList* stateProperties)
{
    const ShaderPropertyID id = ShaderPropertyID::GetID(name);
    bufferParams.push_back({id, index, IsStateProperty(id, stateProperties)});
}

void GpuProgramParameters::MakeReady()
{
    if (m_Ready) return;
    const auto byLocation = [](const ValueParameter& a, const ValueParameter& b) {
        return a.constantBuffer != b.constantBuffer ? a.constantBuffer < b.constantBuffer : a.index < b.index;
    };
    std::stable_sort(valueParams.begin(), valueParams.end(), byLocation);
    std::stable_sort(matrixParams.begin(), matrixParams.end(), byLocation);
    m_Ready = true;
}
