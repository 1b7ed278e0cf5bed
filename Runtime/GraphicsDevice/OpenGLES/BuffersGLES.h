#pragma once
#include <cstdint>

class GLApiGLES;

// Buffer target indices (the translation table's buffer targets); the first ten are cached.
enum
{
    kGLBufferElement = 0,
    kGLBufferArray = 1,
    kGLBufferCopyWrite = 2,
    kGLBufferCopyRead = 3,
    kGLBufferPixelPack = 4,
    kGLBufferPixelUnpack = 5,
    kGLBufferDispatchIndirect = 6,
    kGLBufferDrawIndirect = 7,
    kGLBufferParameter = 8,
    kGLBufferQuery = 9,
    kGLBufferUniform = 10,
    kGLBufferTransformFeedback = 11,
    kGLBufferStorage = 12,
    kGLBufferAtomicCounter = 13,
};

// Binds through the cache. Outside Mali GPUs every upload goes through the device's upload target,
// whatever index is asked for. Returns the GL target used.
uint32_t BindBufferTarget(GLApiGLES& api, int32_t buffer, int targetIndex);
uint32_t UnbindBufferTarget(GLApiGLES& api, int targetIndex);
void BindElementBuffer(GLApiGLES& api, int32_t buffer);
void BindDrawIndirectBuffer(GLApiGLES& api, int32_t buffer);
void BindUniformBufferBase(GLApiGLES& api, int index, int32_t buffer);
void BindTransformFeedbackBufferBase(GLApiGLES& api, int index, int32_t buffer);
void BindStorageBufferBase(GLApiGLES& api, int index, int32_t buffer);
void BindAtomicCounterBufferBase(GLApiGLES& api, int index, int32_t buffer);

int32_t CreateBuffer(GLApiGLES& api, int targetIndex, int64_t size, const void* data, uint32_t glUsage);
void SpecifyBuffer(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t size, const void* data,
                   uint32_t glUsage);
void UpdateBuffer(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t offset, int64_t size,
                  const void* data);
void* MapBufferRange(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t offset, int64_t length,
                     uint32_t access);
void UnmapBuffer(GLApiGLES& api, int32_t buffer, int targetIndex);
void FlushMappedRange(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t offset, int64_t length);
void CopyBuffer(GLApiGLES& api, int32_t source, int32_t destination, int64_t readOffset, int64_t writeOffset,
                int64_t size);
// Zero-fills the whole buffer.
void ClearBuffer(GLApiGLES& api, int32_t buffer, int targetIndex);
// Zero-fills the range: with the clear entry point, else through a write mapping (trailing bytes
// beyond whole words included), else not at all.
void ClearBufferRange(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t offset, int64_t size);
// Forgets every cached binding of the buffer and deletes it; the name becomes -1. Nothing for 0 or -1.
void DeleteBuffer(GLApiGLES& api, int32_t& buffer);

int32_t CreateVertexArray(GLApiGLES& api);
void DeleteVertexArray(GLApiGLES& api, int32_t& vertexArray);
void BindVertexArray(GLApiGLES& api, int32_t vertexArray);
bool IsVertexArray(GLApiGLES& api, int32_t vertexArray);
