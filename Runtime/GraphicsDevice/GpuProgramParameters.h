#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/ShaderPropertyID.h"

// The property identifiers a pass's fixed state reads (blend factors, offsets and the like).
typedef std::vector<int32_t> ShaderStatePropertyList;

// The parameters one program variant reads: uniforms outside and inside constant buffers,
// textures and buffers, each named by a shader property identifier. The variant build registers
// them; the device's binding code reads them.
class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        ShaderPropertyID name;
        int32_t index;
        int32_t type;
        int32_t rows;
        int32_t columns;
        int32_t constantBuffer; // -1 outside any
        bool isStateProperty;
    };
    struct TextureParameter
    {
        ShaderPropertyID name;
        int32_t textureIndex;
        int32_t samplerIndex;
        int32_t dimension;
        bool isStateProperty;
    };
    struct BufferParameter
    {
        ShaderPropertyID name;
        int32_t index;
        bool isStateProperty;
    };
    struct ConstantBuffer
    {
        ShaderPropertyID name;
        int32_t size;
        int32_t bindIndex;
    };

    void AddValueParam(int32_t index, int32_t type, int32_t count, const char* name, int32_t constantBuffer,
                       const ShaderStatePropertyList* stateProperties);
    void AddMatrixParam(int32_t index, int32_t type, const char* name, int32_t rows, int32_t columns,
                        int32_t constantBuffer, const ShaderStatePropertyList* stateProperties);
    void AddTextureParam(int32_t textureIndex, int32_t samplerIndex, const char* name, int32_t dimension,
                         const ShaderStatePropertyList* stateProperties);
    void AddBufferParam(int32_t index, const char* name, const ShaderStatePropertyList* stateProperties);
    // Sorts the value parameters by constant buffer and index once all are known.
    void MakeReady();
    bool IsReady() const { return m_Ready; }

    std::vector<ValueParameter> valueParams;
    std::vector<ValueParameter> matrixParams;
    std::vector<TextureParameter> textureParams;
    std::vector<BufferParameter> bufferParams;
    std::vector<ConstantBuffer> constantBuffers;

private:
    bool m_Ready = false;
};
