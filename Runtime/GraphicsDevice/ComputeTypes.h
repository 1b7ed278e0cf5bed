#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A compiled compute program; each device derives its own.
class ComputeProgram
{
public:
    virtual ~ComputeProgram() = default;
};

// Compute buffer flags.
enum : uint32_t
{
    kComputeBufferAppend = 1u << 1,
    kComputeBufferCounter = 1u << 2,
    kComputeBufferIndirectArgs = 1u << 8,
};

// The storage-binding value that binds no data buffer.
constexpr int32_t kComputeBindingNone = 0x7FFFFFFF;
// A random-write entry whose slot has this bit is an image unit (the slot without it).
constexpr uint32_t kComputeRandomWriteImageBit = 0x80000000u;

// One value a compute program reads: base type 0 float, 1 int, any other unsigned.
struct ComputeUniform
{
    std::string name;
    int32_t location = -1;
    int32_t arraySize = 1;
    int32_t baseType = 0;
    int32_t rows = 1;
    int32_t columns = 1;
};

// What a kernel binds, kept across program rebuilds and reconciled with each program's reflection.
struct ComputeProgramBindings
{
    struct ConstantBuffer
    {
        std::string name;
        std::vector<ComputeUniform> members;
    };
    struct NamedBinding
    {
        std::string name;
        int32_t binding = 0;
    };
    // A storage buffer, or a random-write entry (an image's binding is its unit).
    struct Buffer
    {
        std::string name;
        int32_t binding = 0;
        int32_t counterBinding = -1;
        int32_t counterOffset = 0;
    };
    struct Sampler
    {
        int32_t unit = 0;
        int32_t kind = 4; // 0-3 point or bilinear with clamp or repeat; 4 none
    };

    std::vector<ConstantBuffer> constantBuffers;
    std::vector<NamedBinding> constantBufferBindings;
    std::vector<Buffer> buffers;
    // The unit sits in the low 16 bits; samplers[i] belongs to textures[i].
    std::vector<NamedBinding> textures;
    std::vector<Sampler> samplers;
    std::vector<Buffer> randomWrites;
};

// The resources of one dispatch.
struct ComputeResourceBindings
{
    struct Texture
    {
        int32_t textureID = 0;
        int32_t dimension = 2;
        int32_t unit = 0;
        int32_t samplerKind = 4;
    };
    struct Buffer
    {
        uint32_t bufferID = 0;
        int32_t binding = kComputeBindingNone;
        int32_t counterBinding = -1;
        int32_t counterOffset = -1;
    };
    struct RandomWrite
    {
        int32_t textureID = 0;
        uint32_t bufferID = 0;
        uint32_t slot = 0;
        int32_t counterBinding = -1;
        int32_t counterOffset = -1;
    };
    std::vector<Texture> textures;
    std::vector<Buffer> buffers;
    std::vector<RandomWrite> randomWrites;
};
