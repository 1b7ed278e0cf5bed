#include "Classes/Tovra/CVTextureCache.h"

#include <GLES2/gl2ext.h>

#include "Classes/Tovra/DisplayManager.h"
#include "Kits/EAGL/EAGLContext.h"
#include "Kits/UIKit/SystemLog.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/Log.h"

namespace
{
constexpr int kApiMetal = 4;
}

avf::CVOpenGLESTextureCacheRef NewVideoTextureCache()
{
    avf::CVOpenGLESTextureCacheRef cache;
    // Metal has no texture cache on this machine.
    eagl::EAGLContext* context = GetSelectedRenderingAPI() == kApiMetal ? nullptr : GetMainGLContext();
    avf::CVReturn status = avf::CVOpenGLESTextureCache::Create(context, cache);
    if (status != avf::kCVReturnSuccess)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreate: %d\n", int(status));
        return nullptr;
    }
    return cache;
}

void FlushVideoTextureCache(const avf::CVOpenGLESTextureCacheRef& cache)
{
    if (cache)
        cache->Flush();
}

avf::CVOpenGLESTextureRef NewTextureFromVideoTextureCache(const avf::CVOpenGLESTextureCacheRef& cache,
                                                         const avf::CVImageBufferRef& pixelBuffer, int width, int height)
{
    avf::CVOpenGLESTextureRef texture;
    avf::CVReturn status = cache ? cache->CreateTextureFromImage(pixelBuffer, GL_TEXTURE_2D, GL_RGBA, width, height,
                                                                 GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, texture)
                                 : avf::kCVReturnInvalidArgument;
    if (status != avf::kCVReturnSuccess)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", int(status));
        return nullptr;
    }
    return texture;
}

uint32_t GetGLTextureFromCVTextureCache(const avf::CVOpenGLESTextureRef& texture)
{
    if (GetSelectedRenderingAPI() == kApiMetal)
        uikit::HandleFailedAssertion("TovraSelectedRenderingAPI() != apiMetal", "Classes/Tovra/CVTextureCache", 82);
    return texture ? texture->name() : 0;
}

uintptr_t GetTextureFromCVTextureCache(const avf::CVOpenGLESTextureRef& texture)
{
    return GetGLTextureFromCVTextureCache(texture);
}
