#include "Runtime/Archive/ArchiveStorageConverter.h"

#include <algorithm>

#include "Runtime/Archive/ArchiveHeaderReader.h"
#include "Runtime/Archive/ArchiveStorageCreator.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
const uint32_t kIncomingBlockSize = 65536;
const uint32_t kConvertChunkSize = 32768;
// Signature plus the first header field: less than this tells nothing yet.
const uint64_t kMinimumHeaderBytes = 12;
// The reader decodes streamed blocks in windows of this many bytes and reads their stored input in
// chunks of the same size.
const uint64_t kStreamWindow = 0x20000;
// Stored bytes a window may need beyond what the reader has read: the window's input, which a
// codec may grow a little, plus one chunk read ahead. Stays below the bound of the incoming data
// so that a feeder waiting for space never waits on this.
const uint64_t kStreamedReadAhead = 2 * kStreamWindow + 65536;
}

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded)
    : m_Listener(listener), m_Threaded(threaded)
{
    m_IncomingData = NewObjectWithLabel<RingBufferMemoryFileData>(kMemFile, kMemFile, kIncomingBlockSize);
    m_IncomingFile = NewObjectWithLabel<MemoryFile>(kMemFile, kMemFile, m_IncomingData, kFileReadMode);
    m_Worker.SetName("ArchiveConverter");
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    StopWorker();
    if (m_OutputFile != nullptr)
    {
        m_OutputFile->Close();
        DeleteObjectWithLabel(m_OutputFile, kMemFile);
    }
    if (m_Writer != nullptr)
        DeleteObjectWithLabel(m_Writer, kMemFile);
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
    }
    m_IncomingFile->Close();
    DeleteObjectWithLabel(m_IncomingFile, kMemFile);
    MemoryFileData::Release(m_IncomingData, kMemFile);
}

int ArchiveStorageConverter::Feed(const void* bytes, uint64_t length)
{
    if (m_Threaded && m_Failed.load())
        return -1;
    // Blocks here while the worker is behind, once the header is read.
    uint64_t written = m_IncomingData->Write(m_Received.load(), length, bytes);
    if (written != length)
        return -1;
    m_Received.fetch_add(length);
    if (!m_Threaded)
        return Step();
    if (m_Failed.load())
        return -1;
    if (!m_Worker.IsRunning() && !m_Worker.IsQuitSignaled())
        m_Worker.Start(&ArchiveStorageConverter::WorkerMain, this);
    if (!m_NoWait.load())
        m_Semaphore.Signal();
    return 0;
}

void* ArchiveStorageConverter::WorkerMain(void* self)
{
    ArchiveStorageConverter& converter = *static_cast<ArchiveStorageConverter*>(self);
    while (!converter.m_Worker.IsQuitSignaled())
    {
        int result = converter.Step();
        if (result == 1)
        {
            // Sleeps until the next feed or the stop instead of polling for data.
            if (!converter.m_NoWait.load())
                converter.m_Semaphore.Wait();
        }
        else if (result == -1)
        {
            converter.m_Failed.store(true);
            // Releases a feeder blocked on a full buffer; nothing more will be read.
            converter.m_IncomingData->SetWaitForSpace(false);
            converter.m_IncomingData->DiscardUntil(converter.m_IncomingData->GetLength());
            break;
        }
    }
    return nullptr;
}

void ArchiveStorageConverter::StopWorker()
{
    m_NoWait.store(true);
    m_Semaphore.Signal();
    m_Worker.SignalQuit();
    m_Worker.Join();
}

int ArchiveStorageConverter::ReadSourceHeader()
{
    while (m_HeaderEnd == 0)
    {
        if (m_Received.load() <= kMinimumHeaderBytes)
            return 1;
        FileEntry entry;
        MakeFileAdapterEntry(entry, kMemFile, m_IncomingFile, false);
        FileAccessor file;
        if (!file.Open(entry, kFileReadMode) || !file.Seek(0, kSeekBegin))
        {
            file.Close();
            return -1;
        }
        ArchiveStorageHeader header;
        ArchiveBlocksInfo blocksInfo;
        int result = ReadArchiveSignature(file, header);
        if (result == 0)
        {
            if (header.signature == kArchiveSignatureWeb || header.signature == kArchiveSignatureRaw)
                result = ReadLegacyArchiveHeader(file, header, blocksInfo);
            else
                result = ReadTovraFSHeader(file, header);
        }
        file.Close();
        if (result != 0)
            return result;
        m_HeaderEnd = ArchiveHeaderEnd(header);
        if (m_HeaderEnd == 0)
            return 1;
    }
    return 0;
}

