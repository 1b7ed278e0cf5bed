// Prints a serialized file's header, type trees, objects, script types and external references as
// read by the engine's reader.
// usage: serialized_file_dump [--builtin] file [offset]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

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
// Walks an object's stored bytes under its type tree and prints every field. Stops at the first
// value that does not fit the object's bytes.
class ObjectPrinter
{
public:
    ObjectPrinter(const std::vector<UInt8>& bytes, bool swap) : m_Bytes(bytes), m_Swap(swap) {}

    bool Print(const TypeTreeIterator& node, int depth)
    {
        const TypeTreeNode& n = node.GetNode();
        const std::string type = node.GetType();
        bool ok = true;
        if (n.m_IsArray)
        {
            SInt32 count = 0;
            if (!Read(&count, 4)) return false;
            const TypeTreeIterator element = node.FirstChild().NextSibling();
            std::printf("    %*s%s[%d]\n", depth * 2, "", node.GetName(), count);
            if (type == "Array" && std::string(element.GetType()) == "char")
            {
                if (count < 0 || size_t(count) > m_Bytes.size() - m_Position) return false;
                std::printf("    %*s\"%.*s\"\n", depth * 2 + 2, "", count,
                            reinterpret_cast<const char*>(&m_Bytes[m_Position]));
                m_Position += size_t(count);
            }
            else
            {
                for (SInt32 i = 0; ok && i < count && i < 64; ++i)
                    ok = Print(element, depth + 1);
                // Long arrays are summarised: the rest is skipped when its elements have a fixed size.
                if (ok && count > 64)
                {
                    if (element.GetNode().m_ByteSize < 0) return false;
                    const UInt64 rest = UInt64(count - 64) * UInt64(element.GetNode().m_ByteSize);
                    if (rest > m_Bytes.size() - m_Position) return false;
                    m_Position += size_t(rest);
                    std::printf("    %*s...\n", depth * 2 + 2, "");
                }
            }
        }
        else if (node.FirstChild().IsNull())
        {
            ok = PrintValue(type, node.GetName(), n.m_ByteSize, depth);
        }
        else
        {
            std::printf("    %*s%s (%s)\n", depth * 2, "", node.GetName(), type.c_str());
            for (TypeTreeIterator child = node.FirstChild(); ok && !child.IsNull();
                 child = child.NextSibling())
                ok = Print(child, depth + 1);
        }
        if (ok && (n.m_MetaFlag & kMetaAlignAfter))
            m_Position = std::min(m_Bytes.size(), (m_Position + 3) & ~size_t(3));
        return ok;
    }

private:
    bool Read(void* destination, size_t size)
    {
        if (size > m_Bytes.size() - m_Position) return false;
        std::memcpy(destination, &m_Bytes[m_Position], size);
        if (m_Swap) std::reverse(static_cast<UInt8*>(destination), static_cast<UInt8*>(destination) + size);
        m_Position += size;
        return true;
    }

    bool PrintValue(const std::string& type, const char* name, SInt32 size, int depth)
    {
        if (size != 1 && size != 2 && size != 4 && size != 8)
        {
            std::printf("    %*s%s: (%s, %d bytes)\n", depth * 2, "", name, type.c_str(), size);
            return false;
        }
        UInt64 bits = 0;
        if (!Read(&bits, size_t(size))) return false;
        std::printf("    %*s%s: ", depth * 2, "", name);
        if (type == "float" && size == 4)
        {
            float value;
            std::memcpy(&value, &bits, 4);
            std::printf("%g\n", double(value));
        }
        else if (type == "double" && size == 8)
        {
            double value;
            std::memcpy(&value, &bits, 8);
            std::printf("%g\n", value);
        }
        else if (type.rfind("unsigned", 0) == 0 || type[0] == 'U' || type == "bool" || type == "char")
            std::printf("%llu\n", (unsigned long long)bits);
        else
        {
            const int shift = 64 - size * 8;
            std::printf("%lld\n", (long long)(SInt64(bits << shift) >> shift));
        }
        return true;
    }

    const std::vector<UInt8>& m_Bytes;
    size_t m_Position = 0;
    bool m_Swap;
};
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
    {
        std::printf("  %lld: class %d type %d at %llu size %u script %d%s\n", (long long)pathID, info.classID,
                    info.typeID, (unsigned long long)info.byteStart, info.byteSize, info.scriptTypeIndex,
                    info.stripped ? " stripped" : "");
        const TypeTree* tree = file->GetTypeTree(pathID);
        if (tree == nullptr) continue;
        std::vector<UInt8> bytes(info.byteSize);
        if (!bytes.empty())
            file->GetReader()->ReadDirect(bytes.data(), size_t(offset + info.byteStart), bytes.size());
        ObjectPrinter printer(bytes, file->IsBigEndian());
        if (!printer.Print(tree->Root(), 0))
            std::printf("    (the stored data does not follow its type tree)\n");
    }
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
