// Opens the input as an archive of any form from the memory file system, then reads every node,
// the block edges and a few fixed ranges, and lists the nodes through an archive file system.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Archive/ArchiveFileSystem.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint64_t kMaxReadSize = 65536;
const char* const kPath = "mem:/fuzz/archive";

void ReadRange(ArchiveStorageReader* reader, uint64_t offset, uint64_t size, std::vector<uint8_t>& buffer)
{
    size = std::min(size, kMaxReadSize);
    uint64_t read = 0;
    reader->Read(offset, size, buffer.data(), &read);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialised = [] {
        CreateFileSystem();
        GetFileSystem().AcquireMemoryFileSystem();
        return true;
    }();
    (void)initialised;
    {
        FileAccessor file;
        uint64_t written = 0;
        if (!file.OpenPath(kPath, kFileWriteMode) || !file.Write(size, data, &written))
            return 0;
    }

    ArchiveStorageReader* reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
    if (reader->Open(kPath, 0) == 0)
    {
        std::vector<uint8_t> buffer(kMaxReadSize);
        ReadRange(reader, 0, 4096, buffer);
        int reads = 0;
        for (const ArchiveNode& node : reader->GetNodes())
        {
            if (++reads > 16)
                break;
            ReadRange(reader, node.offset, node.size, buffer);
        }
        uint64_t offset = 0;
        reads = 0;
        for (const StorageBlock& block : reader->GetBlocks())
        {
            if (++reads > 16)
                break;
            ReadRange(reader, offset > 8 ? offset - 8 : 0, 16, buffer);
            offset += block.uncompressedSize;
        }
        // Backwards over the first block once more.
        ReadRange(reader, 100, 100, buffer);
        ReadRange(reader, 0, 10, buffer);

        ArchiveFileSystem fileSystem("archive:/");
        fileSystem.AddArchive(reader);
        FileEntry root("archive:");
        FileSystemEntryInfoArray listed(kMemTempAlloc);
        fileSystem.Enumerate(root, listed, true, nullptr, 0);
        fileSystem.RemoveArchive(reader);
        reader->CloseFile();
    }
    reader->Release();
    return 0;
}
