#pragma once
// Streams, binary readers and writers, and files confined to the application's folders.
#include "Kits/Qorvax/Collections.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qorvax
{

enum class SeekOrigin : int32_t
{
    Begin = 0,
    Current = 1,
    End = 2,
};
QORVAX_ENUM(SeekOrigin, "mscorlib.dll", "System.IO", "SeekOrigin")
{
    c.Value("Begin", SeekOrigin::Begin);
    c.Value("Current", SeekOrigin::Current);
    c.Value("End", SeekOrigin::End);
}

enum class FileMode : int32_t
{
    CreateNew = 1,
    Create = 2,
    Open = 3,
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6,
};
QORVAX_ENUM(FileMode, "mscorlib.dll", "System.IO", "FileMode")
{
    c.Value("CreateNew", FileMode::CreateNew);
    c.Value("Create", FileMode::Create);
    c.Value("Open", FileMode::Open);
    c.Value("OpenOrCreate", FileMode::OpenOrCreate);
    c.Value("Truncate", FileMode::Truncate);
    c.Value("Append", FileMode::Append);
}

enum class FileAccess : int32_t
{
    Read = 1,
    Write = 2,
    ReadWrite = 3,
};
QORVAX_ENUM(FileAccess, "mscorlib.dll", "System.IO", "FileAccess")
{
    c.Flags();
    c.Value("Read", FileAccess::Read);
    c.Value("Write", FileAccess::Write);
    c.Value("ReadWrite", FileAccess::ReadWrite);
}

class Stream : public Object, public IDisposable
{
public:
    virtual bool get_CanRead() = 0;
    virtual bool get_CanWrite() = 0;
    virtual bool get_CanSeek() = 0;
    virtual int64_t get_Length() = 0;
    virtual int64_t get_Position() = 0;
    virtual void set_Position(int64_t position) = 0;
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    // Reads up to `count` bytes into buffer[offset...]; 0 at the end.
    int32_t Read(Array<uint8_t>* buffer, int32_t offset, int32_t count);
    void Write(Array<uint8_t>* buffer, int32_t offset, int32_t count);
    // -1 at the end.
    int32_t ReadByte();
    void WriteByte(uint8_t value);
    virtual void Flush() {}
    virtual void Close() {}
    void Dispose() override { Close(); }

    // The unchecked forms the public ones call after checking their arguments.
    virtual size_t ReadCore(uint8_t* data, size_t count) = 0;
    virtual void WriteCore(const uint8_t* data, size_t count) = 0;

    QORVAX_CLASS(Stream, Object, "mscorlib.dll", "System.IO", "Stream")
    {
        c.Abstract();
        c.Implements(type<IDisposable>);
        c.Method("Read", &Stream::Read);
        c.Method("Write", &Stream::Write);
        c.Method("ReadByte", &Stream::ReadByte);
        c.Method("WriteByte", &Stream::WriteByte);
        c.VirtualMethod("Seek", &Stream::Seek);
        c.VirtualMethod("Flush", &Stream::Flush);
        c.VirtualMethod("Close", &Stream::Close);
        c.Property("Length", &Stream::get_Length);
        c.Property("Position", &Stream::get_Position, &Stream::set_Position);
    }

protected:
    [[noreturn]] static void RaiseClosed();
    [[noreturn]] static void RaiseNotSupported();
};

class MemoryStream : public Stream
{
public:
    std::vector<uint8_t> m_Data;
    size_t m_Position;
    bool m_Closed;
    bool m_Writable;

    void ctor() { m_Writable = true; }
    // Starts with a copy of an array's bytes; a null array raises ArgumentNullException.
    void ctorWithBuffer(Array<uint8_t>* buffer);
    bool get_CanRead() override { return !m_Closed; }
    bool get_CanWrite() override { return !m_Closed && m_Writable; }
    bool get_CanSeek() override { return !m_Closed; }
    int64_t get_Length() override;
    int64_t get_Position() override;
    void set_Position(int64_t position) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void Close() override { m_Closed = true; }
    Array<uint8_t>* ToArray();
    size_t ReadCore(uint8_t* data, size_t count) override;
    void WriteCore(const uint8_t* data, size_t count) override;

    QORVAX_CLASS(MemoryStream, Stream, "mscorlib.dll", "System.IO", "MemoryStream")
    {
        c.Constructor(&MemoryStream::ctor);
        c.Method(".ctor", &MemoryStream::ctorWithBuffer);
        c.Method("ToArray", &MemoryStream::ToArray);
    }
};

// A file under one of the application's folders (RuntimeOptions::fileRoots, AddFileRoot).
class FileStream : public Stream
{
public:
    String* m_Name;
    std::FILE* m_File;
    FileAccess m_Access;

    // Missing file: FileNotFoundException; a path outside the folders: UnauthorizedAccessException.
    void ctor(String* path, FileMode mode, FileAccess access);
    String* get_Name() { return m_Name; }
    bool get_CanRead() override { return m_File && (int32_t(m_Access) & 1); }
    bool get_CanWrite() override { return m_File && (int32_t(m_Access) & 2); }
    bool get_CanSeek() override { return m_File != nullptr; }
    int64_t get_Length() override;
    int64_t get_Position() override;
    void set_Position(int64_t position) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    // Both raise IOException when buffered bytes cannot be written.
    void Flush() override;
    void Close() override;
    // Closes without reporting: the finaliser's and the destructor's way.
    void Release();
    void Finalize() { Release(); }
    ~FileStream() override { Release(); }
    size_t ReadCore(uint8_t* data, size_t count) override;
    void WriteCore(const uint8_t* data, size_t count) override;

    QORVAX_CLASS(FileStream, Stream, "mscorlib.dll", "System.IO", "FileStream")
    {
        c.Field("m_Name", &FileStream::m_Name, kFieldPrivate);
        c.Constructor(&FileStream::ctor);
        c.Property("Name", &FileStream::get_Name);
        c.Finalizer(&FileStream::Finalize);
    }
};

// Little-endian values and strings with a 7-bit encoded byte length.
class BinaryReader : public Object, public IDisposable
{
public:
    Stream* m_Stream;

    void ctor(Stream* input);
    Stream* get_BaseStream() { return m_Stream; }
    uint8_t ReadByte();
    int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }
    bool ReadBoolean() { return ReadByte() != 0; }
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    uint64_t ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    // A 7-bit length past the stream's end raises EndOfStreamException, a malformed one
    // FormatException, a negative one IOException.
    String* ReadString();
    // Up to `count` bytes (fewer at the end).
    Array<uint8_t>* ReadBytes(int32_t count);
    int32_t Read7BitEncodedInt();
    void Close();
    void Dispose() override { Close(); }

    QORVAX_CLASS(BinaryReader, Object, "mscorlib.dll", "System.IO", "BinaryReader")
    {
        c.Implements(type<IDisposable>);
        c.Field("m_Stream", &BinaryReader::m_Stream, kFieldPrivate);
        c.Constructor(&BinaryReader::ctor);
        c.Method("ReadByte", &BinaryReader::ReadByte);
        c.Method("ReadBoolean", &BinaryReader::ReadBoolean);
        c.Method("ReadInt16", &BinaryReader::ReadInt16);
        c.Method("ReadInt32", &BinaryReader::ReadInt32);
        c.Method("ReadInt64", &BinaryReader::ReadInt64);
        c.Method("ReadSingle", &BinaryReader::ReadSingle);
        c.Method("ReadDouble", &BinaryReader::ReadDouble);
        c.Method("ReadString", &BinaryReader::ReadString);
        c.Method("ReadBytes", &BinaryReader::ReadBytes);
    }

private:
    void Fill(void* data, size_t count);
};

