// The asynchronous read path beside plain positioned reads of the same file, and the LZ4
// wrapper beside a direct LZ4_decompress_safe of the same blocks. Prints engine/raw ratios.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"
#include <fcntl.h>
#include <lz4.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/AsyncReadManager.h"
#include "Runtime/Core/Compression.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
const size_t kFileSize = 32 << 20;
const size_t kReadSize = 1 << 20;
const size_t kBlockSize = 128 << 10;
const int kBatch = 8;

std::string gPath;
std::vector<std::vector<char>> gBlocks; // compressed
std::vector<int> gBlockSizes;

std::vector<char> SampleData(size_t size)
{
    static const char* const kWords[] = {"tovra ", "engine ", "asset ", "bundle ", "block ", "mesh ", "\n", "42 "};
    std::mt19937 random(5);
    std::vector<char> data;
    data.reserve(size);
    while (data.size() < size)
    {
        if (random() % 8 == 0)
            data.push_back(char(random()));
        else
            for (const char* c = kWords[random() % 8]; *c != '\0' && data.size() < size; ++c)
                data.push_back(*c);
    }
    return data;
}

void Prepare()
{
    std::vector<char> data = SampleData(kFileSize);
    gPath = (std::filesystem::temp_directory_path() / "tovra-bench-asyncread.bin").string();
    FILE* file = fopen(gPath.c_str(), "wb");
    fwrite(data.data(), 1, data.size(), file);
    fclose(file);
    for (size_t offset = 0; offset < 8 * kBlockSize; offset += kBlockSize)
    {
        std::vector<char> packed(LZ4_compressBound(int(kBlockSize)));
        int size = LZ4_compress_default(data.data() + offset, packed.data(), int(kBlockSize), int(packed.size()));
        packed.resize(size_t(size));
        gBlocks.push_back(packed);
    }
}

// Both paths read into these same eight page-aligned buffers: where a heap block lands relative
// to a page decides how fast the kernel copies into it, so separate buffers could favour either.
std::vector<char*>& DestinationBuffers()
{
    static std::vector<char*> buffers = [] {
        std::vector<char*> made;
        for (int i = 0; i < kBatch; ++i)
        {
            char* buffer = static_cast<char*>(std::aligned_alloc(4096, kReadSize));
            std::fill(buffer, buffer + kReadSize, 0); // faulted in before timing
            made.push_back(buffer);
        }
        return made;
    }();
    return buffers;
}

void BM_RawRead(benchmark::State& state)
{
    int fd = open(gPath.c_str(), O_RDONLY);
    const std::vector<char*>& buffers = DestinationBuffers();
    size_t offset = 0;
    size_t next = 0;
    for (auto _ : state)
    {
        char* buffer = buffers[next++ % kBatch];
        if (pread(fd, buffer, kReadSize, off_t(offset)) != ssize_t(kReadSize))
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer);
        offset = (offset + kReadSize) % kFileSize;
    }
    close(fd);
    state.SetBytesProcessed(int64_t(state.iterations() * kReadSize));
}

void BM_AsyncRead(benchmark::State& state)
{
    // Requests are queued a batch at a time, as loading code does, and then waited for.
    const std::vector<char*>& buffers = DestinationBuffers();
    std::vector<AsyncReadCommand> requests(kBatch);
    size_t offset = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            requests[i].path = gPath;
            requests[i].buffer = buffers[i];
            requests[i].size = uint32_t(kReadSize);
            requests[i].offset = offset;
            offset = (offset + kReadSize) % kFileSize;
            AsyncReadRequest(&requests[i]);
        }
        for (int i = 0; i < kBatch; ++i)
        {
            AsyncReadWait(&requests[i]);
            if (requests[i].status.load() != AsyncReadCommand::kReadDone)
                state.SkipWithError("read failed");
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kBatch));
    state.SetBytesProcessed(int64_t(state.iterations() * kBatch * kReadSize));
}

// Both decoders write into the first read buffer, for the same reason the reads share them: the
// output's place relative to a page and to the packed input moves the decode time by several
// percent from run to run.
void BM_RawLz4Decode(benchmark::State& state)
{
    char* out = DestinationBuffers()[0];
    size_t block = 0;
    for (auto _ : state)
    {
        const std::vector<char>& packed = gBlocks[block];
        int produced = LZ4_decompress_safe(packed.data(), out, int(packed.size()), int(kBlockSize));
        benchmark::DoNotOptimize(produced);
        block = (block + 1) % gBlocks.size();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBlockSize));
}

void BM_Lz4Decompressor(benchmark::State& state)
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemTempAlloc);
    char* out = DestinationBuffers()[0];
    size_t block = 0;
    for (auto _ : state)
    {
        const std::vector<char>& packed = gBlocks[block];
        uint32_t sourceSize = uint32_t(packed.size());
        uint32_t outSize = uint32_t(kBlockSize);
        bool ok = decompressor->Decompress(packed.data(), &sourceSize, out, &outSize);
        benchmark::DoNotOptimize(ok);
        block = (block + 1) % gBlocks.size();
    }
    DeleteObjectWithLabel(decompressor, kMemTempAlloc);
    state.SetBytesProcessed(int64_t(state.iterations() * kBlockSize));
}

} // namespace

BENCHMARK(BM_RawRead)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_AsyncRead)->UseRealTime()->Repetitions(5);
// The same two by the processor time of the whole process (the read thread's included): what the
// asynchronous path costs in work, which a busy machine's scheduling does not distort.
BENCHMARK(BM_RawRead)->Name("ProcessTime/RawRead")->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(BM_AsyncRead)->Name("ProcessTime/AsyncRead")->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(BM_RawLz4Decode)->Repetitions(5);
BENCHMARK(BM_Lz4Decompressor)->Repetitions(5);

int main(int argc, char** argv)
{
    Prepare();
    CreateFileSystem();
    CreateAsyncReadManager();
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_AsyncRead", "BM_RawRead", 1.10},
            {"ProcessTime/AsyncRead", "ProcessTime/RawRead", 2, "(processor time of the whole process)"},
            {"BM_Lz4Decompressor", "BM_RawLz4Decode", 1.10},
        });
    DestroyAsyncReadManager();
    DestroyFileSystem();
    std::filesystem::remove(gPath);
    return ran ? 0 : 1;
}
