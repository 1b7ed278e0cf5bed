#pragma once
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/CacheReadCursor.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TypeTree.h"

class CacheReaderBase;
class Object;

enum
{
    // Newest format version this reader understands; the oldest is 2.
    kCurrentSerializeVersion = 15,
    kMinimumSerializeVersion = 2,
    // The only build target whose files load here.
    kSerializedFileTargetPlatform = 9,
    kSerializedFileHeaderSize = 20,
    // Limits of stored type trees: children of one node, and nesting below the root.
    kMaxTypeTreeChildren = 5000,
    kMaxTypeTreeDepth = 50,
};

// Results of SerializedFile::InitializeRead.
enum
{
    kSerializedFileReadOK = 0,
    kSerializedFileReadNewerVersion = 1,
    kSerializedFileReadFailed = -1,
};

// The first 20 bytes of a serialized file; all four numbers are stored big-endian.
struct SerializedFileHeader
{
    UInt32 metadataSize = 0;
    UInt32 fileSize = 0;
    UInt32 version = 0;
    UInt32 dataOffset = 0;
    UInt8 endianess = 0;
    UInt8 reserved[3] = {0, 0, 0};
};

// A reference to another serialized file.
struct FileIdentifier
{
    std::string pathName;
    SInt32 type = 0;
    UInt8 guid[16] = {};
};

// (file index, path identifier) of a script a behaviour in this file uses.
struct LocalScriptType
{
    SInt32 localSerializedFileIndex = 0;
    SInt64 localIdentifierInFile = 0;
};

struct SerializedObjectInfo
{
    // Absolute position in the physical file section: data offset + stored start.
    UInt64 byteStart = 0;
    UInt32 byteSize = 0;
    SInt32 typeID = 0;
    SInt16 classID = 0;
    SInt16 scriptTypeIndex = -1;
    UInt8 stripped = 0;
};

struct SerializedType
{
    UInt8 scriptID[16] = {};
    UInt8 hash[16] = {};
    UInt32 reserved = 0;
    // Null when the file has no type trees.
    std::unique_ptr<TypeTree> typeTree;
    // -1 not compared yet, 0 equal to the class's current layout, 1 different.
    SInt32 equalState = -1;
    // The same for the objects of each script (by script type index): a script component's layout
    // is its bound script's, so each script is compared once.
    std::map<SInt16, SInt32> scriptEqualStates;
};

class ResourceImage;

// What the persistent manager needs to produce an object stored in the file.
struct SerializedProduceData
{
    int classID = 0;
    SInt32 scriptFileIndex = -1;
    SInt64 scriptPathID = 0;
    MemoryLabel label = kMemBaseObject;
};

// One serialized file opened for reading: header and metadata parsed at open, object data read on
// demand through the owned cache reader. Shared by reference count.
class SerializedFile
{
public:
    typedef std::vector<std::pair<SInt64, SerializedObjectInfo>> ObjectTable;

    SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file at path (the whole file when fileSize is -1) and reads header and metadata.
    // resourceImages may be null. Takes ownership of the images. 0 ok, 1 newer format, -1 failure.
    int InitializeRead(const char* path, ResourceImageGroup* resourceImages, size_t blockSize, UInt32 options,
                       UInt64 fileOffset = 0, SInt64 fileSize = -1);
    // The same over a reader (allocated with new) the file takes ownership of: in-memory content.
    int InitializeRead(CacheReaderBase* reader, ResourceImageGroup* resourceImages, UInt32 options,
                       UInt64 fileOffset = 0, SInt64 fileSize = -1);

    // Fills an already produced object from its stored data. False when the file holds no such
    // object. typeTree receives the stored layout (or null), didTypeTreeRead whether it was used.
    bool ReadObject(SInt64 pathID, int mode, bool isPersistent, const TypeTree** typeTree,
                    bool* didTypeTreeRead, Object& object);

    bool IsAvailable(SInt64 pathID) const { return Find(pathID) != nullptr; }
    // -1 when absent.
    int GetClassID(SInt64 pathID) const;
    const TypeTree* GetTypeTree(SInt64 pathID) const;
    bool GetProduceData(SInt64 pathID, SerializedProduceData& out) const;
    SInt64 GetHighestPathID() const { return m_Objects.empty() ? 0 : m_Objects.back().first; }
    void GetAllFileIDs(std::vector<SInt64>& out) const;
    // Objects whose class has a factory (classes the object model cannot produce are left out).
    void CollectProducibleObjects(std::vector<SInt64>& out) const;
    const SerializedObjectInfo* Find(SInt64 pathID) const;

    const ObjectTable& GetObjects() const { return m_Objects; }
    const std::map<SInt32, SerializedType>& GetTypes() const { return m_Types; }
    const std::deque<FileIdentifier>& GetExternalRefs() const { return m_Externals; }
    void AddExternalRef(const FileIdentifier& identifier) { m_Externals.push_back(identifier); }
    const dynamic_array<LocalScriptType>& GetScriptTypes() const { return m_ScriptTypes; }

    UInt32 GetFormatVersion() const { return m_Header.version; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    bool IsBigEndian() const { return m_ByteOrder != 0; }
    bool HasTypeTrees() const { return m_HasTypeTrees != 0; }
    SInt32 GetTargetPlatform() const { return m_TargetPlatform; }
    UInt32 GetOptions() const { return m_Options; }
    MemoryLabel GetObjectMemoryLabel() const { return m_ObjectMemoryLabel; }
    void SetObjectMemoryLabel(MemoryLabel label) { m_ObjectMemoryLabel = label; }
    CacheReaderBase* GetReader() const { return m_Reader.get(); }
    ResourceImage* GetResourceImage(int slot) const { return m_ResourceImages.resourceImages[slot]; }
    bool IsExternalStream() const { return m_IsExternalStream; }
    void SetIsExternalStream(bool value) { m_IsExternalStream = value; }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the file.
    void Release();

    // Only Release destroys a shared file; the destructor is public for the allocator.
    ~SerializedFile();

private:
    int ReadHeader();
    bool ReadMetadata(const UInt8* data, size_t size, UInt64 dataOffset, UInt64 dataEnd);
    bool ExtractScriptTypes();
    void RemapClassIDs();

    ObjectTable::const_iterator LowerBound(SInt64 pathID) const;

    std::map<SInt32, SerializedType> m_Types;
    UInt64 m_FileOffset = 0;
    UInt64 m_FileSize = 0;
    ObjectTable m_Objects;
    UInt8 m_ByteOrder = 0;
    bool m_IsExternalStream = false;
    UInt32 m_Options = 0;
    UInt8 m_HasTypeTrees = 0;
    SInt32 m_TargetPlatform = -2;
    MemoryLabel m_ObjectMemoryLabel = kMemBaseObject;
    dynamic_array<LocalScriptType> m_ScriptTypes;
    // A deque keeps entries in pages, so adding references never moves the ones handed out.
    std::deque<FileIdentifier> m_Externals;
    std::unique_ptr<CacheReaderBase> m_Reader;
    ResourceImageGroup m_ResourceImages;
    std::atomic<SInt32> m_RefCount{1};

    SerializedFileHeader m_Header;
    std::string m_EngineVersion;
};

SerializedFile* CreateSerializedFile();

// Names the script of a behaviour for the layout-mismatch message (namespace and class joined by
// a dot, empty when unknown). Installed by the scripting side.
void SetBehaviourScriptNameFunction(std::string (*function)(Object& behaviour));
