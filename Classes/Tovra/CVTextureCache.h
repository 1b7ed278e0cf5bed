#pragma once
#include <cstdint>

#include "Kits/AVFoundation/CVTextureCache.h"

// Video texture cache: textures of the selected rendering API made straight from pixel buffers.
// Handles are owned by the caller (released by resetting them).
avf::CVOpenGLESTextureCacheRef NewVideoTextureCache();
void FlushVideoTextureCache(const avf::CVOpenGLESTextureCacheRef& cache);
avf::CVOpenGLESTextureRef NewTextureFromVideoTextureCache(const avf::CVOpenGLESTextureCacheRef& cache,
                                                         const avf::CVImageBufferRef& pixelBuffer, int width, int height);
uint32_t GetGLTextureFromCVTextureCache(const avf::CVOpenGLESTextureRef& texture);
// The texture handle by the selected API: the GL texture name under OpenGL ES.
uintptr_t GetTextureFromCVTextureCache(const avf::CVOpenGLESTextureRef& texture);
