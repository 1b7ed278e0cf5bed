#include "Classes/Tovra/CMVideoSampling.h"

#include "Classes/Tovra/CVTextureCache.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"

namespace
{
// GL errors are printed and do not stop the frame.
void CheckSamplingGLError(int line)
{
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        ConsolePrintf("OpenGLES error 0x%04X in %s:%i\n", error, "Classes/Tovra/CMVideoSampling", line);
}
} // namespace

void InitVideoSampling(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer = nullptr;
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvTextureCache = NewVideoTextureCache();
}

void ReleaseVideoSampling(CMVideoSampling* sampling)
{
    // The cache's textures go in the device's context: behind a render worker it is taken first.
    const GfxDeviceThreadScope deviceThread;
    sampling->cvImageBuffer = nullptr;
    sampling->cvTextureCacheTexture = nullptr;
    FlushVideoTextureCache(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
}

uintptr_t SampleVideoBuffer(CMVideoSampling* sampling, const avf::CMSampleBufferRef& buffer, int* width, int* height)
{
    const GfxDeviceThreadScope deviceThread;
    sampling->cvImageBuffer = buffer ? buffer->imageBuffer() : nullptr;
    const int w = sampling->cvImageBuffer ? sampling->cvImageBuffer->width() : 0;
    const int h = sampling->cvImageBuffer ? sampling->cvImageBuffer->height() : 0;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (sampling->cvTextureCacheTexture)
    {
        sampling->cvTextureCacheTexture = nullptr;
        FlushVideoTextureCache(sampling->cvTextureCache);
    }
    if (!sampling->cvImageBuffer)
        return 0;
    sampling->cvTextureCacheTexture =
        NewTextureFromVideoTextureCache(sampling->cvTextureCache, sampling->cvImageBuffer, w, h);
    const uintptr_t handle = sampling->cvTextureCacheTexture ? GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture) : 0;
    const int api = GetSelectedRenderingAPI();
    if (handle && (api == 2 || api == 3))
    {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        CheckSamplingGLError(59);
        glBindTexture(GL_TEXTURE_2D, GLuint(handle));
        CheckSamplingGLError(60);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        CheckSamplingGLError(61);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        CheckSamplingGLError(62);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        CheckSamplingGLError(63);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        CheckSamplingGLError(64);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        CheckSamplingGLError(65);
    }
    return handle;
}

uintptr_t CurrentVideoSamplingTexture(CMVideoSampling* sampling)
{
    return sampling->cvTextureCacheTexture ? GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture) : 0;
}
