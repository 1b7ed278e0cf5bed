#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/EngineIdentity.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/StoredTypeTree.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
enum
{
    kScriptAlignMetaFlag = 0x4000,
};

const char* kDefaultResourcesPath = "library/tovra default resources";

UInt32 ReadBigEndian32(const UInt8* bytes)
{
    return (UInt32(bytes[0]) << 24) | (UInt32(bytes[1]) << 16) | (UInt32(bytes[2]) << 8) | UInt32(bytes[3]);
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
// A referenced path must stay under the roots the engine resolves it against: no parent-folder
// components and no absolute path.
bool IsContainedReferencePath(const std::string& path)
{
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}
} // namespace

SerializedFile::SerializedFile() : m_ScriptTypes(kMemSerialization) {}

SerializedFile* CreateSerializedFile()
{
    return NewObjectWithLabel<SerializedFile>(kMemSerialization);
}

SerializedFile::~SerializedFile()
{
    for (ResourceImage*& image : m_ResourceImages.resourceImages)
    {
        if (image != nullptr) DeleteObjectWithLabel(image, kMemFile);
        image = nullptr;
    }
}

void SerializedFile::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteObjectWithLabel(this, kMemSerialization);
}

int SerializedFile::InitializeRead(const char* path, ResourceImageGroup* resourceImages, size_t blockSize,
                                   UInt32 options, UInt64 fileOffset, SInt64 fileSize)
{
    return InitializeRead(new FileCacherRead(path, blockSize), resourceImages, options, fileOffset, fileSize);
}

int SerializedFile::InitializeRead(CacheReaderBase* reader, ResourceImageGroup* resourceImages,
                                   UInt32 options, UInt64 fileOffset, SInt64 fileSize)
{
    m_Reader.reset(reader);
    m_FileOffset = fileOffset;
    m_FileSize = fileSize < 0 ? UInt64(reader->GetLength()) : UInt64(fileSize);
    if (resourceImages != nullptr) m_ResourceImages = *resourceImages;
    m_Options = options | kTransferFromSerializedFile;
    return ReadHeader();
}

int SerializedFile::ReadHeader()
{
    const UInt64 available = m_Reader->GetLength();
    if (m_FileOffset > available || available - m_FileOffset < kSerializedFileHeaderSize)
        return kSerializedFileReadFailed;

    UInt8 bytes[kSerializedFileHeaderSize];
    m_Reader->ReadDirect(bytes, size_t(m_FileOffset), sizeof(bytes));
    SerializedFileHeader& header = m_Header;
    header.metadataSize = ReadBigEndian32(bytes);
    header.fileSize = ReadBigEndian32(bytes + 4);
    header.version = ReadBigEndian32(bytes + 8);
    header.dataOffset = ReadBigEndian32(bytes + 12);
    header.endianess = bytes[16];

    if (header.metadataSize == 0xFFFFFFFFu || header.version == 1) return kSerializedFileReadFailed;
    if (header.version > UInt32(kCurrentSerializeVersion)) return kSerializedFileReadNewerVersion;
    // Version 0 (an empty or foreign file) has no defined layout.
    if (header.version < UInt32(kMinimumSerializeVersion)) return kSerializedFileReadFailed;

    UInt64 metadataStart, metadataSize, dataOffset, dataEnd;
    UInt8 byteOrder;
    if (header.version >= 9)
    {
        if (header.fileSize == 0 || header.fileSize == 0xFFFFFFFFu || header.dataOffset > header.fileSize ||
            m_FileOffset + header.fileSize > available)
            return kSerializedFileReadFailed;
        // The metadata must lie inside the file, between the header and the end.
        if (UInt64(kSerializedFileHeaderSize) + header.metadataSize > header.fileSize)
            return kSerializedFileReadFailed;
        byteOrder = header.endianess;
        metadataStart = kSerializedFileHeaderSize;
        metadataSize = header.metadataSize;
        dataOffset = header.dataOffset;
        dataEnd = header.fileSize;
    }
    else
    {
        if (header.metadataSize == 0 || header.metadataSize > header.fileSize ||
            m_FileOffset + header.fileSize > available)
            return kSerializedFileReadFailed;
        metadataStart = UInt64(header.fileSize) - header.metadataSize;
        m_Reader->ReadDirect(&byteOrder, size_t(m_FileOffset + metadataStart), 1);
        metadataStart += 1;
        metadataSize = header.metadataSize - 1;
        dataOffset = 0;
        dataEnd = metadataStart - 1;
    }
    if (byteOrder > 1) return kSerializedFileReadFailed;
    m_ByteOrder = byteOrder;

    dynamic_array<UInt8> metadata(kMemSerialization);
    metadata.resize_uninitialized(size_t(metadataSize));
    if (metadataSize != 0)
        m_Reader->ReadDirect(metadata.data(), size_t(m_FileOffset + metadataStart), size_t(metadataSize));
    if (!ReadMetadata(metadata.data(), metadata.size(), dataOffset, dataEnd))
        return kSerializedFileReadFailed;
    if (header.version <= 10 && !ExtractScriptTypes()) return kSerializedFileReadFailed;
    RemapClassIDs();
    return kSerializedFileReadOK;
}

