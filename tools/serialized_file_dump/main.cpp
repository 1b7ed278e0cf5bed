// Prints a serialized file's header, type trees, objects, script types and external references as
// read by the engine's reader.
// usage: serialized_file_dump [--builtin] file [offset]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
void PrintNode(const TypeTreeIterator& node, int depth)
{
    const TypeTreeNode& n = node.GetNode();
    std::printf("    %*s%s %s size %d index %d version %d%s flags 0x%x\n", depth * 2, "", node.GetType(),
                node.GetName(), n.m_ByteSize, n.m_Index, n.m_Version, n.m_IsArray ? " array" : "",
                n.m_MetaFlag);
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        PrintNode(child, depth + 1);
}
} // namespace

int main(int argc, char** argv)
{
    int argument = 1;
    UInt32 options = 0;
    if (argument < argc && std::string(argv[argument]) == "--builtin")
    {
        options = kTransferBuiltinResourceFile;
        ++argument;
    }
    if (argument >= argc)
    {
        std::fprintf(stderr, "usage: serialized_file_dump [--builtin] file [offset]\n");
        return 2;
    }
    const char* path = argv[argument];
    const UInt64 offset = argument + 1 < argc ? std::strtoull(argv[argument + 1], nullptr, 10) : 0;

    CreateFileSystem();
    SerializedFile* file = CreateSerializedFile();
    const int result =
        file->InitializeRead(path, nullptr, FileCacherRead::kSerializedFileBlockSize, options, offset, -1);
    if (result != kSerializedFileReadOK)
    {
        std::printf("%s: not readable (%s)\n", path,
                    result == kSerializedFileReadNewerVersion ? "newer format version" : "damaged");
        file->Release();
        return 1;
    }
    std::printf("file %s\n  format version %u, %s-endian, engine \"%s\", platform %d, %s type trees\n", path,
                file->GetFormatVersion(), file->IsBigEndian() ? "big" : "little",
                file->GetEngineVersion().c_str(), file->GetTargetPlatform(),
                file->HasTypeTrees() ? "with" : "without");
    std::printf("types %zu\n", file->GetTypes().size());
    for (const auto& [id, type] : file->GetTypes())
    {
        std::printf("  type %d\n", id);
        if (type.typeTree != nullptr) PrintNode(type.typeTree->Root(), 0);
    }
    std::printf("objects %zu\n", file->GetObjects().size());
    for (const auto& [pathID, info] : file->GetObjects())
        std::printf("  %lld: class %d type %d at %llu size %u script %d%s\n", (long long)pathID, info.classID,
                    info.typeID, (unsigned long long)info.byteStart, info.byteSize, info.scriptTypeIndex,
                    info.stripped ? " stripped" : "");
    std::printf("script types %zu\n", file->GetScriptTypes().size());
    for (const LocalScriptType& script : file->GetScriptTypes())
        std::printf("  file %d path %lld\n", script.localSerializedFileIndex,
                    (long long)script.localIdentifierInFile);
    std::printf("externals %zu\n", file->GetExternalRefs().size());
    for (const FileIdentifier& external : file->GetExternalRefs())
        std::printf("  \"%s\" type %d\n", external.pathName.c_str(), external.type);
    file->Release();
    return 0;
}
