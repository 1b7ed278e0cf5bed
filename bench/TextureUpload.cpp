// A 1024x1024 RGBA32 texture with its whole mip chain uploaded through the OpenGL ES device's
// UploadTexture2D, beside the calls the device makes issued directly (immutable storage, the
// sampling parameters, one glTexSubImage2D per level), on Mesa's OpenGL ES (headless through EGL),
// one fresh texture per iteration on both sides. The device path adds its record lookup, the chain
// check and the format choice to the driver's copies; it should stay within 1.1x of the raw calls.
// Before timing, every level of both textures is read back and must hold the chain's bytes.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int kSide = 1024;
constexpr int kLevels = 11;

GfxDeviceGLES* g_Device = nullptr;

const std::vector<uint8_t>& Chain()
{
    static const std::vector<uint8_t> chain = [] {
        std::vector<uint8_t> bytes(size_t(ComputeMipChainSize(kSide, kSide, kTexFormatRGBA32, kLevels)));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 31);
        return bytes;
    }();
    return chain;
}

int SideOf(int mip)
{
    return kSide >> mip > 0 ? kSide >> mip : 1;
}

// The raw upload, the calls the device makes: immutable storage for the chain, the sampling
// parameters, then each level's bytes.
GLuint UploadRaw(GLApiGLES& api, const std::vector<uint8_t>& chain)
{
    GLuint texture = 0;
    api.glGenTextures(1, &texture);
    api.glBindTexture(GL_TEXTURE_2D, texture);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kLevels - 1);
    api.glTexStorage2D(GL_TEXTURE_2D, kLevels, GL_RGBA8, kSide, kSide);
    const uint8_t* level = chain.data();
    for (int mip = 0; mip < kLevels; ++mip)
    {
        const int side = SideOf(mip);
        api.glTexSubImage2D(GL_TEXTURE_2D, mip, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, level);
        level += size_t(side) * size_t(side) * 4;
    }
    return texture;
}

void BM_RawTexStorage2D(benchmark::State& state)
{
    if (g_Device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    GLApiGLES& api = g_Device->GetApi();
    const std::vector<uint8_t>& chain = Chain();
    for (auto _ : state)
    {
        GLuint texture = UploadRaw(api, chain);
        api.glFinish();
        api.glBindTexture(GL_TEXTURE_2D, 0);
        api.glDeleteTextures(1, &texture);
    }
    g_Device->InvalidateState();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chain.size()));
}

// Whether every level of the texture reads back as the chain's bytes.
bool HoldsTheChain(GLApiGLES& api, GLuint texture)
{
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const uint8_t* level = Chain().data();
    bool same = true;
    for (int mip = 0; mip < kLevels && same; ++mip)
    {
        const int side = SideOf(mip);
        const size_t bytes = size_t(side) * size_t(side) * 4;
        api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, mip);
        std::vector<uint8_t> pixels(bytes);
        api.glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        same = std::memcmp(pixels.data(), level, bytes) == 0;
        level += bytes;
    }
    api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api.glDeleteFramebuffers(1, &framebuffer);
    return same;
}

// The raw calls must store what the device stores: a baseline that skipped work would flatter the
// device.
bool BaselineStoresTheSameBytes()
{
    GLApiGLES& api = g_Device->GetApi();
    const int32_t textureID = 99999;
    g_Device->UploadTexture2D(textureID, 2, Chain().data(), Chain().size(), kSide, kSide, kTexFormatRGBA32, kLevels,
                              0, 0, 0);
    const TextureGLES* record = FindTextureGLES(textureID);
    const bool deviceHolds = record != nullptr && HoldsTheChain(api, record->texture);
    GLuint raw = UploadRaw(api, Chain());
    const bool rawHolds = HoldsTheChain(api, raw);
    api.glBindTexture(GL_TEXTURE_2D, 0);
    api.glDeleteTextures(1, &raw);
    g_Device->InvalidateState();
    g_Device->DeleteTexture(textureID);
    std::printf("check: every level read back: device %s, raw calls %s\n", deviceHolds ? "same bytes" : "OTHER bytes",
                rawHolds ? "same bytes" : "OTHER bytes");
    return deviceHolds && rawHolds;
}

void BM_DeviceUploadTexture2D(benchmark::State& state)
{
    if (g_Device == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const std::vector<uint8_t>& chain = Chain();
    int32_t textureID = 100000;
    for (auto _ : state)
    {
        ++textureID;
        g_Device->UploadTexture2D(textureID, 2, chain.data(), chain.size(), kSide, kSide, kTexFormatRGBA32, kLevels, 0,
                                  0, 0);
        g_Device->GetApi().glFinish();
        g_Device->DeleteTexture(textureID);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chain.size()));
}
} // namespace

BENCHMARK(BM_RawTexStorage2D)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeviceUploadTexture2D)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    g_Device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    if (g_Device != nullptr && !BaselineStoresTheSameBytes())
    {
        std::fprintf(stderr, "TextureUpload: the raw calls do not store what the device stores\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {{"BM_DeviceUploadTexture2D", "BM_RawTexStorage2D", 1.1}});
    if (g_Device != nullptr) DeleteObjectWithLabel(g_Device, kMemGfxDevice);
    ShutdownShellRendering();
    return ran ? 0 : 1;
}
