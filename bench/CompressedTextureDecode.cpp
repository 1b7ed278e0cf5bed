// CPU decoding of compressed texture levels: ETC2 RGB and ETC2 RGBA8 beside a memcpy of the
// decoded size (target: at most 20 times its cost), and the ASTC path beside a direct call of the
// codec on the same blocks (target 1.10 or less). Costs are per output byte.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#define ASTCENC_DYNAMIC_LIBRARY
#include <astcenc.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/CompressedTextureFallback.h"

namespace
{
// Large enough that the copy runs from memory, not from the caches.
const int kSize = 2048;
const size_t kOutputBytes = size_t(kSize) * kSize * 4;

std::vector<uint8_t> gETCBlocks;   // 8-byte blocks
std::vector<uint8_t> gETCA8Blocks; // 16-byte blocks
std::vector<uint8_t> gASTCBlocks;  // 6x6 blocks encoded from a picture
std::vector<uint8_t> gOutput(kOutputBytes);
std::vector<uint8_t> gSource(kOutputBytes);

void Prepare()
{
    std::mt19937 random(28);
    for (size_t i = 0; i < kOutputBytes; ++i)
        gSource[i] = uint8_t((i % 4096) / 16 + random() % 24);
    gETCBlocks.resize(size_t(ComputeImageSize(kSize, kSize, kTexFormatETC2_RGB)));
    gETCA8Blocks.resize(size_t(ComputeImageSize(kSize, kSize, kTexFormatETC2_RGBA8)));
    for (uint8_t& b : gETCBlocks)
        b = uint8_t(random());
    for (uint8_t& b : gETCA8Blocks)
        b = uint8_t(random());

    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, 0, &config);
    astcenc_context* context = nullptr;
    astcenc_context_alloc(&config, 1, &context);
    void* slices[1] = {gSource.data()};
    astcenc_image image = {unsigned(kSize), unsigned(kSize), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    gASTCBlocks.resize(size_t(ComputeImageSize(kSize, kSize, kTexFormatASTC_RGBA_6x6)));
    astcenc_compress_image(context, &image, &swizzle, gASTCBlocks.data(), gASTCBlocks.size(), 0);
    astcenc_context_free(context);
}

// The engine builds the codec's tables at its first decode, once a process, and the direct call
// makes its context before its timed loop: one untimed decode on each side keeps that one-time
// set-up out of the timed runs of both. Their pixels must agree.
bool AstcSidesDecodeTheSamePixels()
{
    const bool engineDecoded = DecompressNativeTextureFormat(kTexFormatASTC_RGBA_6x6, kSize, kSize, gASTCBlocks.data(),
                                                             gASTCBlocks.size(), kSize, kSize, gOutput.data());
    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    astcenc_context* context = nullptr;
    astcenc_context_alloc(&config, 1, &context);
    std::vector<uint8_t> direct(kOutputBytes);
    void* slices[1] = {direct.data()};
    astcenc_image image = {unsigned(kSize), unsigned(kSize), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const bool directDecoded =
        astcenc_decompress_image(context, gASTCBlocks.data(), gASTCBlocks.size(), &image, &swizzle, 0) == ASTCENC_SUCCESS;
    astcenc_context_free(context);
    const bool same = engineDecoded && directDecoded && direct == gOutput;
    std::printf("check: the engine's ASTC decode and the direct codec call %s\n",
                same ? "give the same pixels" : "DO NOT give the same pixels");
    return same;
}

void BM_Memcpy(benchmark::State& state)
{
    for (auto _ : state)
    {
        memcpy(gOutput.data(), gSource.data(), kOutputBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kOutputBytes));
}

void Decode(benchmark::State& state, int format, const std::vector<uint8_t>& blocks)
{
    for (auto _ : state)
    {
        const bool ok = DecompressNativeTextureFormat(format, kSize, kSize, blocks.data(), blocks.size(),
                                                      kSize, kSize, gOutput.data());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kOutputBytes));
}

void BM_ETC2RGB(benchmark::State& state)
{
    Decode(state, kTexFormatETC2_RGB, gETCBlocks);
}

void BM_ETC2RGBA8(benchmark::State& state)
{
    Decode(state, kTexFormatETC2_RGBA8, gETCA8Blocks);
}

void BM_ASTC(benchmark::State& state)
{
    Decode(state, kTexFormatASTC_RGBA_6x6, gASTCBlocks);
}

void BM_RawAstcenc(benchmark::State& state)
{
    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    astcenc_context* context = nullptr;
    astcenc_context_alloc(&config, 1, &context);
    void* slices[1] = {gOutput.data()};
    astcenc_image image = {unsigned(kSize), unsigned(kSize), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    for (auto _ : state)
    {
        const astcenc_error error =
            astcenc_decompress_image(context, gASTCBlocks.data(), gASTCBlocks.size(), &image, &swizzle, 0);
        astcenc_decompress_reset(context);
        benchmark::DoNotOptimize(error);
        benchmark::ClobberMemory();
    }
    astcenc_context_free(context);
    state.SetBytesProcessed(int64_t(state.iterations() * kOutputBytes));
}
} // namespace

BENCHMARK(BM_Memcpy)->Repetitions(5);
BENCHMARK(BM_ETC2RGB)->Repetitions(5);
BENCHMARK(BM_ETC2RGBA8)->Repetitions(5);
BENCHMARK(BM_RawAstcenc)->Repetitions(5);
BENCHMARK(BM_ASTC)->Repetitions(5);

int main(int argc, char** argv)
{
    Prepare();
    if (!AstcSidesDecodeTheSamePixels())
        return 1;
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv,
                                    {
                                        {"BM_ETC2RGB", "BM_Memcpy", 20, ""},
                                        {"BM_ETC2RGBA8", "BM_Memcpy", 20, ""},
                                        {"BM_ASTC", "BM_RawAstcenc", 1.10, ""},
                                    });
    return ran ? 0 : 1;
}
