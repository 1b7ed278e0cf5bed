// Decoding a 1024x1024 PNG and JPEG through the engine's decoders (PngDecoder to RGBA32,
// JpegDecoder to RGB24) beside the raw libpng and libjpeg-turbo calls on the same bytes into the
// same pixel layout. Target: each ratio 1.10 or less.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
const int kSize = 1024;
std::vector<uint8_t> gPng;
std::vector<uint8_t> gJpeg;
std::vector<uint8_t> gPixels(size_t(kSize) * kSize * 4);

// Smooth gradients with some noise, as photographs and painted textures have.
void Prepare()
{
    std::mt19937 random(55);
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4), rgb(size_t(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t texel[4] = {uint8_t(x / 4 + random() % 8), uint8_t(y / 4 + random() % 8),
                                      uint8_t((x + y) / 8), uint8_t(255 - x / 8)};
            memcpy(&rgba[(size_t(y) * kSize + x) * 4], texel, 4);
            memcpy(&rgb[(size_t(y) * kSize + x) * 3], texel, 3);
        }
    WritePNGToMemory(rgba.data(), kSize, kSize, kSize * 4, kTexFormatRGBA32, gPng, AppendEncodedBytes);
    WriteJPGToMemory(rgb.data(), kSize, kSize, kSize * 3, 90, gJpeg, AppendEncodedBytes);
}

struct MemoryCursor
{
    const uint8_t* data;
    size_t left;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count)
{
    MemoryCursor& cursor = *static_cast<MemoryCursor*>(png_get_io_ptr(png));
    if (count > cursor.left) png_error(png, "truncated");
    memcpy(out, cursor.data, count);
    cursor.data += count;
    cursor.left -= count;
}

void BM_RawLibpng(benchmark::State& state)
{
    std::vector<png_bytep> rows(kSize);
    for (int y = 0; y < kSize; ++y)
        rows[size_t(y)] = gPixels.data() + size_t(y) * kSize * 4;
    for (auto _ : state)
    {
        MemoryCursor cursor = {gPng.data(), gPng.size()};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)) == 0)
        {
            png_set_read_fn(png, &cursor, ReadFromMemory);
            png_read_info(png, info);
            png_set_strip_16(png);
            png_set_packing(png);
            png_read_update_info(png, info);
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * gPng.size()));
}

void BM_EnginePng(benchmark::State& state)
{
    for (auto _ : state)
    {
        PngDecoder decoder;
        decoder.SetSource(gPng.data(), gPng.size());
        const bool ok = decoder.Decode(gPixels.data(), kSize * 4, false, kTexFormatRGBA32);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * gPng.size()));
}

void BM_RawLibjpeg(benchmark::State& state)
{
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, gJpeg.data(), gJpeg.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = gPixels.data() + size_t(info.output_scanline) * kSize * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * gJpeg.size()));
}

void BM_EngineJpeg(benchmark::State& state)
{
    for (auto _ : state)
    {
        JpegDecoder decoder;
        decoder.SetSource(gJpeg.data(), gJpeg.size());
        const bool ok = decoder.Decode(gPixels.data(), kSize * 3, false, kTexFormatRGB24);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * gJpeg.size()));
}
} // namespace

BENCHMARK(BM_RawLibpng)->Repetitions(5);
BENCHMARK(BM_EnginePng)->Repetitions(5);
BENCHMARK(BM_RawLibjpeg)->Repetitions(5);
BENCHMARK(BM_EngineJpeg)->Repetitions(5);

int main(int argc, char** argv)
{
    Prepare();
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv,
                                    {
                                        {"BM_EnginePng", "BM_RawLibpng", 1.10, ""},
                                        {"BM_EngineJpeg", "BM_RawLibjpeg", 1.10, ""},
                                    });
    return ran ? 0 : 1;
}
