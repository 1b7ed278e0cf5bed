#include "Runtime/Serialize/SerializedFileWriter.h"

#include <cstring>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Serialize/StoredTypeTree.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

namespace
{
class ByteSink
{
public:
    ByteSink(std::vector<UInt8>& out, bool swap) : m_Out(out), m_Swap(swap) {}
    template <class T> void Put(T value)
    {
        if (m_Swap) SwapEndianBytes(value);
        const UInt8* bytes = reinterpret_cast<const UInt8*>(&value);
        m_Out.insert(m_Out.end(), bytes, bytes + sizeof(T));
    }
    void PutBytes(const UInt8* bytes, size_t size) { m_Out.insert(m_Out.end(), bytes, bytes + size); }
    void PutString(const std::string& text)
    {
        m_Out.insert(m_Out.end(), text.c_str(), text.c_str() + text.size() + 1);
    }
    void Align4()
    {
        while (m_Out.size() % 4 != 0)
            m_Out.push_back(0);
    }

private:
    std::vector<UInt8>& m_Out;
    bool m_Swap;
};

void PutBigEndian32(std::vector<UInt8>& out, size_t at, UInt32 value)
{
    out[at] = UInt8(value >> 24);
    out[at + 1] = UInt8(value >> 16);
    out[at + 2] = UInt8(value >> 8);
    out[at + 3] = UInt8(value);
}
} // namespace

SerializedFileWriter::SerializedFileWriter(int version, bool bigEndian)
    : m_Version(version), m_BigEndian(bigEndian)
{
}

void SerializedFileWriter::AddType(SInt32 typeID, const TypeTree* tree, const UInt8* scriptID,
                                   const UInt8* hash)
{
    Type& type = m_Types[typeID];
    if (scriptID != nullptr) std::memcpy(type.scriptID, scriptID, 16);
    if (hash != nullptr) std::memcpy(type.hash, hash, 16);
    type.hasTree = tree != nullptr;
    if (tree != nullptr)
    {
        type.tree.GetNodes() = tree->GetNodes();
        type.tree.GetStringBuffer() = tree->GetStringBuffer();
    }
}

void SerializedFileWriter::AddObject(SInt64 pathID, SInt16 classID, const UInt8* data, size_t size,
                                     SInt32 typeID, SInt16 scriptTypeIndex, UInt8 stripped)
{
    m_Objects[pathID] =
        Entry{classID, typeID, scriptTypeIndex, stripped, std::vector<UInt8>(data, data + size)};
}

void SerializedFileWriter::AddExternal(const std::string& path, const UInt8* guid, SInt32 type)
{
    FileIdentifier identifier;
    identifier.pathName = path;
    identifier.type = type;
    if (guid != nullptr) std::memcpy(identifier.guid, guid, 16);
    m_Externals.push_back(identifier);
}

