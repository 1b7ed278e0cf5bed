#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GPUSkinning.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLContextLevel.h"

class DataBufferGLES;
class GfxDeviceGLES;
class GLApiGLES;
struct Matrix4x4f;
struct DeviceStateGLES;
struct GraphicsCaps;

enum TFMethodKind
{
    kTFMethodUniform = 0,
    kTFMethodUniformBuffer = 1,
    kTFMethodTexture = 2,
};

// Where a pose buffer keeps its bone matrices: 12 floats per bone, the upper three rows of each
// matrix row by row.
class TFMethod
{
public:
    TFMethod(DeviceStateGLES& state, TFMethodKind kind) : m_State(state), m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    virtual float* MapBoneData(size_t floatCount) = 0;
    virtual void CommitBoneData() = 0;
    // The uniform location, or the block index for the uniform-buffer method.
    virtual void BindBoneData(int location) = 0;
    virtual void UnbindBoneData() = 0;
    virtual bool SupportsBoneCount(int boneCount) const = 0;
    TFMethodKind GetKind() const { return m_Kind; }

protected:
    DeviceStateGLES& m_State;
    TFMethodKind m_Kind;
};

class UniformTFMethod : public TFMethod
{
public:
    explicit UniformTFMethod(DeviceStateGLES& state) : TFMethod(state, kTFMethodUniform) {}
    float* MapBoneData(size_t floatCount) override;
    void CommitBoneData() override {}
    void BindBoneData(int location) override;
    void UnbindBoneData() override {}
    bool SupportsBoneCount(int boneCount) const override;
    static bool Supports(const GraphicsCaps& caps, int boneCount);

private:
    std::vector<float> m_Data;
};

// A fresh buffer for every update; the pool keeps the previous one until the GPU is done with it.
class UniformBufferTFMethod : public TFMethod
{
public:
    explicit UniformBufferTFMethod(DeviceStateGLES& state) : TFMethod(state, kTFMethodUniformBuffer) {}
    ~UniformBufferTFMethod() override;
    float* MapBoneData(size_t floatCount) override;
    void CommitBoneData() override;
    void BindBoneData(int location) override;
    void UnbindBoneData() override;
    bool SupportsBoneCount(int boneCount) const override;
    static bool Supports(const GraphicsCaps& caps, int boneCount);

private:
    DataBufferGLES* m_Buffer = nullptr;
};

// Three float textures (3 texels by one row per bone) in turn, so that an update does not overwrite
// a texture that earlier draws of the frame may still read.
class TextureTFMethod : public TFMethod
{
public:
    explicit TextureTFMethod(DeviceStateGLES& state);
    ~TextureTFMethod() override;
    float* MapBoneData(size_t floatCount) override;
    void CommitBoneData() override;
    void BindBoneData(int location) override;
    void UnbindBoneData() override;
    bool SupportsBoneCount(int boneCount) const override;
    static bool Supports(const GraphicsCaps& caps, int boneCount);

private:
    std::vector<float> m_Data;
    int m_Ring = 0;
    int m_BoneCount = 0;
    int32_t m_Textures[3] = {};
    int m_Heights[3] = {};
};

class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    int GetBoneCount() const override { return capacity; }
    // A multiple of 8; 0 until the first update.
    int capacity = 0;
    std::unique_ptr<TFMethod> method;
};

// Bone counts rounded up to a multiple of 8, so that nearby counts share programs and storage.
int RoundBoneCapacity(int boneCount);
TFMethodKind ChooseTFMethodKind(const GraphicsCaps& caps, int capacity);
uint64_t MakeSkinningProgramKey(uint32_t channelMask, int bonesPerVertex, int methodKind, int capacity);
std::string MakeSkinningFragmentSource(GLContextLevel level);
std::string MakeSkinningVertexSource(GLContextLevel level, uint32_t channelMask, int bonesPerVertex, int methodKind,
                                     int capacity);

void UpdateSkinPoseBufferGLES(DeviceStateGLES& state, TransformFeedbackSkinPoseBuffer& buffer,
                              const Matrix4x4f* matrices, int count);
// Queues the request (building its program when new); runs the queue when the request says so.
void SkinOnGPUGLES(GfxDeviceGLES& device, const GPUSkinningInfo& info);
void RunSkinningQueueGLES(GfxDeviceGLES& device);
// A request may wait frames for its run (a renderer skinned on demand does not run the queue), so a
// vertex buffer or pose buffer being deleted takes the requests that use it out of the queue; pass
// null for the kind not deleted.
void DropSkinningJobsUsingGLES(const VertexBuffer* buffer, const GPUSkinPoseBuffer* pose);
size_t GetSkinningQueueSize();
size_t GetSkinningProgramCount();
// Deletes the shared fragment shader and every cached program; drops queued requests.
void ReleaseSkinningProgramsGLES(GLApiGLES& api);
