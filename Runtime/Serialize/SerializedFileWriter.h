#pragma once
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

// Writes serialized files in any format version the reader accepts, for tools and test content.
// Object data is written as given (BinaryWriteTransfer output in AddObjectFromTransfer); a
// big-endian file swaps its header, metadata and type trees, and expects object bytes that were
// already written in that order.
class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(int version = kCurrentSerializeVersion, bool bigEndian = false);

    void SetEngineVersion(const std::string& text) { m_EngineVersion = text; }
    void SetTargetPlatform(SInt32 platform) { m_TargetPlatform = platform; }
    // Versions 13 and later store the choice; older files have trees whenever they list types.
    void SetWriteTypeTrees(bool value) { m_WriteTypeTrees = value; }
    void SetTrailingString(const std::string& text) { m_Trailing = text; }

    // A type: its layout (copied; may be null when the file has no type trees) and hash.
    void AddType(SInt32 typeID, const TypeTree* tree, const UInt8* scriptID = nullptr,
                 const UInt8* hash = nullptr);
    void AddObject(SInt64 pathID, SInt16 classID, const UInt8* data, size_t size, SInt32 typeID,
                   SInt16 scriptTypeIndex = -1, UInt8 stripped = 0);
    void AddScriptType(SInt32 fileIndex, SInt64 pathID) { m_ScriptTypes.push_back({fileIndex, pathID}); }
    void AddExternal(const std::string& path, const UInt8* guid = nullptr, SInt32 type = 0);

    // Writes data through its transfer routine and adds its generated layout as the class's type
    // (the type is added once per class). With kTransferFileReferences in the flags, references
    // are stored as the installed persistent manager maps them.
    template <class T>
    void AddObjectFromTransfer(SInt64 pathID, SInt16 classID, T& data, const char* className,
                               UInt32 transferFlags = 0)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(transferFlags);
        transfer.SetupWrite(writer);
        transfer.TransferRoot(data, className);
        transfer.CompleteWriting();
        if (m_Types.find(classID) == m_Types.end())
        {
            TypeTree tree;
            GenerateTypeTree(data, className, tree, 0);
            AddType(classID, &tree);
        }
        AddObject(pathID, classID, bytes.data(), bytes.size(), classID);
    }

    // The whole file; objects are stored in ascending path identifier order.
    std::vector<UInt8> Write() const;
    bool WriteToFile(const char* path) const;

private:
    struct Type
    {
        UInt8 scriptID[16] = {};
        UInt8 hash[16] = {};
        bool hasTree = false;
        TypeTree tree;
    };
    struct Entry
    {
        SInt16 classID;
        SInt32 typeID;
        SInt16 scriptTypeIndex;
        UInt8 stripped;
        std::vector<UInt8> data;
    };

    std::vector<UInt8> WriteMetadata(const std::map<SInt64, UInt32>& starts) const;

    int m_Version;
    bool m_BigEndian;
    bool m_WriteTypeTrees = true;
    std::string m_EngineVersion = "5.3.5f1";
    SInt32 m_TargetPlatform = kSerializedFileTargetPlatform;
    std::string m_Trailing;
    std::map<SInt32, Type> m_Types;
    std::map<SInt64, Entry> m_Objects;
    std::vector<LocalScriptType> m_ScriptTypes;
    std::vector<FileIdentifier> m_Externals;
};