std::vector<UInt8> SerializedFileWriter::WriteMetadata(const std::map<SInt64, UInt32>& starts) const
{
    std::vector<UInt8> out;
    ByteSink sink(out, m_BigEndian);
    const int v = m_Version;
    const bool trees = v < 13 || m_WriteTypeTrees;

    if (v >= 7) sink.PutString(m_EngineVersion);
    if (v >= 8) sink.Put<SInt32>(m_TargetPlatform);
    if (v >= 13) sink.Put<UInt8>(m_WriteTypeTrees ? 1 : 0);
    // Before version 13 listing a type means storing its tree, so a file without trees lists none.
    const bool listTypes = v >= 13 || m_WriteTypeTrees;
    sink.Put<SInt32>(listTypes ? SInt32(m_Types.size()) : 0);
    if (listTypes)
    {
        for (const auto& [id, type] : m_Types)
        {
            sink.Put<SInt32>(id);
            if (v >= 13)
            {
                if (id < 0) sink.PutBytes(type.scriptID, 16);
                sink.PutBytes(type.hash, 16);
            }
            if (trees) WriteStoredTypeTree(out, v, m_BigEndian, type.tree);
        }
    }
    if (v >= 7 && v <= 13) sink.Put<UInt32>(0);

    sink.Put<SInt32>(SInt32(m_Objects.size()));
    for (const auto& [pathID, entry] : m_Objects)
    {
        if (v >= 14)
        {
            sink.Align4();
            sink.Put<SInt64>(pathID);
        }
        else
        {
            sink.Put<SInt32>(SInt32(pathID));
        }
        sink.Put<UInt32>(starts.at(pathID));
        sink.Put<UInt32>(UInt32(entry.data.size()));
        sink.Put<SInt32>(entry.typeID);
        sink.Put<SInt16>(entry.classID);
        sink.Put<SInt16>(v >= 11 ? entry.scriptTypeIndex : SInt16(0));
        if (v >= 15) sink.Put<UInt8>(entry.stripped);
    }
    if (v >= 11)
    {
        sink.Put<SInt32>(SInt32(m_ScriptTypes.size()));
        for (const LocalScriptType& script : m_ScriptTypes)
        {
            sink.Put<SInt32>(script.localSerializedFileIndex);
            if (v >= 14)
            {
                sink.Align4();
                sink.Put<SInt64>(script.localIdentifierInFile);
            }
            else
            {
                sink.Put<SInt32>(SInt32(script.localIdentifierInFile));
            }
        }
    }
    sink.Put<SInt32>(SInt32(m_Externals.size()));
    for (const FileIdentifier& external : m_Externals)
    {
        if (v >= 6) sink.PutString("");
        if (v >= 5)
        {
            sink.PutBytes(external.guid, 16);
            sink.Put<SInt32>(external.type);
        }
        sink.PutString(external.pathName);
    }
    if (v >= 5) sink.PutString(m_Trailing);
    return out;
}

std::vector<UInt8> SerializedFileWriter::Write() const
{
    // Object data: each object 8-byte aligned, starts relative to the data offset.
    std::vector<UInt8> data;
    std::map<SInt64, UInt32> starts;
    // Before version 9 the data starts at 0 and shares its first bytes with the header.
    const size_t base = m_Version >= 9 ? 0 : kSerializedFileHeaderSize;
    data.resize(base);
    for (const auto& [pathID, entry] : m_Objects)
    {
        while (data.size() % 8 != 0)
            data.push_back(0);
        starts[pathID] = UInt32(data.size());
        data.insert(data.end(), entry.data.begin(), entry.data.end());
    }
    const std::vector<UInt8> metadata = WriteMetadata(starts);

    // Sized once and copied into, the layout reads straight off the offsets.
    std::vector<UInt8> file;
    if (m_Version >= 9)
    {
        const size_t dataOffset = (kSerializedFileHeaderSize + metadata.size() + 15) / 16 * 16;
        file.assign(dataOffset + data.size(), 0);
        std::copy(metadata.begin(), metadata.end(), file.begin() + kSerializedFileHeaderSize);
        std::copy(data.begin(), data.end(), file.begin() + dataOffset);
        PutBigEndian32(file, 0, UInt32(metadata.size()));
        PutBigEndian32(file, 4, UInt32(file.size()));
        PutBigEndian32(file, 8, UInt32(m_Version));
        PutBigEndian32(file, 12, UInt32(dataOffset));
        file[16] = m_BigEndian ? 1 : 0;
    }
    else
    {
        const size_t headerEnd = std::max(data.size(), size_t(kSerializedFileHeaderSize));
        file.assign(headerEnd + 1 + metadata.size(), 0);
        std::copy(data.begin(), data.end(), file.begin());
        file[headerEnd] = m_BigEndian ? 1 : 0;
        std::copy(metadata.begin(), metadata.end(), file.begin() + headerEnd + 1);
        PutBigEndian32(file, 0, UInt32(metadata.size() + 1));
        PutBigEndian32(file, 4, UInt32(file.size()));
        PutBigEndian32(file, 8, UInt32(m_Version));
    }
    return file;
}

bool SerializedFileWriter::WriteToFile(const char* path) const
{
    const std::vector<UInt8> file = Write();
    return WriteBytesToFile(file.data(), file.size(), path);
}
