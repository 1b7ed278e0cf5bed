// A 1024x1024 RGBA32 texture with its whole mip chain uploaded through the OpenGL ES device's
// UploadTexture2D, beside the same levels given to glTexImage2D directly, on Mesa's OpenGL ES
// (headless through EGL), one fresh texture per iteration on both sides. The device path adds
// its record lookup, the chain check and the format choice to the driver's copies; it should stay
// within 1.1x of the raw calls.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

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

void BM_RawTexImage2D(benchmark::State& state)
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
        GLuint texture = 0;
        api.glGenTextures(1, &texture);
        api.glBindTexture(GL_TEXTURE_2D, texture);
        const uint8_t* level = chain.data();
        for (int mip = 0, side = kSide; mip < kLevels; ++mip, side = side > 1 ? side / 2 : 1)
        {
            api.glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
            level += size_t(side) * size_t(side) * 4;
        }
        api.glFinish();
        api.glBindTexture(GL_TEXTURE_2D, 0);
        api.glDeleteTextures(1, &texture);
    }
    g_Device->InvalidateState();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chain.size()));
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

BENCHMARK(BM_RawTexImage2D)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeviceUploadTexture2D)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    g_Device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_DeviceUploadTexture2D", "BM_RawTexImage2D", "(target 1.1 or less)"},
        });
    if (g_Device != nullptr) DeleteObjectWithLabel(g_Device, kMemGfxDevice);
    ShutdownShellRendering();
    return ran ? 0 : 1;
}