bool SerializedFile::ReadMetadata(const UInt8* data, size_t size, UInt64 dataOffset, UInt64 dataEnd)
{
    const int version = int(m_Header.version);
    SerializedFileMetadataReader reader(data, size, m_ByteOrder != 0);

    if (version >= 7 && !reader.ReadString(m_EngineVersion)) return false;
    if (version >= 8)
    {
        m_TargetPlatform = reader.Read<SInt32>();
        if (reader.Failed()) return false;
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            ErrorString(
                FormatString("The file can not be loaded because it was created for another build target "
                             "that is not compatible with this platform.\nPlease make sure to build "
                             "AssetBundles using the build target platform that it is used by.\nFile's "
                             "Build target is: %d\n",
                             m_TargetPlatform));
            return false;
        }
    }

    // Types.
    if (version >= 13) m_HasTypeTrees = reader.Read<UInt8>();
    const SInt32 typeCount = reader.Read<SInt32>();
    if (reader.Failed() || typeCount < 0) return false;
    if (version < 13) m_HasTypeTrees = typeCount > 0;
    for (SInt32 i = 0; i < typeCount; ++i)
    {
        const SInt32 classID = reader.Read<SInt32>();
        if (reader.Failed()) return false;
        SerializedType& type = m_Types[classID];
        if (version >= 13)
        {
            if (classID < 0) reader.ReadBytes(type.scriptID, sizeof(type.scriptID));
            reader.ReadBytes(type.hash, sizeof(type.hash));
        }
        if (reader.Failed()) return false;
        if (version < 13 || m_HasTypeTrees)
        {
            type.typeTree.reset(new TypeTree(kMemTypeTree));
            if (!ReadStoredTypeTree(reader, version, *type.typeTree)) return false;
        }
    }
    if (version >= 7 && version <= 13) reader.Read<UInt32>();

    // Objects.
    const SInt32 objectCount = reader.Read<SInt32>();
    if (reader.Failed() || objectCount < 0) return false;
    // Every entry takes at least 16 bytes: a count larger than the block can hold is refused before
    // anything is reserved for it.
    if (UInt64(objectCount) * 16 > reader.Remaining()) return false;
    m_Objects.reserve(size_t(objectCount));
    for (SInt32 i = 0; i < objectCount; ++i)
    {
        SInt64 pathID;
        if (version >= 14)
        {
            reader.Align4();
            pathID = reader.Read<SInt64>();
        }
        else
        {
            pathID = reader.Read<SInt32>();
        }
        SerializedObjectInfo info;
        const UInt32 start = reader.Read<UInt32>();
        info.byteSize = reader.Read<UInt32>();
        info.typeID = reader.Read<SInt32>();
        info.classID = reader.Read<SInt16>();
        if (version >= 11)
            info.scriptTypeIndex = reader.Read<SInt16>();
        else
            reader.Read<SInt16>();
        if (version >= 15) info.stripped = reader.Read<UInt8>();
        if (reader.Failed()) return false;
        info.byteStart = dataOffset + start;
        if (info.byteStart + info.byteSize > dataEnd) return false;
        // Lookups are binary searches: a table out of order (or with a repeated identifier) would
        // hide objects, so it is refused.
        if (!m_Objects.empty() && m_Objects.back().first >= pathID) return false;
        m_Objects.emplace_back(pathID, info);
    }

    if (!m_Objects.empty() && !m_HasTypeTrees && (m_Options & kTransferBuiltinResourceFile) == 0)
    {
        const size_t lineFeed = m_EngineVersion.find('\n');
        const bool valid = lineFeed != std::string::npos
                               ? m_EngineVersion.compare(lineFeed + 1, std::string::npos, "2") == 0
                               : m_EngineVersion == ::GetEngineVersion();
        if (!valid)
        {
            ErrorString(
                FormatString("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual "
                             "version: %s.",
                             m_Reader->GetSourceName(), ::GetEngineVersion(), m_EngineVersion.c_str()));
            return false;
        }
    }

    if (version >= 11)
    {
        const SInt32 scriptCount = reader.Read<SInt32>();
        if (reader.Failed() || scriptCount < 0 || UInt64(scriptCount) * 8 > reader.Remaining()) return false;
        m_ScriptTypes.reserve(size_t(scriptCount));
        for (SInt32 i = 0; i < scriptCount; ++i)
        {
            LocalScriptType script;
            script.localSerializedFileIndex = reader.Read<SInt32>();
            if (version >= 14)
            {
                reader.Align4();
                script.localIdentifierInFile = reader.Read<SInt64>();
            }
            else
            {
                script.localIdentifierInFile = reader.Read<SInt32>();
            }
            if (reader.Failed()) return false;
            m_ScriptTypes.push_back(script);
        }
    }

    const SInt32 externalCount = reader.Read<SInt32>();
    // Even the shortest reference is one string terminator.
    if (reader.Failed() || externalCount < 0 || UInt64(externalCount) > reader.Remaining()) return false;
    for (SInt32 i = 0; i < externalCount; ++i)
    {
        FileIdentifier identifier;
        std::string dropped;
        if (version >= 6) reader.ReadString(dropped);
        if (version >= 5)
        {
            reader.ReadBytes(identifier.guid, sizeof(identifier.guid));
            identifier.type = reader.Read<SInt32>();
        }
        reader.ReadString(identifier.pathName);
        if (reader.Failed()) return false;
        if (!IsContainedReferencePath(identifier.pathName))
        {
            // The reference is kept (file identifiers count positions) but names no file.
            WarningString(
                FormatString("Ignoring the reference to \"%s\" in \"%s\": referenced paths must not leave "
                             "their folder.",
                             identifier.pathName.c_str(), m_Reader->GetSourceName()));
            identifier.pathName.clear();
        }
        m_Externals.push_back(std::move(identifier));
    }
    if (version >= 5)
    {
        std::string dropped;
        if (!reader.ReadString(dropped)) return false;
    }
    return true;
}

