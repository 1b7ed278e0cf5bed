#include "Kits/Qorvax/IO.h"

#include "Kits/Qorvax/Runtime.h"

#include <filesystem>
#include <mutex>

namespace qorvax
{

namespace fs = std::filesystem;

namespace
{

void CheckBuffer(Array<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (!buffer)
        RaiseArgumentNull("buffer");
    if (offset < 0)
        RaiseArgumentOutOfRange("offset", "Non-negative number required.");
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Non-negative number required.");
    if (buffer->Length() - offset < count)
        RaiseArgument("Offset and length were out of bounds for the array or count is greater than the number of "
                      "elements from index to the end of the source collection.");
}

std::mutex& RootsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<fs::path>& ExtraRoots()
{
    static std::vector<fs::path> roots;
    return roots;
}

std::vector<fs::path> Roots()
{
    std::vector<fs::path> roots;
    for (const std::string& r : GetOptions().fileRoots)
        roots.push_back(fs::weakly_canonical(fs::absolute(r)));
    std::lock_guard<std::mutex> lock(RootsMutex());
    for (const fs::path& r : ExtraRoots())
        roots.push_back(r);
    return roots;
}

bool IsUnder(const fs::path& path, const fs::path& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
    {
        if (r->empty())
            continue;
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

[[noreturn]] void Denied(const std::string& path)
{
    RaiseByName("System", "UnauthorizedAccessException", "Access to the path \"" + path + "\" is denied.");
}

} // namespace

void AddFileRoot(const std::string& folder)
{
    fs::path root = fs::weakly_canonical(fs::absolute(folder));
    std::lock_guard<std::mutex> lock(RootsMutex());
    ExtraRoots().push_back(root);
}

std::string ConfinePath(const String* path)
{
    if (!path)
        RaiseArgumentNull("path");
    std::string text = path->ToUTF8();
    if (text.empty())
        RaiseArgument("Empty path name is not legal.");
    if (text.find('\0') != std::string::npos)
        RaiseArgument("Illegal characters in path.");
    std::vector<fs::path> roots = Roots();
    if (roots.empty())
        Denied(text);
    fs::path p(text);
    if (p.is_relative())
        p = roots.front() / p;
    // Symbolic links and ".." are resolved before the check, so neither can lead outside.
    fs::path resolved = fs::weakly_canonical(p.lexically_normal());
    for (const fs::path& root : roots)
        if (IsUnder(resolved, root))
            return resolved.string();
    Denied(text);
}

// --- Stream ---------------------------------------------------------------------------------

void Stream::RaiseClosed()
{
    RaiseByName("System", "ObjectDisposedException", "Cannot access a closed Stream.");
}

void Stream::RaiseNotSupported()
{
    qorvax::RaiseNotSupported("Stream does not support this operation.");
}

int32_t Stream::Read(Array<uint8_t>* buffer, int32_t offset, int32_t count)
{
    CheckBuffer(buffer, offset, count);
    if (!get_CanRead())
        RaiseNotSupported();
    return static_cast<int32_t>(ReadCore(buffer->Data() + offset, size_t(count)));
}

void Stream::Write(Array<uint8_t>* buffer, int32_t offset, int32_t count)
{
    CheckBuffer(buffer, offset, count);
    if (!get_CanWrite())
        RaiseNotSupported();
    WriteCore(buffer->Data() + offset, size_t(count));
}

int32_t Stream::ReadByte()
{
    if (!get_CanRead())
        RaiseNotSupported();
    uint8_t b;
    return ReadCore(&b, 1) == 1 ? b : -1;
}

void Stream::WriteByte(uint8_t value)
{
    if (!get_CanWrite())
        RaiseNotSupported();
    WriteCore(&value, 1);
}

// --- MemoryStream ---------------------------------------------------------------------------

void MemoryStream::ctorWithBuffer(Array<uint8_t>* buffer)
{
    if (!buffer)
        RaiseArgumentNull("buffer");
    m_Data.assign(buffer->begin(), buffer->end());
    m_Writable = true;
}

int64_t MemoryStream::get_Length()
{
    if (m_Closed)
        RaiseClosed();
    return static_cast<int64_t>(m_Data.size());
}

int64_t MemoryStream::get_Position()
{
    if (m_Closed)
        RaiseClosed();
    return static_cast<int64_t>(m_Position);
}

void MemoryStream::set_Position(int64_t position)
{
    if (m_Closed)
        RaiseClosed();
    if (position < 0 || position > INT32_MAX)
        RaiseArgumentOutOfRange("value", "Position must be non-negative and at most Int32.MaxValue.");
    m_Position = size_t(position);
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    if (m_Closed)
        RaiseClosed();
    int64_t base = origin == SeekOrigin::Begin ? 0
                   : origin == SeekOrigin::Current ? int64_t(m_Position)
                   : origin == SeekOrigin::End     ? int64_t(m_Data.size())
                                                   : (RaiseArgument("Invalid seek origin."), 0);
    if (base + offset < 0)
        RaiseIO("IOException", "An attempt was made to move the position before the beginning of the stream.");
    set_Position(base + offset);
    return int64_t(m_Position);
}

Array<uint8_t>* MemoryStream::ToArray()
{
    Array<uint8_t>* result = NewArray<uint8_t>(static_cast<intptr_t>(m_Data.size()));
    std::copy(m_Data.begin(), m_Data.end(), result->begin());
    return result;
}

size_t MemoryStream::ReadCore(uint8_t* data, size_t count)
{
    if (m_Closed)
        RaiseClosed();
    if (m_Position >= m_Data.size())
        return 0;
    size_t n = std::min(count, m_Data.size() - m_Position);
    std::copy_n(m_Data.begin() + static_cast<ptrdiff_t>(m_Position), n, data);
    m_Position += n;
    return n;
}

void MemoryStream::WriteCore(const uint8_t* data, size_t count)
{
    if (m_Closed)
        RaiseClosed();
    if (m_Position + count > m_Data.size())
        m_Data.resize(m_Position + count);
    std::copy_n(data, count, m_Data.begin() + static_cast<ptrdiff_t>(m_Position));
    m_Position += count;
}

// --- FileStream -----------------------------------------------------------------------------

void FileStream::ctor(String* path, FileMode mode, FileAccess access)
{
    std::string full = ConfinePath(path);
    int32_t a = static_cast<int32_t>(access);
    if (a < 1 || a > 3)
        RaiseArgumentOutOfRange("access", "Enum value was out of legal range.");
    bool exists = fs::exists(full);
    if (exists && fs::is_directory(full))
        Denied(path->ToUTF8());
    if (!exists && (mode == FileMode::Open || mode == FileMode::Truncate))
    {
        if (!fs::exists(fs::path(full).parent_path()))
            RaiseIO("DirectoryNotFoundException", "Could not find a part of the path \"" + path->ToUTF8() + "\".");
        RaiseIO("FileNotFoundException", "Could not find file \"" + path->ToUTF8() + "\".");
    }
    if (exists && mode == FileMode::CreateNew)
        RaiseIO("IOException", "The file '" + path->ToUTF8() + "' already exists.");
    if (mode == FileMode::Append && a != 2)
        RaiseArgument("Append access can be requested only in write-only mode.");
    if (!fs::exists(fs::path(full).parent_path()))
        RaiseIO("DirectoryNotFoundException", "Could not find a part of the path \"" + path->ToUTF8() + "\".");
    bool truncate = mode == FileMode::Create || mode == FileMode::CreateNew || mode == FileMode::Truncate;
    if (!exists || truncate)
    {
        std::FILE* create = std::fopen(full.c_str(), "wb");
        if (!create)
            Denied(path->ToUTF8());
        std::fclose(create);
    }
    m_File = std::fopen(full.c_str(), a == 1 ? "rb" : "r+b");
    if (!m_File)
        Denied(path->ToUTF8());
    if (mode == FileMode::Append)
        std::fseek(m_File, 0, SEEK_END);
    m_Name = StringNew(full);
    m_Access = access;
}

int64_t FileStream::get_Length()
{
    if (!m_File)
        RaiseClosed();
    long here = std::ftell(m_File);
    std::fseek(m_File, 0, SEEK_END);
    long end = std::ftell(m_File);
    std::fseek(m_File, here, SEEK_SET);
    return end;
}

int64_t FileStream::get_Position()
{
    if (!m_File)
        RaiseClosed();
    return std::ftell(m_File);
}

void FileStream::set_Position(int64_t position)
{
    Seek(position, SeekOrigin::Begin);
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin)
{
    if (!m_File)
        RaiseClosed();
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? std::ftell(m_File) : long(get_Length());
    if (base + offset < 0)
        RaiseIO("IOException", "An attempt was made to move the position before the beginning of the stream.");
    std::fseek(m_File, long(offset), whence);
    return std::ftell(m_File);
}

void FileStream::Flush()
{
    if (!m_File)
        RaiseClosed();
    if (std::fflush(m_File) != 0)
        RaiseIO("IOException", "Disk full or write error.");
}

// Buffered bytes reach the disk here: a failure to write them is reported, not lost.
void FileStream::Close()
{
    if (!m_File)
        return;
    std::FILE* file = m_File;
    m_File = nullptr;
    if (std::fclose(file) != 0)
        RaiseIO("IOException", "Disk full or write error.");
}

void FileStream::Release()
{
    if (m_File)
        std::fclose(m_File);
    m_File = nullptr;
}

size_t FileStream::ReadCore(uint8_t* data, size_t count)
{
    if (!m_File)
        RaiseClosed();
    std::fseek(m_File, 0, SEEK_CUR); // switching from writing to reading
    return std::fread(data, 1, count, m_File);
}

void FileStream::WriteCore(const uint8_t* data, size_t count)
{
    if (!m_File)
        RaiseClosed();
    std::fseek(m_File, 0, SEEK_CUR);
    if (std::fwrite(data, 1, count, m_File) != count)
        RaiseIO("IOException", "Disk full or write error.");
}

// --- Binary reading and writing -------------------------------------------------------------

void BinaryReader::ctor(Stream* input)
{
    if (!input)
        RaiseArgumentNull("input");
    if (!input->get_CanRead())
        RaiseArgument("Stream was not readable.");
    m_Stream = input;
}

void BinaryReader::Fill(void* data, size_t count)
{
    if (!m_Stream)
        RaiseByName("System", "ObjectDisposedException", "Cannot access a closed file.");
    auto* bytes = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < count)
    {
        size_t n = m_Stream->ReadCore(bytes + done, count - done);
        if (n == 0)
            RaiseIO("EndOfStreamException", "Unable to read beyond the end of the stream.");
        done += n;
    }
}

#define QORVAX_READ(Type, Name)                                                                            \
    Type BinaryReader::Name()                                                                              \
    {                                                                                                      \
        Type value;                                                                                        \
        Fill(&value, sizeof value);                                                                        \
        return value;                                                                                      \
    }
QORVAX_READ(uint8_t, ReadByte)
QORVAX_READ(int16_t, ReadInt16)
QORVAX_READ(uint16_t, ReadUInt16)
QORVAX_READ(int32_t, ReadInt32)
QORVAX_READ(uint32_t, ReadUInt32)
QORVAX_READ(int64_t, ReadInt64)
QORVAX_READ(uint64_t, ReadUInt64)
QORVAX_READ(float, ReadSingle)
QORVAX_READ(double, ReadDouble)
#undef QORVAX_READ

int32_t BinaryReader::Read7BitEncodedInt()
{
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7)
    {
        uint8_t b = ReadByte();
        value |= uint32_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return static_cast<int32_t>(value);
    }
    RaiseFormat("Too many bytes in what should have been a 7 bit encoded Int32.");
}

String* BinaryReader::ReadString()
{
    int32_t length = Read7BitEncodedInt();
    if (length < 0)
        RaiseIO("IOException", "BinaryReader encountered an invalid string length of " + std::to_string(length) +
                                   " characters.");
    // The length comes from the data: it is checked against what the stream still holds.
    if (m_Stream->get_CanSeek() && length > m_Stream->get_Length() - m_Stream->get_Position())
        RaiseIO("EndOfStreamException", "Unable to read beyond the end of the stream.");
    std::string bytes(size_t(length), '\0');
    Fill(bytes.data(), bytes.size());
    return StringNew(bytes);
}

Array<uint8_t>* BinaryReader::ReadBytes(int32_t count)
{
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Non-negative number required.");
    if (!m_Stream)
        RaiseByName("System", "ObjectDisposedException", "Cannot access a closed file.");
    if (m_Stream->get_CanSeek())
        count = static_cast<int32_t>(std::min<int64_t>(count, m_Stream->get_Length() - m_Stream->get_Position()));
    std::vector<uint8_t> data(size_t(std::max(count, 0)));
    size_t got = 0;
    while (got < data.size())
    {
        size_t n = m_Stream->ReadCore(data.data() + got, data.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    Array<uint8_t>* result = NewArray<uint8_t>(static_cast<intptr_t>(got));
    std::copy_n(data.begin(), got, result->begin());
    return result;
}

void BinaryReader::Close()
{
    if (m_Stream)
        m_Stream->Close();
    m_Stream = nullptr;
}

void BinaryWriter::ctor(Stream* output)
{
    if (!output)
        RaiseArgumentNull("output");
    if (!output->get_CanWrite())
        RaiseArgument("Stream was not writable.");
    m_Stream = output;
}

void BinaryWriter::Put(const void* data, size_t count)
{
    if (!m_Stream)
        RaiseByName("System", "ObjectDisposedException", "Cannot write to a closed file.");
    m_Stream->WriteCore(static_cast<const uint8_t*>(data), count);
}

void BinaryWriter::Write7BitEncodedInt(int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    while (v >= 0x80)
    {
        WriteByte(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    WriteByte(static_cast<uint8_t>(v));
}

void BinaryWriter::WriteString(String* value)
{
    if (!value)
        RaiseArgumentNull("value");
    std::string bytes = value->ToUTF8();
    Write7BitEncodedInt(static_cast<int32_t>(bytes.size()));
    Put(bytes.data(), bytes.size());
}

void BinaryWriter::WriteBytes(Array<uint8_t>* buffer)
{
    if (!buffer)
        RaiseArgumentNull("buffer");
    Put(buffer->Data(), buffer->GetLength());
}

void BinaryWriter::Flush()
{
    if (m_Stream)
        m_Stream->Flush();
}

void BinaryWriter::Close()
{
    if (m_Stream)
        m_Stream->Close();
    m_Stream = nullptr;
}

// --- Files ----------------------------------------------------------------------------------

bool File::Exists(const String* path)
{
    if (!path || path->GetLength() == 0)
        return false;
    try
    {
        std::string full = ConfinePath(path);
        return fs::is_regular_file(full);
    }
    catch (const ManagedException&)
    {
        return false;
    }
}

Array<uint8_t>* File::ReadAllBytes(const String* path)
{
    auto* stream = New<FileStream>(const_cast<String*>(path), FileMode::Open, FileAccess::Read);
    int64_t length = stream->get_Length();
    if (length > INT32_MAX)
        RaiseIO("IOException", "The file is too long. This operation is currently limited to supporting files less "
                               "than 2 gigabytes in size.");
    Array<uint8_t>* bytes = NewArray<uint8_t>(static_cast<intptr_t>(length));
    size_t got = stream->ReadCore(bytes->Data(), size_t(length));
    stream->Close();
    if (got != size_t(length))
        RaiseIO("IOException", "The file changed while it was read.");
    return bytes;
}

void File::WriteAllBytes(const String* path, Array<uint8_t>* bytes)
{
    if (!bytes)
        RaiseArgumentNull("bytes");
    auto* stream = New<FileStream>(const_cast<String*>(path), FileMode::Create, FileAccess::Write);
    stream->WriteCore(bytes->Data(), bytes->GetLength());
    stream->Close();
}

String* File::ReadAllText(const String* path)
{
    Array<uint8_t>* bytes = ReadAllBytes(path);
    const char* data = reinterpret_cast<const char*>(bytes->Data());
    size_t size = bytes->GetLength();
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) // byte-order mark
    {
        data += 3;
        size -= 3;
    }
    return StringNewLength(data, size);
}

void File::WriteAllText(const String* path, const String* text)
{
    auto* stream = New<FileStream>(const_cast<String*>(path), FileMode::Create, FileAccess::Write);
    std::string bytes = StringToUTF8(text);
    stream->WriteCore(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    stream->Close();
}

void File::Move(const String* source, const String* destination)
{
    std::string from = ConfinePath(source);
    std::string to = ConfinePath(destination);
    if (!fs::is_regular_file(from))
        RaiseIO("FileNotFoundException", "Could not find file \"" + source->ToUTF8() + "\".");
    if (fs::exists(to))
        RaiseIO("IOException", "Cannot create a file when that file already exists.");
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        RaiseIO("IOException", error.message());
}

void File::Replace(const String* source, const String* destination, const String* backup)
{
    std::string from = ConfinePath(source);
    std::string to = ConfinePath(destination);
    std::string kept = backup ? ConfinePath(backup) : std::string();
    if (!fs::is_regular_file(from))
        RaiseIO("FileNotFoundException", "Could not find file \"" + source->ToUTF8() + "\".");
    if (!fs::is_regular_file(to))
        RaiseIO("FileNotFoundException", "Could not find file \"" + destination->ToUTF8() + "\".");
    std::error_code error;
    if (!kept.empty())
    {
        fs::remove(kept, error);
        fs::create_hard_link(to, kept, error);
        if (error)
            RaiseIO("IOException", error.message());
    }
    // One rename: the destination holds either its old or its new content, never a part.
    fs::rename(from, to, error);
    if (error)
        RaiseIO("IOException", error.message());
}

void File::Delete(const String* path)
{
    std::string full = ConfinePath(path);
    std::error_code error;
    if (fs::is_directory(full))
        Denied(path->ToUTF8());
    fs::remove(full, error);
    if (error)
        RaiseIO("IOException", error.message());
}

bool Directory::Exists(const String* path)
{
    if (!path || path->GetLength() == 0)
        return false;
    try
    {
        return fs::is_directory(ConfinePath(path));
    }
    catch (const ManagedException&)
    {
        return false;
    }
}

void Directory::CreateDirectory(const String* path)
{
    std::string full = ConfinePath(path);
    std::error_code error;
    fs::create_directories(full, error);
    if (error)
        RaiseIO("IOException", error.message());
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::Stream);
QORVAX_DESCRIBE_CLASS(qorvax::MemoryStream);
QORVAX_DESCRIBE_CLASS(qorvax::FileStream);
QORVAX_DESCRIBE_CLASS(qorvax::BinaryReader);
QORVAX_DESCRIBE_CLASS(qorvax::BinaryWriter);
