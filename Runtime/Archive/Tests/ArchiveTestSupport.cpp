#include "Runtime/Archive/Tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <zlib.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "LzmaEnc.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
std::mutex gCaptureLock;
std::string gCaptured;
int gCaptureDepth = 0;

int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[8192];
    vsnprintf(buffer, sizeof(buffer), format, args);
    std::lock_guard<std::mutex> lock(gCaptureLock);
    gCaptured += buffer;
    gCaptured += "\n";
    return 0;
}

class ArchiveEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { CreateFileSystem(); }
    void TearDown() override { DestroyFileSystem(); }
};

const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ArchiveEnvironment);

void* EncoderAlloc(void*, size_t size)
{
    return malloc(size);
}
void EncoderFree(void*, void* address)
{
    free(address);
}
ISzAlloc gEncoderAlloc = {EncoderAlloc, EncoderFree};
} // namespace

TempDirectory::TempDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovra-archive-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_Path = made != nullptr ? made : "";
}

TempDirectory::~TempDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

LogCapture::LogCapture()
{
    std::lock_guard<std::mutex> lock(gCaptureLock);
    if (gCaptureDepth++ == 0)
        gCaptured.clear();
    SetConsoleCallback(CaptureConsole);
}

LogCapture::~LogCapture()
{
    std::lock_guard<std::mutex> lock(gCaptureLock);
    if (--gCaptureDepth == 0)
        SetConsoleCallback(nullptr);
}

std::string LogCapture::Text() const
{
    std::lock_guard<std::mutex> lock(gCaptureLock);
    return gCaptured;
}

Bytes MakeTestData(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size);
    static const char* const kPhrases[] = {"transform ", "m_LocalPosition", "sharedassets0.assets", "\0\0\0\0"};
    while (out.size() < size)
    {
        switch (rng() % 3)
        {
        case 0:
            out.insert(out.end(), rng() % 40 + 1, uint8_t(rng()));
            break;
        case 1:
        {
            const char* phrase = kPhrases[rng() % 4];
            out.insert(out.end(), phrase, phrase + std::max<size_t>(strlen(phrase), 4));
            break;
        }
        default:
            for (int i = rng() % 16; i >= 0; --i)
                out.push_back(uint8_t(rng()));
        }
    }
    out.resize(size);
    return out;
}

Bytes MakeRandomData(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes out(size);
    for (uint8_t& b : out)
        b = uint8_t(rng());
    return out;
}

uint32_t ZlibCrc32(const Bytes& bytes)
{
    return uint32_t(crc32_z(0, bytes.data(), bytes.size()));
}

Bytes CompressLzma(const Bytes& data)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    // The fast encoder: the readers decode its streams as they do any other, and the fixtures of
    // a megabyte and more took seconds to build at the thorough levels under the sanitizers.
    props.level = 1;
    props.dictSize = 1 << 20;
    SizeT destLength = data.size() + data.size() / 3 + 128;
    Bytes out(LZMA_PROPS_SIZE + destLength);
    SizeT propsSize = LZMA_PROPS_SIZE;
    SRes result = LzmaEncode(out.data() + LZMA_PROPS_SIZE, &destLength, data.data(), data.size(), &props, out.data(),
                             &propsSize, 0, nullptr, &gEncoderAlloc, &gEncoderAlloc);
    EXPECT_EQ(result, SZ_OK);
    out.resize(LZMA_PROPS_SIZE + destLength);
    return out;
}

Bytes CompressLz4(const Bytes& data)
{
    Bytes out(LZ4_compressBound(int(data.size())));
    int n = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(out.data()),
                                 int(data.size()), int(out.size()));
    EXPECT_GT(n, 0);
    out.resize(size_t(n));
    return out;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool PathExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

ByteWriter& ByteWriter::U8(uint8_t v)
{
    bytes.push_back(v);
    return *this;
}
ByteWriter& ByteWriter::U16(uint16_t v)
{
    return U8(uint8_t(v >> 8)).U8(uint8_t(v));
}
ByteWriter& ByteWriter::U32(uint32_t v)
{
    return U16(uint16_t(v >> 16)).U16(uint16_t(v));
}
ByteWriter& ByteWriter::U64(uint64_t v)
{
    return U32(uint32_t(v >> 32)).U32(uint32_t(v));
}
ByteWriter& ByteWriter::Str(const std::string& s)
{
    bytes.insert(bytes.end(), s.begin(), s.end());
    return U8(0);
}
ByteWriter& ByteWriter::Raw(const Bytes& b)
{
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}
ByteWriter& ByteWriter::Zeros(size_t n)
{
    bytes.insert(bytes.end(), n, 0);
    return *this;
}

namespace
{
Bytes StoreBlock(const FixtureBlock& block)
{
    if (block.code == 1)
        return CompressLzma(block.data);
    if (block.code == 2 || block.code == 3)
        return CompressLz4(block.data);
    return block.data;
}
} // namespace

Bytes JoinBlocks(const std::vector<FixtureBlock>& blocks)
{
    Bytes out;
    for (const FixtureBlock& block : blocks)
        out.insert(out.end(), block.data.begin(), block.data.end());
    return out;
}

