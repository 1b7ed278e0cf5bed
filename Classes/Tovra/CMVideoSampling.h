#pragma once
#include <cstdint>

#include "Kits/AVFoundation/CVTextureCache.h"

// One video frame's texture state: the cache, the texture made for the current frame and the
// frame's pixel buffer, all held until the next frame replaces them.
struct CMVideoSampling
{
    avf::CVOpenGLESTextureCacheRef cvTextureCache;
    avf::CVOpenGLESTextureRef cvTextureCacheTexture;
    avf::CVImageBufferRef cvImageBuffer;
};

void InitVideoSampling(CMVideoSampling* sampling);
void ReleaseVideoSampling(CMVideoSampling* sampling);
// Makes the sample's texture; answers its handle (0 when none could be made) and the frame size.
uintptr_t SampleVideoBuffer(CMVideoSampling* sampling, const avf::CMSampleBufferRef& buffer, int* width, int* height);
uintptr_t CurrentVideoSamplingTexture(CMVideoSampling* sampling);
