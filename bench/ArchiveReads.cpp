// Reading a 64 MB LZ4 archive through the archive file system beside raw LZ4 decompression of the
// same blocks held in memory, and a streamed LZMA archive beside one raw streamed decode of the
// same data. Prints each pair's ratio (target: the archive path within 1.25x of the raw codec).
// A third LZ4 side reads the same stored bytes from the archive's file with pread, a run of whole
// blocks per 1 MiB read as the archive does, and decodes them into the reader's buffer: beside it
// the archive's figure is the engine's own share, without the file read every reader must pay.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "LzmaEnc.h"
#include "Runtime/Archive/ArchiveFileSystem.h"
#include "Runtime/Archive/ArchiveStorageCreator.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Core/Compression.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kBlockSize = 131072;
constexpr size_t kLz4DataSize = 64u << 20;
constexpr size_t kLzmaDataSize = 16u << 20;
constexpr uint64_t kReadChunk = 1u << 20;

typedef std::vector<uint8_t> Bytes;

// Game-like data: runs, repeated field names and random stretches.
Bytes MakeData(size_t size)
{
    std::mt19937 rng(7);
    Bytes out;
    out.reserve(size);
    static const char kPhrase[] = "m_LocalPosition m_LocalRotation m_Children ";
    while (out.size() < size)
    {
        switch (rng() % 3)
        {
        case 0:
            out.insert(out.end(), rng() % 64 + 1, uint8_t(rng()));
            break;
        case 1:
            out.insert(out.end(), kPhrase, kPhrase + sizeof(kPhrase) - 1);
            break;
        default:
            for (int i = rng() % 24; i >= 0; --i)
                out.push_back(uint8_t(rng()));
        }
    }
    out.resize(size);
    return out;
}

void* EncoderAlloc(void*, size_t size)
{
    return malloc(size);
}
void EncoderFree(void*, void* address)
{
    free(address);
}

Bytes CompressLzma(const Bytes& data)
{
    ISzAlloc alloc = {EncoderAlloc, EncoderFree};
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 1;
    props.dictSize = 1 << 22;
    SizeT length = data.size() + data.size() / 3 + 128;
    Bytes out(LZMA_PROPS_SIZE + length);
    SizeT propsSize = LZMA_PROPS_SIZE;
    LzmaEncode(out.data() + LZMA_PROPS_SIZE, &length, data.data(), data.size(), &props, out.data(), &propsSize, 0,
               nullptr, &alloc, &alloc);
    out.resize(LZMA_PROPS_SIZE + length);
    return out;
}

void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutU64(Bytes& out, uint64_t v)
{
    PutU32(out, uint32_t(v >> 32));
    PutU32(out, uint32_t(v));
}

// A player reads archives it did not write: their pages come into the cache from storage, in the
// large pieces read-ahead takes. A file just written here would stay cached in the writer's small
// pieces, whose copy out runs at about half the speed, so the file is flushed, dropped from the
// cache and read back once before timing.
void CacheAsReadFromStorage(const std::string& path)
{
    const int file = open(path.c_str(), O_RDONLY);
    if (file < 0)
        return;
    fdatasync(file);
    posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    std::vector<char> buffer(kReadChunk);
    for (off_t at = 0; pread(file, buffer.data(), buffer.size(), at) > 0; at += off_t(buffer.size()))
    {
    }
    close(file);
}

struct Fixture
{
    std::string folder;
    Bytes lz4Data;
    std::vector<Bytes> lz4Blocks; // stored bytes of each block, as written
    std::string lz4Path;
    // Where each block's stored bytes start in the archive's file, and the end of the last.
    std::vector<uint64_t> lz4FileOffsets;
    Bytes lzmaStream;
    ArchiveFileSystem* fileSystem = nullptr;

