#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"

namespace
{
void CachedBind(GLApiGLES& api, int index, int32_t buffer)
{
    int32_t& cached = api.cache.buffers[index];
    if (api.cacheValid && cached == buffer) return;
    api.glBindBuffer(api.translation->GetBufferTarget(index), GLuint(buffer));
    cached = buffer;
}

int UploadIndex(const GLApiGLES& api, int targetIndex)
{
    const GraphicsCaps& caps = api.GetCaps();
    return caps.buffersForMali ? targetIndex : caps.bufferUploadTarget;
}

void CachedBindBase(GLApiGLES& api, GLenum target, int32_t* bindings, int count, int index, int32_t buffer)
{
    if (index < 0 || index >= count) return;
    if (api.cacheValid && bindings[index] == buffer) return;
    api.glBindBufferBase(target, GLuint(index), GLuint(buffer));
    bindings[index] = buffer;
}
} // namespace

uint32_t BindBufferTarget(GLApiGLES& api, int32_t buffer, int targetIndex)
{
    const int index = UploadIndex(api, targetIndex);
    if (index < 0 || index >= kGLBufferTargetCount) return 0;
    CachedBind(api, index, buffer);
    return api.translation->GetBufferTarget(index);
}

uint32_t UnbindBufferTarget(GLApiGLES& api, int targetIndex)
{
    return BindBufferTarget(api, 0, targetIndex);
}

void BindElementBuffer(GLApiGLES& api, int32_t buffer)
{
    CachedBind(api, kGLBufferElement, buffer);
}

void BindDrawIndirectBuffer(GLApiGLES& api, int32_t buffer)
{
    CachedBind(api, kGLBufferDrawIndirect, buffer);
}

void BindUniformBufferBase(GLApiGLES& api, int index, int32_t buffer)
{
    CachedBindBase(api, GL_UNIFORM_BUFFER, api.cache.uniformBuffers, kGLMaxUniformBufferBindings, index,
                   buffer);
}

void BindTransformFeedbackBufferBase(GLApiGLES& api, int index, int32_t buffer)
{
    CachedBindBase(api, GL_TRANSFORM_FEEDBACK_BUFFER, api.cache.transformFeedbackBuffers,
                   kGLMaxTransformFeedbackBuffers, index, buffer);
}

void BindStorageBufferBase(GLApiGLES& api, int index, int32_t buffer)
{
    CachedBindBase(api, GL_SHADER_STORAGE_BUFFER, api.cache.storageBuffers, kGLMaxStorageBufferBindings,
                   index, buffer);
}

void BindAtomicCounterBufferBase(GLApiGLES& api, int index, int32_t buffer)
{
    CachedBindBase(api, GL_ATOMIC_COUNTER_BUFFER, api.cache.atomicCounterBuffers,
                   kGLMaxAtomicCounterBufferBindings, index, buffer);
}

int32_t CreateBuffer(GLApiGLES& api, int targetIndex, int64_t size, const void* data, uint32_t glUsage)
{
    GLuint name = 0;
    api.glGenBuffers(1, &name);
    const uint32_t target = BindBufferTarget(api, int32_t(name), targetIndex);
    api.glBufferData(target, GLsizeiptr(size), data, glUsage);
    return int32_t(name);
}

void SpecifyBuffer(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t size, const void* data,
                   uint32_t glUsage)
{
    api.glBufferData(BindBufferTarget(api, buffer, targetIndex), GLsizeiptr(size), data, glUsage);
}

void UpdateBuffer(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t offset, int64_t size,
                  const void* data)
{
    api.glBufferSubData(BindBufferTarget(api, buffer, targetIndex), GLintptr(offset), GLsizeiptr(size), data);
}

void* MapBufferRange(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t offset, int64_t length,
                     uint32_t access)
{
    const uint32_t target = BindBufferTarget(api, buffer, targetIndex);
    if (api.glMapBufferRange == nullptr) return nullptr;
    return api.glMapBufferRange(target, GLintptr(offset), GLsizeiptr(length), access);
}

void UnmapBuffer(GLApiGLES& api, int32_t buffer, int targetIndex)
{
    const uint32_t target = BindBufferTarget(api, buffer, targetIndex);
    if (api.glUnmapBuffer != nullptr) api.glUnmapBuffer(target);
}

void FlushMappedRange(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t offset, int64_t length)
{
    const uint32_t target = BindBufferTarget(api, buffer, targetIndex);
    if (api.glFlushMappedBufferRange != nullptr)
        api.glFlushMappedBufferRange(target, GLintptr(offset), GLsizeiptr(length));
}

