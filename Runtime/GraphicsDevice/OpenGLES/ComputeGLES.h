#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GraphicsDevice/ComputeTypes.h"

class DataBufferGLES;
class GLApiGLES;
class GfxDevice;
class GpuProgramParameters;
struct DeviceStateGLES;

class ComputeProgramGLES : public ComputeProgram
{
public:
    int32_t program = 0;
};

// A compute buffer: its data, and its append/consume counter, which lives in its own 4-byte buffer
// or, while bound, in a slot of the shared atomic-counter buffer.
struct ComputeBufferGLES
{
    DataBufferGLES* data = nullptr;
    uint32_t count = 0;
    uint32_t stride = 0;
    uint32_t flags = 0;
    uint64_t writeStamp = 0;
    DataBufferGLES* counter = nullptr;
    int32_t counterBinding = -1;
    int32_t counterOffset = 0;
    int32_t sharedSlot = -1;
    uint64_t counterStamp = 0;
};

enum
{
    kRandomWriteSlotCount = 8,
    kSharedCounterSlotCount = 256,
};

// Compute programs, buffers, constant buffers, random-write targets and the barriers they need, for
// the OpenGL ES device. Every operation does nothing without compute support.
class ComputeGLES
{
public:
    ComputeGLES(GLApiGLES& api, DeviceStateGLES& state);
    ~ComputeGLES();
    ComputeGLES(const ComputeGLES&) = delete;
    ComputeGLES& operator=(const ComputeGLES&) = delete;

    bool IsSupported() const;

    ComputeProgram* CreateProgram(const char* source, size_t length);
    void DestroyProgram(ComputeProgram*& program);
    void SetupProgramBindings(ComputeProgram* program, ComputeProgramBindings& kernel,
                              std::vector<ComputeUniform>& members, int mode);
    void SetUniform(ComputeProgram* program, const ComputeUniform& uniform, size_t sizeBytes, const void* data);
    void Dispatch(ComputeProgram* program, int x, int y, int z);

    void CreateBuffer(uint32_t id, size_t count, size_t stride, uint32_t flags);
    void DestroyBuffer(uint32_t id);
    void SetBufferData(uint32_t id, const void* data, size_t size);
    void GetBufferData(uint32_t id, void* destination, size_t size);
    void CopyBufferCount(uint32_t sourceID, uint32_t destinationID, uint32_t destinationOffset);
    void SetCounterValue(uint32_t id, uint32_t value);
    const ComputeBufferGLES* FindBuffer(uint32_t id) const;

    // Identifiers come from the device's compute-buffer identifiers.
    void CreateConstantBuffers(int count, const uint32_t* sizes, uint32_t* outIDs, GfxDevice& device);
    void DestroyConstantBuffers(int count, uint32_t* ids);
    void UpdateConstantBuffers(int count, const uint32_t* ids, uint32_t dirtyMask, const uint8_t* data,
                               const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindings);
    void UpdateResources(const ComputeResourceBindings& resources);

    void BindComputeBuffer(uint32_t id, int32_t binding, int32_t counterBinding, int32_t counterOffset,
                           bool resetCounter, bool recordUse, bool written);
    void BindImageTexture(int32_t textureID, int unit);

    void SetRandomWriteTargetTexture(int index, int32_t textureID);
    void SetRandomWriteTargetBuffer(int index, uint32_t bufferID);
    void ClearRandomWriteTargets();
    bool HasActiveRandomWriteTarget() const { return m_HighestSlot != -1; }
    // Binds the random-write slots for a draw of the program with these parameters (a buffer slot
    // only where the program has a buffer of that index), then flushes pending barriers.
    void BindRandomWriteTargetsForDraw(const GpuProgramParameters* parameters);

    // Where the render-texture format of a texture identifier comes from (-1 = none registered).
    using FormatLookup = int (*)(int32_t textureID);
    void SetFormatLookup(FormatLookup lookup) { m_FormatLookup = lookup; }
    DataBufferGLES* GetSharedCounterBuffer() const { return m_SharedCounters; }

private:
    void UseProgram(int32_t program);

    GLApiGLES& m_Api;
    DeviceStateGLES& m_State;
    std::map<uint32_t, ComputeBufferGLES*> m_Buffers;
    std::map<uint32_t, DataBufferGLES*> m_ConstantBuffers;
    DataBufferGLES* m_SharedCounters = nullptr;
    ComputeBufferGLES* m_SlotOwners[kSharedCounterSlotCount] = {};
    struct RandomWriteSlot
    {
        int32_t texture = 0;
        uint32_t buffer = 0;
    };
    RandomWriteSlot m_Slots[kRandomWriteSlotCount];
    int m_HighestSlot = -1;
    FormatLookup m_FormatLookup;
};
