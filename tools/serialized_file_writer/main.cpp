// Writes a serialized file of sample objects, for test content and for checking readers.
// usage: serialized_file_writer [--version N] [--big-endian] [--no-type-trees]
//        [--engine-version TEXT] [--platform N] [--objects N] [--external PATH]...
//        [--meshes] [--mesh-layout 5] output
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "tools/serialized_file_writer/SampleMeshes.h"

namespace
{
struct SampleObject
{
    SInt32 m_Index = 0;
    float m_Scale = 1.0f;
    std::vector<SInt32> m_Values;
    static const char* GetTypeString() { return "SampleObject"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Index, "m_Index");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Values, "m_Values");
    }
};

// The same fields written big-endian: index, scale, count, values.
std::vector<UInt8> SwappedBytes(const SampleObject& object)
{
    std::vector<UInt8> out;
    auto put = [&out](auto value)
    {
        SwapEndianBytes(value);
        const UInt8* bytes = reinterpret_cast<const UInt8*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof(value));
    };
    put(object.m_Index);
    put(object.m_Scale);
    put(SInt32(object.m_Values.size()));
    for (SInt32 value : object.m_Values)
        put(value);
    return out;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: serialized_file_writer [--version N] [--big-endian] [--no-type-trees] "
                 "[--engine-version TEXT] [--platform N] [--objects N] [--external PATH]... "
                 "[--meshes] [--mesh-layout 5] output\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    int version = kCurrentSerializeVersion;
    bool bigEndian = false, typeTrees = true;
    std::string engineVersion = "5.3.5f1";
    int platform = kSerializedFileTargetPlatform;
    long objects = 3;
    std::vector<std::string> externals;
    bool meshes = false;
    int meshLayout = 8;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--version" && hasValue)
            version = std::atoi(argv[++i]);
        else if (arg == "--big-endian")
            bigEndian = true;
        else if (arg == "--no-type-trees")
            typeTrees = false;
        else if (arg == "--engine-version" && hasValue)
            engineVersion = argv[++i];
        else if (arg == "--platform" && hasValue)
            platform = std::atoi(argv[++i]);
        else if (arg == "--objects" && hasValue)
            objects = std::atol(argv[++i]);
        else if (arg == "--meshes")
            meshes = true;
        else if (arg == "--mesh-layout" && hasValue)
            meshLayout = std::atoi(argv[++i]);
        else if (arg == "--external" && hasValue)
            externals.push_back(argv[++i]);
        else if (arg[0] != '-' && output == nullptr)
            output = argv[i];
        else
            return Usage();
    }
    if (output == nullptr || version < kMinimumSerializeVersion || version > kCurrentSerializeVersion ||
        objects < 0 || objects > 10000000 || (meshes && bigEndian) || (meshLayout != 5 && meshLayout != 8))
        return Usage();

    CreateFileSystem();
    SerializedFileWriter writer(version, bigEndian);
    writer.SetEngineVersion(engineVersion);
    writer.SetTargetPlatform(platform);
    writer.SetWriteTypeTrees(typeTrees);
    for (const std::string& path : externals)
        writer.AddExternal(path);
    const SInt16 kSampleClassID = 49;
    for (long i = 0; i < objects; ++i)
    {
        SampleObject object;
        object.m_Index = SInt32(i);
        object.m_Scale = 0.5f * float(i);
        object.m_Values.assign(size_t(i % 4), SInt32(i));
        writer.AddObjectFromTransfer(i + 1, kSampleClassID, object, "SampleObject");
        if (bigEndian)
        {
            const std::vector<UInt8> bytes = SwappedBytes(object);
            writer.AddObject(i + 1, kSampleClassID, bytes.data(), bytes.size(), kSampleClassID);
        }
    }
    if (meshes)
        AddSampleMeshes(writer, objects + 1, meshLayout);
    if (!writer.WriteToFile(output))
    {
        std::fprintf(stderr, "could not write %s\n", output);
        return 1;
    }
    return 0;
}