    Fixture()
    {
        CreateFileSystem();
        folder = (std::filesystem::temp_directory_path() / "tovra-archive-bench").string();
        std::filesystem::create_directories(folder);
        lz4Data = MakeData(kLz4DataSize);

        ArchiveStorageCreator writer;
        lz4Path = folder + "/lz4.tovra";
        writer.Create(lz4Path.c_str(), false, false);
        writer.BeginBlock(false, kCompressionLz4, 5, kBlockSize);
        writer.AddData(lz4Data.data(), lz4Data.size());
        writer.AddNode("data", 0, 0, lz4Data.size());
        writer.Finish(nullptr);
        CacheAsReadFromStorage(lz4Path);
        ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTempAlloc);
        for (size_t at = 0; at < lz4Data.size(); at += kBlockSize)
        {
            Bytes block(compressor->GetMaxCompressedSize(kBlockSize));
            uint32_t size = uint32_t(block.size());
            compressor->Compress(lz4Data.data() + at, kBlockSize, block.data(), &size);
            block.resize(size);
            lz4Blocks.push_back(block);
        }
        DeleteObjectWithLabel(compressor, kMemTempAlloc);
        ArchiveStorageReader* reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
        if (reader->Open(lz4Path.c_str(), 0) == 0)
        {
            uint64_t at = reader->GetDataStart();
            for (const StorageBlock& block : reader->GetBlocks())
            {
                lz4FileOffsets.push_back(at);
                at += block.compressedSize;
            }
            lz4FileOffsets.push_back(at);
            reader->CloseFile();
        }
        reader->Release();

        // One streamed LZMA block, written by hand: the writer has no LZMA compressor.
        const Bytes lzmaData(lz4Data.begin(), lz4Data.begin() + kLzmaDataSize);
        lzmaStream = CompressLzma(lzmaData);
        Bytes section(16, 0);
        PutU32(section, 1);
        PutU32(section, uint32_t(lzmaData.size()));
        PutU32(section, uint32_t(lzmaStream.size()));
        section.push_back(0);
        section.push_back(0x41); // LZMA, streamed
        PutU32(section, 1);
        PutU64(section, 0);
        PutU64(section, lzmaData.size());
        PutU32(section, 0);
        section.insert(section.end(), {'d', 'a', 't', 'a', 0});
        Bytes file;
        for (const char* s : {"TovraFS", "", "5.x.x", "5.3.5f1"})
        {
            if (*s == '\0')
            {
                PutU32(file, 6);
                continue;
            }
            file.insert(file.end(), s, s + strlen(s) + 1);
        }
        const uint64_t headerSize = file.size() + 20;
        const uint64_t total = headerSize + section.size() + lzmaStream.size();
        PutU64(file, total);
        PutU32(file, uint32_t(section.size()));
        PutU32(file, uint32_t(section.size()));
        PutU32(file, 0x40);
        file.insert(file.end(), section.begin(), section.end());
        file.insert(file.end(), lzmaStream.begin(), lzmaStream.end());
        FILE* out = fopen((folder + "/lzma.tovra").c_str(), "wb");
        fwrite(file.data(), 1, file.size(), out);
        fclose(out);
        CacheAsReadFromStorage(folder + "/lzma.tovra");

        fileSystem = NewObjectWithLabel<ArchiveFileSystem>(kMemFile, "archive:/");
        fileSystem->MountArchive(lz4Path.c_str(), "lz4/");
        fileSystem->MountArchive((folder + "/lzma.tovra").c_str(), "lzma/");
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void ReadNode(const char* path, size_t size, benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    Bytes buffer(kReadChunk);
    for (auto _ : state)
    {
        FileEntry entry(path);
        fixture.fileSystem->InitEntry(entry);
        FileAccessor file;
        file.Open(entry, kFileReadMode);
        uint64_t total = 0, read = 0;
        while (file.Read(kReadChunk, buffer.data(), &read) && read > 0)
            total += read;
        if (total != size)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_ArchiveLz4(benchmark::State& state)
{
    ReadNode("archive:/lz4/data", kLz4DataSize, state);
}

void BM_RawLz4(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemTempAlloc);
    Bytes output(kBlockSize);
    for (auto _ : state)
        for (size_t i = 0; i < fixture.lz4Blocks.size(); ++i)
        {
            uint32_t in = uint32_t(fixture.lz4Blocks[i].size()), out = kBlockSize;
            decompressor->Decompress(fixture.lz4Blocks[i].data(), &in, output.data(), &out);
            benchmark::DoNotOptimize(output.data());
        }
    DeleteObjectWithLabel(decompressor, kMemTempAlloc);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLz4DataSize));
}