int ArchiveStorageConverter::OpenReader()
{
    int result = ReadSourceHeader();
    if (result != 0)
        return result;
    if (m_Received.load() < m_HeaderEnd)
        return 1;

    ArchiveStorageReader* reader = NewObjectWithLabel<ArchiveStorageReader>(kMemFile);
    FileEntry entry;
    MakeFileAdapterEntry(entry, kMemFile, m_IncomingFile, false);
    result = reader->OpenEntry(entry, 0);
    if (result != 0)
    {
        reader->Release();
        return result;
    }
    m_Reader = reader;
    m_Consumed = m_IncomingFile->GetPosition();
    m_Converted.store(0);
    m_Total.store(0);
    const dynamic_array<StorageBlock>& blocks = reader->GetBlocks();
    uint64_t total = 0;
    for (const StorageBlock& block : blocks)
        total += block.uncompressedSize;
    m_Total.store(total);
    m_HeaderRead.store(true);
    m_IncomingData->SetWaitForSpace(true);
    if (m_Listener != nullptr && !m_Listener->OnHeaderRead(*this, *m_Reader))
        return -1;
    return 0;
}

int ArchiveStorageConverter::Step()
{
    if (!m_HeaderRead.load())
    {
        int result = OpenReader();
        if (result != 0)
            return result;
    }
    if (!m_DirectoryReported && m_Reader->IsDirectoryComplete())
    {
        m_DirectoryReported = true;
        if (m_Listener != nullptr && !m_Listener->OnDirectoryRead(*this, *m_Reader))
            return -1;
    }
    if (m_OutputFile != nullptr)
        return CopyStep();
    if (m_Writer != nullptr)
        return RecompressStep();
    return -1;
}

void ArchiveStorageConverter::Discard(uint64_t offset)
{
    m_Consumed = std::max(m_Consumed, offset);
    m_IncomingData->DiscardUntil(m_Consumed);
}

int ArchiveStorageConverter::CopyStep()
{
    m_TransferBuffer.resize_uninitialized(kConvertChunkSize);
    const uint64_t total = m_Total.load();
    while (m_Converted.load() < total)
    {
        const uint64_t converted = m_Converted.load();
        const uint64_t wanted = std::min<uint64_t>(total - converted, kConvertChunkSize);
        uint64_t read = 0;
        if (!m_IncomingFile->ReadAt(converted, wanted, m_TransferBuffer.data(), &read))
            return -1;
        if (read == 0)
            return 1;
        uint64_t written = 0;
        if (!m_OutputFile->Write(read, m_TransferBuffer.data(), &written) || written != read)
            return -1;
        m_Converted.store(converted + written);
        Discard(converted + written);
    }
    return 0;
}

// How many uncompressed bytes at the position can be read without running past the bytes that
// have arrived; 0 when the reader must wait. The reader takes a short stored read for the end of
// a block, so it must never be let ahead of the download: a block that is not streamed is decoded
// whole and needs all its bytes, a streamed one is read one decoding window at a time with room
// for the window's input and one chunk read ahead.
uint64_t ArchiveStorageConverter::ReadableAt(uint64_t uncompressedPosition) const
{
    const uint64_t received = m_Received.load();
    uint64_t uncompressedStart = 0;
    uint64_t compressedEnd = m_Reader->GetDataStart();
    for (const StorageBlock& block : m_Reader->GetBlocks())
    {
        compressedEnd += block.compressedSize;
        const uint64_t uncompressedEnd = uncompressedStart + block.uncompressedSize;
        if (uncompressedPosition < uncompressedEnd)
        {
            if (received >= compressedEnd)
                return uncompressedEnd - uncompressedPosition;
            if (!block.IsStreamed() || received < m_IncomingFile->GetPosition() + kStreamedReadAhead)
                return 0;
            const uint64_t inBlock = uncompressedPosition - uncompressedStart;
            return kStreamWindow - inBlock % kStreamWindow;
        }
        uncompressedStart = uncompressedEnd;
    }
    return 0;
}

int ArchiveStorageConverter::RecompressStep()
{
    m_TransferBuffer.resize_uninitialized(m_BlockSize);
    const uint64_t total = m_Total.load();
    while (m_Converted.load() < total)
    {
        const uint64_t converted = m_Converted.load();
        const uint64_t readable = ReadableAt(converted);
        if (readable == 0)
            return 1;
        const uint64_t wanted = std::min<uint64_t>({total - converted, m_BlockSize, readable});
        uint64_t read = 0;
        if (!m_Reader->Read(converted, wanted, m_TransferBuffer.data(), &read))
            return -1;
        if (read == 0)
            return 1;
        if (!m_Writer->AddData(m_TransferBuffer.data(), read))
            return -1;
        m_Converted.store(converted + read);
        Discard(m_IncomingFile->GetPosition());
        if (!m_DirectoryReported && m_Reader->IsDirectoryComplete())
        {
            m_DirectoryReported = true;
            if (m_Listener != nullptr && !m_Listener->OnDirectoryRead(*this, *m_Reader))
                return -1;
        }
    }
    return 0;
}