class BinaryWriter : public Object, public IDisposable
{
public:
    Stream* m_Stream;

    void ctor(Stream* output);
    Stream* get_BaseStream() { return m_Stream; }
    void WriteByte(uint8_t value) { Put(&value, 1); }
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteInt16(int16_t value) { Put(&value, 2); }
    void WriteUInt16(uint16_t value) { Put(&value, 2); }
    void WriteInt32(int32_t value) { Put(&value, 4); }
    void WriteUInt32(uint32_t value) { Put(&value, 4); }
    void WriteInt64(int64_t value) { Put(&value, 8); }
    void WriteUInt64(uint64_t value) { Put(&value, 8); }
    void WriteSingle(float value) { Put(&value, 4); }
    void WriteDouble(double value) { Put(&value, 8); }
    // A null string raises ArgumentNullException.
    void WriteString(String* value);
    void WriteBytes(Array<uint8_t>* buffer);
    void Write7BitEncodedInt(int32_t value);
    void Flush();
    void Close();
    void Dispose() override { Close(); }

    QORVAX_CLASS(BinaryWriter, Object, "mscorlib.dll", "System.IO", "BinaryWriter")
    {
        c.Implements(type<IDisposable>);
        c.Field("m_Stream", &BinaryWriter::m_Stream, kFieldPrivate);
        c.Constructor(&BinaryWriter::ctor);
        c.Method("Write", &BinaryWriter::WriteByte);
        c.Method("Write", &BinaryWriter::WriteBoolean);
        c.Method("Write", &BinaryWriter::WriteInt16);
        c.Method("Write", &BinaryWriter::WriteInt32);
        c.Method("Write", &BinaryWriter::WriteInt64);
        c.Method("Write", &BinaryWriter::WriteSingle);
        c.Method("Write", &BinaryWriter::WriteDouble);
        c.Method("Write", &BinaryWriter::WriteString);
        c.Method("Write", &BinaryWriter::WriteBytes);
    }

private:
    void Put(const void* data, size_t count);
};

// Adds a folder that files may be opened under.
void AddFileRoot(const std::string& folder);
// The full path of `path` (relative paths are taken from the first folder) when it lies under one
// of the folders; raises UnauthorizedAccessException otherwise, ArgumentNullException for null,
// ArgumentException for an empty path.
std::string ConfinePath(const String* path);

namespace File
{
bool Exists(const String* path);
Array<uint8_t>* ReadAllBytes(const String* path);
void WriteAllBytes(const String* path, Array<uint8_t>* bytes);
String* ReadAllText(const String* path);
void WriteAllText(const String* path, const String* text);
void Delete(const String* path);
// Renames a file; FileNotFoundException without the source, IOException when the destination
// exists.
void Move(const String* source, const String* destination);
// Puts the source in place of the destination in one rename (the source then no longer exists),
// keeping the destination's old content under `backup` when it is given. FileNotFoundException
// when either file is missing.
void Replace(const String* source, const String* destination, const String* backup);
} // namespace File

namespace Directory
{
bool Exists(const String* path);
void CreateDirectory(const String* path);
} // namespace Directory

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::Stream);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::MemoryStream);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::FileStream);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::BinaryReader);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::BinaryWriter);