// The node's bytes read as the archive reads them, 1 MiB at a time; with `data`, each read is
// compared with it. False on a short read or a difference.
bool ReadLz4File(const Fixture& fixture, int file, IDecompressor* decompressor, Bytes& input, Bytes& buffer,
                 const uint8_t* data)
{
    const size_t blocksPerRead = kReadChunk / kBlockSize;
    for (size_t first = 0; first + 1 < fixture.lz4FileOffsets.size(); first += blocksPerRead)
    {
        const uint64_t start = fixture.lz4FileOffsets[first];
        const size_t length = size_t(fixture.lz4FileOffsets[first + blocksPerRead] - start);
        input.resize(length);
        if (pread(file, input.data(), length, off_t(start)) != ssize_t(length))
            return false;
        const uint8_t* stored = input.data();
        for (size_t b = first; b < first + blocksPerRead; ++b)
        {
            uint32_t in = uint32_t(fixture.lz4FileOffsets[b + 1] - fixture.lz4FileOffsets[b]);
            uint32_t out = kBlockSize;
            decompressor->Decompress(stored, &in, buffer.data() + (b - first) * kBlockSize, &out);
            stored += in;
        }
        if (data != nullptr && memcmp(buffer.data(), data + first * kBlockSize, kReadChunk) != 0)
            return false;
        benchmark::DoNotOptimize(buffer.data());
    }
    return true;
}

void BM_FileReadLz4(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const int file = open(fixture.lz4Path.c_str(), O_RDONLY);
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemTempAlloc);
    Bytes input, buffer(kReadChunk);
    // Checked before timing: the whole node, block for block, as the archive gives it.
    if (file < 0 || (fixture.lz4FileOffsets.size() - 1) * kBlockSize != kLz4DataSize ||
        !ReadLz4File(fixture, file, decompressor, input, buffer, fixture.lz4Data.data()))
        state.SkipWithError("the archive's file does not give the node's bytes");
    else
        for (auto _ : state)
            ReadLz4File(fixture, file, decompressor, input, buffer, nullptr);
    if (file >= 0)
        close(file);
    DeleteObjectWithLabel(decompressor, kMemTempAlloc);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLz4DataSize));
}

void BM_ArchiveLzmaStreamed(benchmark::State& state)
{
    ReadNode("archive:/lzma/data", kLzmaDataSize, state);
}

void BM_RawLzmaStreamed(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemTempAlloc);
    Bytes output(kBlockSize);
    for (auto _ : state)
    {
        void* stream = nullptr;
        decompressor->CreateStreamState(&stream);
        size_t consumed = 0, produced = 0;
        while (produced < kLzmaDataSize)
        {
            uint32_t in = uint32_t(fixture.lzmaStream.size() - consumed), out = kBlockSize;
            if (!decompressor->DecompressStream(stream, fixture.lzmaStream.data() + consumed, &in, output.data(), &out,
                                                kDecompressFinishAny) ||
                (in == 0 && out == 0))
                break;
            consumed += in;
            produced += out;
        }
        decompressor->DestroyStreamState(stream);
        benchmark::DoNotOptimize(output.data());
    }
    DeleteObjectWithLabel(decompressor, kMemTempAlloc);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLzmaDataSize));
}

BENCHMARK(BM_ArchiveLz4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLz4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileReadLz4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveLzmaStreamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLzmaStreamed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_ArchiveLz4", "BM_RawLz4", 1.25, ""},
            {"BM_ArchiveLz4", "BM_FileReadLz4", 1.1,
             "the engine's own share: the same stored bytes read and decoded by hand"},
            {"BM_ArchiveLzmaStreamed", "BM_RawLzmaStreamed", 1.25, ""},
        });
    std::error_code ignored;
    std::filesystem::remove_all(GetFixture().folder, ignored);
    return ran ? 0 : 1;
}