bool SerializedFile::ExtractScriptTypes()
{
    for (auto& entry : m_Objects)
    {
        SerializedObjectInfo& info = entry.second;
        if (info.classID != kQorvaxBehaviourClassID) continue;
        auto type = m_Types.find(info.typeID);
        if (type == m_Types.end() || type->second.typeTree == nullptr)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        UInt64 offset = 0;
        bool found = false;
        const TypeTreeIterator root = type->second.typeTree->Root();
        for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (std::strcmp(child.GetName(), "m_Script") == 0)
            {
                found = true;
                break;
            }
            const TypeTreeNode& node = child.GetNode();
            if (node.m_ByteSize == -1) break;
            offset += UInt64(node.m_ByteSize);
            if (node.m_MetaFlag & kScriptAlignMetaFlag) offset = (offset + 3) & ~UInt64(3);
        }
        // The reference must lie inside the object's own data.
        if (!found || offset + 8 > info.byteSize)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        SInt32 reference[2];
        m_Reader->ReadDirect(reference, size_t(m_FileOffset + info.byteStart + offset), sizeof(reference));
        if (m_ByteOrder != 0)
        {
            SwapEndianBytes(reference[0]);
            SwapEndianBytes(reference[1]);
        }
        LocalScriptType script{reference[0], SInt64(reference[1])};
        size_t index = 0;
        while (index < m_ScriptTypes.size() &&
               (m_ScriptTypes[index].localSerializedFileIndex != script.localSerializedFileIndex ||
                m_ScriptTypes[index].localIdentifierInFile != script.localIdentifierInFile))
            ++index;
        if (index == m_ScriptTypes.size()) m_ScriptTypes.push_back(script);
        info.scriptTypeIndex = SInt16(index);
    }
    return true;
}