Bytes BuildTovraFS(const std::vector<FixtureBlock>& blocks, const std::vector<FixtureNode>& nodes, int sectionCode,
                   bool atEnd)
{
    ByteWriter section;
    section.Zeros(16).U32(uint32_t(blocks.size()));
    Bytes data;
    for (const FixtureBlock& block : blocks)
    {
        Bytes stored = StoreBlock(block);
        section.U32(uint32_t(block.data.size())).U32(uint32_t(stored.size()));
        section.U16(uint16_t(block.code | (block.streamed ? 0x40 : 0)));
        data.insert(data.end(), stored.begin(), stored.end());
    }
    section.U32(uint32_t(nodes.size()));
    for (const FixtureNode& node : nodes)
        section.U64(node.offset).U64(node.size).U32(node.flags).Str(node.path);
    Bytes storedSection = sectionCode == 0 ? section.bytes : sectionCode == 1 ? CompressLzma(section.bytes)
                                                                             : CompressLz4(section.bytes);
    const uint32_t flags = uint32_t(sectionCode) | 0x40 | (atEnd ? 0x80 : 0);
    ByteWriter header;
    header.Str("TovraFS").U32(6).Str("5.x.x").Str("5.3.5f1");
    const uint64_t headerSize = header.bytes.size() + 8 + 12;
    const uint64_t total = headerSize + storedSection.size() + data.size();
    header.U64(total).U32(uint32_t(storedSection.size())).U32(uint32_t(section.bytes.size())).U32(flags);
    if (atEnd)
        header.Raw(data).Raw(storedSection);
    else
        header.Raw(storedSection).Raw(data);
    return header.bytes;
}

Bytes BuildLegacyArchive(bool web, uint32_t version, const std::vector<std::pair<std::string, Bytes>>& files,
                         Bytes* streamOut)
{
    // Directory first, then the files; offsets count from the stream's start.
    uint64_t directorySize = 4;
    for (const auto& file : files)
        directorySize += file.first.size() + 1 + 8;
    ByteWriter stream;
    stream.U32(uint32_t(files.size()));
    uint64_t offset = directorySize;
    for (const auto& file : files)
    {
        stream.Str(file.first).U32(uint32_t(offset)).U32(uint32_t(file.second.size()));
        offset += file.second.size();
    }
    for (const auto& file : files)
        stream.Raw(file.second);
    if (streamOut != nullptr)
        *streamOut = stream.bytes;

    Bytes stored = stream.bytes;
    if (web)
    {
        Bytes lzma = CompressLzma(stream.bytes);
        // The 8 bytes after the properties are not part of the stream.
        stored.assign(lzma.begin(), lzma.begin() + 5);
        for (int i = 0; i < 8; ++i)
            stored.push_back(uint8_t(0xA0 + i));
        stored.insert(stored.end(), lzma.begin() + 5, lzma.end());
    }
    ByteWriter header;
    header.Str(web ? "TovraWeb" : "TovraRaw").U32(version).Str("2.x.x").Str("2.6.1f1");
    if (version >= 4)
        header.Zeros(16).U32(0x12345678);
    // Fields after here: min streamed, header size, levels to download, level count, 2 pairs,
    // complete size (v2+), extra (v3+).
    size_t headerSize = header.bytes.size() + 4 * 4 + 2 * 8 + (version >= 2 ? 4 : 0) + (version >= 3 ? 4 : 0);
    header.U32(0).U32(uint32_t(headerSize)).U32(1).U32(2);
    header.U32(7).U32(7); // an earlier level, ignored
    header.U32(uint32_t(stored.size())).U32(uint32_t(stream.bytes.size()));
    if (version >= 2)
        header.U32(uint32_t(headerSize + stored.size()));
    if (version >= 3)
        header.U32(0);
    header.Raw(stored);
    return header.bytes;
}

Bytes BuildTovraArchive(const std::vector<FixtureBlock>& blocks, const std::vector<FixtureNode>& nodes)
{
    ByteWriter file;
    file.Str("TovraArchive");
    const size_t descriptorField = file.bytes.size();
    file.U64(0);
    const uint64_t dataOffset = file.bytes.size();
    std::vector<uint64_t> compressedPositions{0};
    std::vector<uint64_t> positions{0};
    for (const FixtureBlock& block : blocks)
    {
        Bytes stored = StoreBlock(block);
        file.Raw(stored);
        compressedPositions.push_back(compressedPositions.back() + stored.size());
        positions.push_back(positions.back() + block.data.size());
    }
    const uint64_t descriptor = file.bytes.size();
    for (int i = 0; i < 8; ++i)
        file.bytes[descriptorField + i] = uint8_t(descriptor >> (56 - 8 * i));
    ByteWriter d;
    d.U32(5).Str("5.x.x").Str("5.3.5f1").Zeros(16);
    const uint32_t tables = uint32_t(d.bytes.size() + 12);
    d.U32(1).U32(2).U32(tables);
    d.U32(uint32_t(dataOffset));
    d.U32(uint32_t(nodes.size()));
    for (const FixtureNode& node : nodes)
        d.U64(node.offset).U64(node.size).U32(node.flags).Str(node.path);
    d.U32(uint32_t(blocks.size()));
    if (!blocks.empty())
    {
        for (uint64_t p : positions)
            d.U64(p);
        for (size_t i = 0; i <= blocks.size(); ++i)
        {
            const bool last = i == blocks.size();
            d.U64(compressedPositions[i]).U32(last ? 0 : uint32_t(blocks[i].code)).U32(!last && blocks[i].streamed);
        }
    }
    file.Raw(d.bytes);
    return file.bytes;
}