void CopyBuffer(GLApiGLES& api, int32_t source, int32_t destination, int64_t readOffset, int64_t writeOffset,
                int64_t size)
{
    BindBufferTarget(api, destination, kGLBufferCopyWrite);
    CachedBind(api, kGLBufferCopyRead, source);
    api.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(readOffset),
                            GLintptr(writeOffset), GLsizeiptr(size));
}

void ClearBuffer(GLApiGLES& api, int32_t buffer, int targetIndex)
{
    const uint32_t target = BindBufferTarget(api, buffer, targetIndex);
    const GLuint zero = 0;
    if (api.glClearBufferData != nullptr)
        api.glClearBufferData(target, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
}

void ClearBufferRange(GLApiGLES& api, int32_t buffer, int targetIndex, int64_t offset, int64_t size)
{
    const GraphicsCaps& caps = api.GetCaps();
    if (size <= 0) return;
    if (caps.hasClearBufferData && api.glClearBufferSubData != nullptr)
    {
        // The entry point fills whole words only; a tail is zeroed through an update.
        const int64_t words = size & ~int64_t(3);
        const uint32_t target = BindBufferTarget(api, buffer, targetIndex);
        const GLuint zero = 0;
        if (words > 0)
            api.glClearBufferSubData(target, GL_R32UI, GLintptr(offset), GLsizeiptr(words), GL_RED_INTEGER,
                                     GL_UNSIGNED_INT, &zero);
        if (words < size)
        {
            const uint8_t tail[4] = {};
            api.glBufferSubData(target, GLintptr(offset + words), GLsizeiptr(size - words), tail);
        }
        return;
    }
    if (!caps.hasMapBufferRange) return;
    void* mapped = MapBufferRange(api, buffer, targetIndex, offset, size,
                                  GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (mapped == nullptr) return;
    std::memset(mapped, 0, size_t(size));
    UnmapBuffer(api, buffer, targetIndex);
}

void DeleteBuffer(GLApiGLES& api, int32_t& buffer)
{
    if (buffer == 0 || buffer == -1) return;
    const GraphicsCaps& caps = api.GetCaps();
    GLStateCacheGLES& cache = api.cache;
    auto forget = [&](int index)
    {
        if (cache.buffers[index] == buffer) cache.buffers[index] = 0;
    };
    forget(kGLBufferArray);
    forget(kGLBufferElement);
    if (caps.hasQueryBuffer) forget(kGLBufferQuery);
    if (caps.hasIndirectParameters) forget(kGLBufferParameter);
    if (caps.hasCopyBuffer)
    {
        forget(kGLBufferCopyRead);
        forget(kGLBufferCopyWrite);
    }
    if (caps.hasComputeShader) forget(kGLBufferDispatchIndirect);
    if (caps.hasDrawIndirect) forget(kGLBufferDrawIndirect);
    auto unbindIndexed = [&](GLenum target, int32_t* bindings, int count)
    {
        for (int i = 0; i < count; ++i)
            if (bindings[i] == buffer)
            {
                api.glBindBufferBase(target, GLuint(i), 0);
                bindings[i] = 0;
            }
    };
    unbindIndexed(GL_UNIFORM_BUFFER, cache.uniformBuffers, kGLMaxUniformBufferBindings);
    unbindIndexed(GL_TRANSFORM_FEEDBACK_BUFFER, cache.transformFeedbackBuffers,
                  kGLMaxTransformFeedbackBuffers);
    unbindIndexed(GL_SHADER_STORAGE_BUFFER, cache.storageBuffers, kGLMaxStorageBufferBindings);
    unbindIndexed(GL_ATOMIC_COUNTER_BUFFER, cache.atomicCounterBuffers, kGLMaxAtomicCounterBufferBindings);
    const GLuint name = GLuint(buffer);
    api.glDeleteBuffers(1, &name);
    buffer = -1;
}

int32_t CreateVertexArray(GLApiGLES& api)
{
    GLuint name = 0;
    api.glGenVertexArrays(1, &name);
    return int32_t(name);
}

void DeleteVertexArray(GLApiGLES& api, int32_t& vertexArray)
{
    if (vertexArray == 0 || vertexArray == -1) return;
    if (api.cache.vertexArray == vertexArray) api.cache.vertexArray = 0;
    const GLuint name = GLuint(vertexArray);
    api.glDeleteVertexArrays(1, &name);
    vertexArray = 0;
}

void BindVertexArray(GLApiGLES& api, int32_t vertexArray)
{
    if (api.cacheValid && api.cache.vertexArray == vertexArray) return;
    api.glBindVertexArray(GLuint(vertexArray));
    api.cache.vertexArray = vertexArray;
}

bool IsVertexArray(GLApiGLES& api, int32_t vertexArray)
{
    return api.glIsVertexArray != nullptr && api.glIsVertexArray(GLuint(vertexArray)) == GL_TRUE;
}