void SerializedFile::RemapClassIDs()
{
    for (auto& entry : m_Objects)
    {
        SerializedObjectInfo& info = entry.second;
        if (info.classID != kQorvaxBehaviourClassID)
        {
            switch (info.classID)
            {
            case 245:
                info.classID = 272;
                break;
            case 1012:
                info.classID = 1011;
                break;
            case 241:
                info.classID = 240;
                break;
            case 243:
                info.classID = 273;
                break;
            default:
                break;
            }
            continue;
        }
        if (info.scriptTypeIndex < 0 || size_t(info.scriptTypeIndex) >= m_ScriptTypes.size()) continue;
        const LocalScriptType& script = m_ScriptTypes[size_t(info.scriptTypeIndex)];
        if (script.localSerializedFileIndex <= 0 || script.localIdentifierInFile != 12000 ||
            size_t(script.localSerializedFileIndex) > m_Externals.size())
            continue;
        const FileIdentifier& external = m_Externals[size_t(script.localSerializedFileIndex) - 1];
        static const UInt32 kDefaultResourcesGUID[4] = {0, 0, 14, 0};
        UInt32 words[4];
        std::memcpy(words, external.guid, sizeof(words));
        if (std::memcmp(words, kDefaultResourcesGUID, sizeof(words)) == 0 ||
            EqualsIgnoringAsciiCase(external.pathName, kDefaultResourcesPath))
        {
            info.classID = 218;
            info.scriptTypeIndex = -1;
        }
    }
}

SerializedFile::ObjectTable::const_iterator SerializedFile::LowerBound(SInt64 pathID) const
{
    // Files number their objects 1, 2, 3 and so on as a rule, and every reference read asks: the
    // entry at that place answers before any search.
    if (pathID >= 1 && pathID <= SInt64(m_Objects.size()) && m_Objects[size_t(pathID - 1)].first == pathID)
        return m_Objects.begin() + (pathID - 1);
    return std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                            [](const std::pair<SInt64, SerializedObjectInfo>& entry, SInt64 id)
                            { return entry.first < id; });
}

const SerializedObjectInfo* SerializedFile::Find(SInt64 pathID) const
{
    auto it = LowerBound(pathID);
    return it != m_Objects.end() && it->first == pathID ? &it->second : nullptr;
}

int SerializedFile::GetClassID(SInt64 pathID) const
{
    const SerializedObjectInfo* info = Find(pathID);
    return info != nullptr ? info->classID : -1;
}

const TypeTree* SerializedFile::GetTypeTree(SInt64 pathID) const
{
    const SerializedObjectInfo* info = Find(pathID);
    if (info == nullptr) return nullptr;
    auto type = m_Types.find(info->typeID);
    return type != m_Types.end() ? type->second.typeTree.get() : nullptr;
}

bool SerializedFile::GetProduceData(SInt64 pathID, SerializedProduceData& out) const
{
    const SerializedObjectInfo* info = Find(pathID);
    if (info == nullptr) return false;
    out.classID = info->classID;
    out.scriptFileIndex = -1;
    out.scriptPathID = 0;
    if (info->scriptTypeIndex >= 0 && size_t(info->scriptTypeIndex) < m_ScriptTypes.size())
    {
        out.scriptFileIndex = m_ScriptTypes[size_t(info->scriptTypeIndex)].localSerializedFileIndex;
        out.scriptPathID = m_ScriptTypes[size_t(info->scriptTypeIndex)].localIdentifierInFile;
    }
    out.label = m_ObjectMemoryLabel;
    return true;
}

void SerializedFile::GetAllFileIDs(std::vector<SInt64>& out) const
{
    out.reserve(out.size() + m_Objects.size());
    for (const auto& entry : m_Objects)
        out.push_back(entry.first);
}

void SerializedFile::CollectProducibleObjects(std::vector<SInt64>& out) const
{
    for (const auto& entry : m_Objects)
    {
        const ClassRecord* record = Object::FindClassRecord(entry.second.classID);
        if (record != nullptr && record->factory != nullptr) out.push_back(entry.first);
    }
}

