// Writes a serialized file of sample objects, for test content and for checking readers.
// usage: serialized_file_writer [--version N] [--big-endian] [--no-type-trees]
//        [--engine-version TEXT] [--platform N] [--objects N] [--external PATH]...
//        [--compiled-subprogram PATH] [--meshes] [--mesh-layout 5] output
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderKeywords.h"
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

// A sample compiled sub-program entry: a GLSL pair with a keyword, bindings, a uniform outside
// and one inside a constant buffer, a texture and a buffer.
bool WriteSampleCompiledSubProgram(const char* path)
{
    InitShaderKeywords();
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 6;
    const std::string glsl = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; "
                             "}\n#endif\n#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() { gl_FragColor = "
                             "_Color; }\n#endif\n";
    record.programData.assign(glsl.begin(), glsl.end());
    record.SetKeywords({"FOG_EXP2"});
    record.bindings.Bind(0, 0, false, nullptr);
    record.bindings.Bind(3, 4, false, nullptr);
    record.AddValueParameter(ShaderLang::kParamFloat, 0, 4, "_Color");
    record.AddMatrixParameter(ShaderLang::kParamFloat, 4, "tovra_ObjectToWorld", 4);
    record.AddConstantBuffer("PerDraw", 40);
    record.AddValueParameter(ShaderLang::kParamHalf, 16, 2, "_Tiling");
    record.AddTextureParameter(0, "_MainTex", 2, 0);
    record.AddConstantBufferBinding("PerDraw", 1);
    record.AddBufferParameter(3, "_Particles");
    const std::vector<uint8_t> bytes = WriteCompiledSubProgram(record);
    CleanupShaderKeywords();
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: serialized_file_writer [--version N] [--big-endian] [--no-type-trees] "
                 "[--engine-version TEXT] [--platform N] [--objects N] [--external PATH]... "
                 "[--compiled-subprogram PATH] [--meshes] [--mesh-layout 5] output\n");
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
    const char* compiledSubProgram = nullptr;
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
        else if (arg == "--compiled-subprogram" && hasValue)
            compiledSubProgram = argv[++i];
        else if (arg[0] != '-' && output == nullptr)
            output = argv[i];
        else
            return Usage();
    }
    if (output == nullptr || version < kMinimumSerializeVersion || version > kCurrentSerializeVersion ||
        objects < 0 || objects > 10000000 || (meshes && bigEndian) || (meshLayout != 5 && meshLayout != 8))
        return Usage();

    if (compiledSubProgram != nullptr && !WriteSampleCompiledSubProgram(compiledSubProgram))
    {
        std::fprintf(stderr, "could not write %s\n", compiledSubProgram);
        return 1;
    }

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