bool ArchiveStorageConverter::OpenOutput(const char* path, int compressionType, uint32_t blockSize)
{
    if (m_OutputFile != nullptr || m_Writer != nullptr || m_Reader == nullptr)
        return false;

    bool recompress = false;
    for (const StorageBlock& block : m_Reader->GetBlocks())
    {
        const int code = block.CompressionType();
        if (block.IsStreamed() && code != 0)
            recompress = true;
        else if (compressionType != 2 && code != compressionType)
            recompress = true;
        else if (compressionType == 2 && (code == 1 || code > 3))
            recompress = true;
    }

    if (recompress)
    {
        if (blockSize == 0)
            return false;
        m_BlockSize = blockSize;
        m_Writer = NewObjectWithLabel<ArchiveStorageCreator>(kMemFile);
        bool ok = m_Writer->Create(path, false, false);
        if (ok && compressionType != 0)
            ok = m_Writer->BeginBlock(false, compressionType, 1, blockSize);
        else if (ok)
            ok = m_Writer->BeginBlock(true, 0, 1, blockSize);
        if (!ok)
        {
            DeleteObjectWithLabel(m_Writer, kMemFile);
            m_Writer = nullptr;
            return false;
        }
        return true;
    }

    FileAccessor* file = NewObjectWithLabel<FileAccessor>(kMemFile);
    if (!file->OpenPath(path, kFileWriteMode))
    {
        file->Close();
        DeleteObjectWithLabel(file, kMemFile);
        ErrorString(FormatString("Unable to open archive file for writing: '%s'", path));
        return false;
    }
    m_OutputFile = file;
    // The whole source file is copied unchanged, header and all.
    m_Total.store(m_Reader->GetHeader().size);
    return true;
}

bool ArchiveStorageConverter::Finish(uint32_t* crc)
{
    StopWorker();
    if (m_Failed.load())
        return false;
    const int result = Step();
    if (result == -1)
        m_Failed.store(true);
    if (result != 0)
        return false;
    if (m_OutputFile != nullptr)
    {
        bool closed = m_OutputFile->Close();
        DeleteObjectWithLabel(m_OutputFile, kMemFile);
        m_OutputFile = nullptr;
        if (!closed)
        {
            ErrorString("Failed to close archive file after conversion");
            return false;
        }
        if (crc != nullptr)
            *crc = 0;
        return true;
    }
    if (m_Writer == nullptr || !m_Reader->IsDirectoryComplete())
        return false;
    for (const ArchiveNode& node : m_Reader->GetNodes())
        m_Writer->AddNode(node.path.c_str(), node.flags, node.offset, node.size);
    uint32_t writtenCrc = 0;
    bool ok = m_Writer->Finish(&writtenCrc);
    if (crc != nullptr)
        *crc = writtenCrc;
    return ok;
}

const ArchiveNodeArray* ArchiveStorageConverter::GetNodes() const
{
    if (m_Reader == nullptr || !m_Reader->IsDirectoryComplete())
        return nullptr;
    return &m_Reader->GetNodes();
}

uint64_t ArchiveStorageConverter::GetTotalSize() const
{
    return m_HeaderRead.load() ? m_Reader->GetHeader().size : 0;
}

uint64_t ArchiveStorageConverter::GetRequiredStorageSize() const
{
    if (!m_HeaderRead.load())
        return 0;
    ArchiveBlocksInfo blocksInfo;
    uint64_t data = 0;
    for (const StorageBlock& block : m_Reader->GetBlocks())
    {
        data += block.uncompressedSize;
        blocksInfo.blocks.push_back(block);
    }
    return data + ArchiveHeaderSize(m_Reader->GetHeader()) + ArchiveBlocksInfoSize(blocksInfo) +
           ArchiveDirectorySize(m_Reader->GetNodes());
}

float ArchiveStorageConverter::GetProgress() const
{
    const uint64_t total = m_Total.load();
    if (!m_HeaderRead.load() || total == 0)
        return 0.0f;
    return float(double(m_Converted.load()) / double(total));
}

void ArchiveStorageConverter::SetThreadPriority(int priority)
{
    m_Worker.SetPriority(priority);
}