namespace
{
// The full class name of the script a behaviour uses, when it can be found.
typedef std::string (*BehaviourScriptNameFunction)(Object& behaviour);
BehaviourScriptNameFunction gBehaviourScriptName = nullptr;

void ReportMismatch(Object& object, int classID, size_t read, UInt32 stored)
{
    if (classID == kQorvaxBehaviourClassID)
    {
        std::string script = gBehaviourScriptName != nullptr ? gBehaviourScriptName(object) : std::string();
        script =
            script.empty() ? std::string("script unknown or not yet loaded") : "probably " + script + "?";
        ErrorString(FormatString(
            "A script behaviour (%s) has a different serialization layout when loading. (Read %d "
            "bytes but expected %d bytes)\nDid you #ifdef TOVRA_EDITOR a section of your "
            "serialized properties in any of your scripts?",
            script.c_str(), int(read), int(stored)));
        return;
    }
    ErrorString(FormatString(
        "Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
        Object::GetClassNameForID(classID), int(read), int(stored)));
}
} // namespace

void SetBehaviourScriptNameFunction(std::string (*function)(Object& behaviour))
{
    gBehaviourScriptName = function;
}

bool SerializedFile::ReadObject(SInt64 pathID, int mode, bool isPersistent, const TypeTree** typeTree,
                                bool* didTypeTreeRead, Object& object)
{
    if (typeTree != nullptr) *typeTree = nullptr;
    if (didTypeTreeRead != nullptr) *didTypeTreeRead = false;
    const SerializedObjectInfo* info = Find(pathID);
    if (info == nullptr) return false;
    SerializedType& type = m_Types[info->typeID];

    // Objects whose stored layout equals their class's current one take the binary path. A script
    // component is compared with its script already bound (the loader binds it when it produces
    // the object), so its script's fields are part of its layout.
    SInt32* equalState = &type.equalState;
    if (info->scriptTypeIndex >= 0) equalState = &type.scriptEqualStates.try_emplace(info->scriptTypeIndex, -1).first->second;
    if (m_HasTypeTrees && type.typeTree != nullptr && info->classID == object.GetClassID() && *equalState == -1)
    {
        TypeTree current(kMemTypeTree);
        TypeTreeBuildTransfer build(current, m_Options | kTransferCompareLayout);
        object.TransferTypeTreeBuild(build);
        *equalState = TypeTreeEqual(current.Root(), type.typeTree->Root()) ? 0 : 1;
    }

    object.SetPersistent(isPersistent);
    UInt32 flags = m_Options | kTransferFileReferences;
    if (m_ByteOrder != 0) flags |= kTransferSwapBytes;
    if (mode == 1) flags |= kTransferLoadingThread;
    const size_t position = size_t(m_FileOffset + info->byteStart);

    if (type.typeTree != nullptr && *equalState != 0)
    {
        TypeTreeReadTransfer transfer(flags, object.GetAllocationLabel());
        transfer.SetupRead(*m_Reader, type.typeTree->Root(), position, info->byteSize);
        object.Reset();
        object.TransferTypeTreeRead(transfer);
        const size_t read = transfer.EndReading() - position;
        if (read > info->byteSize) ReportMismatch(object, info->classID, read, info->byteSize);
        if (didTypeTreeRead != nullptr) *didTypeTreeRead = true;
    }
    else
    {
        size_t read;
        if (m_ByteOrder != 0)
        {
            SwappedBinaryReadTransfer transfer(flags, object.GetAllocationLabel());
            transfer.SetupRead(*m_Reader, position, info->byteSize);
            transfer.GetCursor().SetResourceImages(m_ResourceImages);
            object.TransferSwappedBinaryRead(transfer);
            read = transfer.EndReading() - position;
        }
        else
        {
            BinaryReadTransfer transfer(flags, object.GetAllocationLabel());
            transfer.SetupRead(*m_Reader, position, info->byteSize);
            transfer.GetCursor().SetResourceImages(m_ResourceImages);
            object.TransferBinaryRead(transfer);
            read = transfer.EndReading() - position;
        }
        if (read != info->byteSize) ReportMismatch(object, info->classID, read, info->byteSize);
    }

    if (typeTree != nullptr) *typeTree = type.typeTree.get();
    if (m_Options & kTransferBuiltinResourceFile) object.SetHideFlags(0x3F);
    return true;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_BehaviourScriptNameFunctionCensus("SetBehaviourScriptNameFunction",
                                                      [] { return gBehaviourScriptName != nullptr; });
