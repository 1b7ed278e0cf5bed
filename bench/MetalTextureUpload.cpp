// A 1024x1024 RGBA32 texture with its whole mip chain uploaded through the Metal device's
// UploadTexture2D, beside the same levels given to the Metal kit directly: a texture made from a
// descriptor of the chain, then one replaceRegion: per level. One fresh texture per iteration on
// both sides. The device adds its entry in the texture-ID map, the format table, the chain's size
// check and the level loop to the kit's copies; it should stay within 1.1x of the direct calls.
// Before timing, every level of both textures is read back and must hold the chain's bytes.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalTestShell.h"
#include "Runtime/GraphicsDevice/Metal/TexturesMetal.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/AllocatorRegistry.h"

namespace
{
constexpr int kSide = 1024;
constexpr int kLevels = 11;

std::unique_ptr<MetalTestShell> g_Shell;

const std::vector<uint8_t>& Chain()
{
    static const std::vector<uint8_t> chain = [] {
        std::vector<uint8_t> bytes(size_t(ComputeMipChainSize(kSide, kSide, kTexFormatRGBA32, kLevels)));
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31);
        return bytes;
    }();
    return chain;
}

uint32_t SideOf(int level)
{
    return kSide >> level > 0 ? uint32_t(kSide >> level) : 1u;
}

// The direct calls: the chain's texture, then each level's bytes.
mtl::MTLTextureRef UploadDirect(const std::vector<uint8_t>& chain)
{
    mtl::MTLTextureDescriptor descriptor =
        mtl::MTLTextureDescriptor::texture2DDescriptor(mtl::MTLPixelFormatRGBA8Unorm, kSide, kSide, true);
    mtl::MTLTextureRef texture = g_Shell->device->newTextureWithDescriptor(descriptor);
    const uint8_t* level = chain.data();
    for (int mip = 0; mip < kLevels; ++mip)
    {
        const uint32_t side = SideOf(mip);
        texture->replaceRegion(mtl::MTLRegionMake2D(0, 0, side, side), mip, level, size_t(side) * 4);
        level += size_t(side) * size_t(side) * 4;
    }
    return texture;
}

bool HoldsTheChain(const mtl::MTLTexture* texture)
{
    if (texture == nullptr || texture->mipmapLevelCount() != kLevels) return false;
    const uint8_t* level = Chain().data();
    for (int mip = 0; mip < kLevels; ++mip)
    {
        const uint32_t side = SideOf(mip);
        const size_t bytes = size_t(side) * size_t(side) * 4;
        std::vector<uint8_t> pixels(bytes);
        texture->getBytes(pixels.data(), size_t(side) * 4, mtl::MTLRegionMake2D(0, 0, side, side), mip);
        if (std::memcmp(pixels.data(), level, bytes) != 0) return false;
        level += bytes;
    }
    return true;
}

// The direct calls must store what the device stores: a baseline that skipped work would flatter
// the device.
bool BaselineStoresTheSameBytes()
{
    GfxDeviceMetal& device = g_Shell->Device();
    const int32_t textureID = 99999;
    device.UploadTexture2D(textureID, 2, Chain().data(), Chain().size(), kSide, kSide, kTexFormatRGBA32, kLevels, 0, 0,
                           0);
    const bool deviceHolds = HoldsTheChain(GetNativeTextureMetal(textureID).get());
    device.DeleteTexture(textureID);
    const bool directHolds = HoldsTheChain(UploadDirect(Chain()).get());
    std::printf("check: every level read back: device %s, direct calls %s\n", deviceHolds ? "same bytes" : "OTHER bytes",
                directHolds ? "same bytes" : "OTHER bytes");
    return deviceHolds && directHolds;
}

void BM_DirectReplaceRegion(benchmark::State& state)
{
    const std::vector<uint8_t>& chain = Chain();
    for (auto _ : state)
    {
        mtl::MTLTextureRef texture = UploadDirect(chain);
        benchmark::DoNotOptimize(texture.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chain.size()));
}

void BM_DeviceUploadTexture2D(benchmark::State& state)
{
    GfxDeviceMetal& device = g_Shell->Device();
    const std::vector<uint8_t>& chain = Chain();
    int32_t textureID = 100000;
    for (auto _ : state)
    {
        ++textureID;
        device.UploadTexture2D(textureID, 2, chain.data(), chain.size(), kSide, kSide, kTexFormatRGBA32, kLevels, 0, 0,
                               0);
        device.DeleteTexture(textureID);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chain.size()));
}
} // namespace

BENCHMARK(BM_DirectReplaceRegion)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeviceUploadTexture2D)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    g_Shell = std::make_unique<MetalTestShell>();
    if (!BaselineStoresTheSameBytes())
    {
        std::fprintf(stderr, "MetalTextureUpload: the direct calls do not store what the device stores\n");
        return 1;
    }
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv, {{"BM_DeviceUploadTexture2D", "BM_DirectReplaceRegion", 1.1}});
    g_Shell.reset();
    return ran ? 0 : 1;
}
