#pragma once
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// A fresh directory under the system temp folder, removed with everything in it.
class TempDirectory
{
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// Collects the text of every log entry and console line while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    std::string Text() const;
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }
};

// Data that compresses a little: runs and repeated phrases between random bytes.
Bytes MakeTestData(size_t size, uint32_t seed);
Bytes MakeRandomData(size_t size, uint32_t seed);
uint32_t ZlibCrc32(const Bytes& bytes);

// The stored form of the codes: 5 property bytes and the raw stream for LZMA, one block for LZ4.
Bytes CompressLzma(const Bytes& data);
Bytes CompressLz4(const Bytes& data);

void WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);
bool PathExists(const std::string& path);

// Big-endian writer for hand-made archives.
class ByteWriter
{
public:
    ByteWriter& U8(uint8_t v);
    ByteWriter& U16(uint16_t v);
    ByteWriter& U32(uint32_t v);
    ByteWriter& U64(uint64_t v);
    ByteWriter& Str(const std::string& s);
    ByteWriter& Raw(const Bytes& b);
    ByteWriter& Zeros(size_t n);
    Bytes bytes;
};

// One block of a hand-made archive: its uncompressed bytes, stored with the code.
struct FixtureBlock
{
    int code = 0;
    bool streamed = false;
    Bytes data;
};

struct FixtureNode
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    std::string path;
};

// A TovraFS archive with blocks of any code (the writer makes only stored and LZ4 blocks).
// `sectionCode` compresses the blocks-info section; `atEnd` places it after the data.
Bytes BuildTovraFS(const std::vector<FixtureBlock>& blocks, const std::vector<FixtureNode>& nodes,
                   int sectionCode = 0, bool atEnd = false);
// Concatenated uncompressed bytes of the blocks.
Bytes JoinBlocks(const std::vector<FixtureBlock>& blocks);
// The old streamed forms: the directory (names with offsets from the data start) and the files
// form one stream, stored ("TovraRaw") or LZMA with the 8 skipped bytes ("TovraWeb").
Bytes BuildLegacyArchive(bool web, uint32_t version, const std::vector<std::pair<std::string, Bytes>>& files,
                         Bytes* stream);
// The "TovraArchive" form with a descriptor at the end.
Bytes BuildTovraArchive(const std::vector<FixtureBlock>& blocks, const std::vector<FixtureNode>& nodes);
