// Writes a serialized file of sample objects, for test content and for checking readers.
// usage: serialized_file_writer [--version N] [--big-endian] [--no-type-trees]
//        [--engine-version TEXT] [--platform N] [--objects N] [--external PATH]...
//        [--compiled-subprogram PATH] [--controller-records PATH] [--meshes] [--mesh-layout 5]
//        [--light-version 2|5|6]
//        [--material NAME]... [--texture NAME,FORMAT,WIDTH,HEIGHT[,stream][,mips]]...
//        [--cubemap NAME,FORMAT,SIZE[,stream][,mips]]... [--volume NAME,FORMAT,WIDTH,HEIGHT,DEPTH[,mips]]...
//        [--procedural NAME]... [--font NAME,static|NAME,grid|NAME,dynamic,FONTFILE]...
//        [--animation-clips] [--legacy-animation-scene] [--animator-scene]
//        [--audio-clip NAME,ogg|wav,CHANNELS,FREQUENCY,FRAMES[,stream][,ondemand]]...
//        [--canvas-scene | --particle-systems] [--builtin-resources [--builtin-font FONTFILE]] output
// --builtin-resources writes the engine's built-in resources file (its shaders, meshes and default
// font, which embeds FONTFILE) instead of the sample objects.
// Textures (FORMAT rgba32, rgb24 or etc2) get pixels computed from their position, so readers can
// check what they sampled: RGBA32 and RGB24 texel (x, y) of image i (a cube face; 0 for plain
// textures) is (x * 16 + 8, y * 16 + 8, 128 + 20 * i, 255) (low byte), ETC2 block b of a level is
// one solid colour (see EtcBlock). Volumes (rgba32 or rgb24, power-of-two sides) hold
// (x * 16 + 8, y * 16 + 8, z * 16 + 8, 255) in every level. Streamed textures keep their pixels in
// OUTPUT.resS.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tools/serialized_file_writer/BuiltinFont.h"
#include "tools/serialized_file_writer/SampleAudioClips.h"
#include "tools/serialized_file_writer/BuiltinShaders.h"
#include "tools/serialized_file_writer/BuiltinSkin.h"
#include "tools/serialized_file_writer/SampleCanvas.h"
#include "tools/serialized_file_writer/SampleFonts.h"
#include "tools/serialized_file_writer/SampleLights.h"
#include "tools/serialized_file_writer/SampleMaterials.h"
#include "tools/serialized_file_writer/SampleMeshes.h"
#include "tools/serialized_file_writer/SampleClips.h"
#include "tools/serialized_file_writer/SampleController.h"
#include "tools/serialized_file_writer/SampleAnimator.h"
#include "tools/serialized_file_writer/SampleLegacyAnimation.h"
#include "tools/serialized_file_writer/SampleParticles.h"
#include "tools/serialized_file_writer/SampleProcedural.h"
#include "tools/serialized_file_writer/SampleTextures.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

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

bool WriteFileBytes(const char* path, const void* data, size_t size)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// The sample controller's stored records (SampleController.h), little-endian.
bool WriteSampleControllerRecords(const char* path)
{
    InitializeThreadAllocators();
    const dynamic_array<UInt8> bytes = sample_controller::WriteSampleControllerRecords();
    return WriteFileBytes(path, bytes.data(), bytes.size());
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
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

enum TextureKind
{
    kPlainTexture,
    kCubeTexture,
    kVolumeTexture,
};

struct TextureRequest
{
    TextureKind kind = kPlainTexture;
    std::string name;
    int format = kTexFormatRGBA32;
    int width = 0;
    int height = 0;
    int depth = 1;
    bool stream = false;
    bool mips = false;
};

bool ParseTexture(const std::string& text, TextureKind kind, TextureRequest& request)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    parts.push_back(text.substr(start));
    // A cube names one side; a volume adds its depth.
    const size_t sides = kind == kCubeTexture ? 1 : kind == kVolumeTexture ? 3 : 2;
    if (parts.size() < 2 + sides)
        return false;
    request.kind = kind;
    request.name = parts[0];
    if (parts[1] == "rgba32")
        request.format = kTexFormatRGBA32;
    else if (parts[1] == "rgb24")
        request.format = kTexFormatRGB24;
    else if (parts[1] == "etc2")
        request.format = kTexFormatETC2_RGB;
    else
        return false;
    request.width = std::atoi(parts[2].c_str());
    request.height = kind == kCubeTexture ? request.width : std::atoi(parts[3].c_str());
    if (kind == kVolumeTexture)
        request.depth = std::atoi(parts[4].c_str());
    if (kind == kVolumeTexture && request.format == kTexFormatETC2_RGB)
        return false;
    for (size_t i = 2 + sides; i < parts.size(); ++i)
    {
        if (parts[i] == "stream" && kind != kVolumeTexture)
            request.stream = true;
        else if (parts[i] == "mips")
            request.mips = true;
        else
            return false;
    }
    return request.width > 0 && request.height > 0 && request.depth > 0 && request.width <= 4096 &&
           request.height <= 4096 && request.depth <= 256;
}

// Texel (x, y, z) of every level reads (x * 16 + 8, y * 16 + 8, z * 16 + 8, 255).
void FillVolume(Texture3D& volume)
{
    const int pixelBytes = GetBytesFromTextureFormat(volume.GetFormat());
    UInt8* p = volume.GetData();
    for (int level = 0; level < volume.CountMipmaps(); ++level)
    {
        const int width = std::max(volume.GetDataWidth() >> level, 1);
        const int height = std::max(volume.GetDataHeight() >> level, 1);
        const int depth = std::max(volume.GetDepth() >> level, 1);
        for (int z = 0; z < depth; ++z)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x, p += pixelBytes)
                {
                    const UInt8 texel[4] = {UInt8(x * 16 + 8), UInt8(y * 16 + 8), UInt8(z * 16 + 8), 255};
                    std::memcpy(p, texel, size_t(pixelBytes));
                }
    }
}

// Puts a texture's pixels into the resource file and points its stored form there.
void StreamPixels(Texture2D& texture, std::vector<UInt8>& resource, const std::string& resourcePath)
{
    const SharedTextureData& block = *texture.GetTextureData();
    StreamingInfo info;
    info.offset = UInt32(resource.size());
    info.size = UInt32(block.GetTotalImageBytes());
    info.path = resourcePath.c_str();
    resource.insert(resource.end(), block.GetData(), block.GetData() + block.GetTotalImageBytes());
    while (resource.size() % 16 != 0)
        resource.push_back(0);
    texture.SetStreamData(info);
}

// NAME,ogg|wav,CHANNELS,FREQUENCY,FRAMES[,stream][,ondemand].
bool ParseAudioClip(const std::string& text, sample_audio::ToneClip& toneClip)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    parts.push_back(text.substr(start));
    if (parts.size() < 5 || parts[0].empty() || (parts[1] != "ogg" && parts[1] != "wav")) return false;
    toneClip.name = parts[0];
    toneClip.encoding = parts[1] == "ogg" ? sample_audio::kOggVorbis : sample_audio::kWav;
    toneClip.channels = std::atoi(parts[2].c_str());
    toneClip.frequency = std::atoi(parts[3].c_str());
    toneClip.frames = std::atoi(parts[4].c_str());
    for (size_t i = 5; i < parts.size(); ++i)
    {
        if (parts[i] == "stream")
            toneClip.loadType = SampleClip::kStreaming;
        else if (parts[i] == "ondemand")
            toneClip.preload = false;
        else
            return false;
    }
    return toneClip.channels >= 1 && toneClip.channels <= 8 && toneClip.frequency >= 8000 && toneClip.frequency <= 192000 &&
           toneClip.frames > 0 && toneClip.frames <= 192000 * 60;
}

// NAME,static, NAME,grid or NAME,dynamic,FONTFILE (the file's bytes are embedded).
bool ParseFont(const std::string& text, sample_fonts::StoredFont& font)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0)
        return false;
    const std::string name = text.substr(0, comma), kind = text.substr(comma + 1);
    if (kind == "static")
        font = sample_fonts::SampleStaticFont(name);
    else if (kind == "grid")
        font = sample_fonts::SampleGridFont(name);
    else if (kind.rfind("dynamic,", 0) == 0)
    {
        const std::vector<char> bytes = builtin_font::ReadFontFile(kind.substr(8));
        if (bytes.empty())
            return false;
        font = sample_fonts::SampleDynamicFont(name, bytes);
    }
    else
        return false;
    return true;
}

bool WriteBytes(const std::string& path, const std::vector<UInt8>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr && std::fclose(file) != 0) return false;
    if (!written) std::fprintf(stderr, "could not write %s\n", path.c_str());
    return written;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: serialized_file_writer [--version N] [--big-endian] [--no-type-trees] "
                 "[--engine-version TEXT] [--platform N] [--objects N] [--external PATH]... "
                 "[--compiled-subprogram PATH] [--controller-records PATH] [--meshes] [--mesh-layout 5] [--light-version 2|5|6] "
                 "[--material NAME]... "
                 "[--texture NAME,FORMAT,WIDTH,HEIGHT[,stream][,mips]]... "
                 "[--cubemap NAME,FORMAT,SIZE[,stream][,mips]]... "
                 "[--volume NAME,FORMAT,WIDTH,HEIGHT,DEPTH[,mips]]... [--procedural NAME]... "
                 "[--font NAME,static|NAME,grid|NAME,dynamic,FONTFILE]... [--animation-clips] "
                 "[--legacy-animation-scene] [--animator-scene] "
                 "[--audio-clip NAME,ogg|wav,CHANNELS,FREQUENCY,FRAMES[,stream][,ondemand]]... "
                 "[--canvas-scene | --particle-systems] "
                 "[--builtin-resources [--builtin-font FONTFILE]] "
                 "output\n");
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
    const char* controllerRecords = nullptr;
    bool meshes = false;
    bool particleSystems = false;
    bool animationClips = false;
    bool legacyAnimationScene = false;
    bool animatorScene = false;
    bool builtinResources = false;
    bool canvasScene = false;
    std::string builtinFontFile = builtin_font::kDefaultFontFile;
    int meshLayout = 8;
    int lightVersion = 0;
    std::vector<TextureRequest> textures;
    std::vector<std::string> materials;
    std::vector<std::string> procedurals;
    std::vector<sample_fonts::StoredFont> fonts;
    std::vector<sample_audio::ToneClip> clips;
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
        else if (arg == "--builtin-resources")
            builtinResources = true;
        else if (arg == "--canvas-scene")
            canvasScene = true;
        else if (arg == "--builtin-font" && hasValue)
            builtinFontFile = argv[++i];
        else if (arg == "--meshes")
            meshes = true;
        else if (arg == "--particle-systems")
            particleSystems = true;
        else if (arg == "--animation-clips")
            animationClips = true;
        else if (arg == "--legacy-animation-scene")
            legacyAnimationScene = true;
        else if (arg == "--animator-scene")
            animatorScene = true;
        else if (arg == "--mesh-layout" && hasValue)
            meshLayout = std::atoi(argv[++i]);
        else if (arg == "--light-version" && hasValue)
            lightVersion = std::atoi(argv[++i]);
        else if (arg == "--material" && hasValue)
            materials.push_back(argv[++i]);
        else if (arg == "--procedural" && hasValue)
            procedurals.push_back(argv[++i]);
        else if (arg == "--font" && hasValue)
        {
            sample_fonts::StoredFont font;
            if (!ParseFont(argv[++i], font))
                return Usage();
            fonts.push_back(font);
        }
        else if (arg == "--audio-clip" && hasValue)
        {
            sample_audio::ToneClip clip;
            if (!ParseAudioClip(argv[++i], clip))
                return Usage();
            clips.push_back(clip);
        }
        else if (arg == "--external" && hasValue)
            externals.push_back(argv[++i]);
        else if (arg == "--compiled-subprogram" && hasValue)
            compiledSubProgram = argv[++i];
        else if (arg == "--controller-records" && hasValue)
            controllerRecords = argv[++i];
        else if ((arg == "--texture" || arg == "--cubemap" || arg == "--volume") && hasValue)
        {
            const TextureKind kind = arg == "--cubemap" ? kCubeTexture : arg == "--volume" ? kVolumeTexture
                                                                                            : kPlainTexture;
            TextureRequest request;
            if (!ParseTexture(argv[++i], kind, request))
                return Usage();
            textures.push_back(request);
        }
        else if (arg[0] != '-' && output == nullptr)
            output = argv[i];
        else
            return Usage();
    }
    if (output == nullptr || version < kMinimumSerializeVersion || version > kCurrentSerializeVersion ||
        objects < 0 || objects > 10000000 || (meshes && bigEndian) || (meshLayout != 5 && meshLayout != 8) ||
        (!materials.empty() && bigEndian) || (!fonts.empty() && bigEndian) || (canvasScene && bigEndian) ||
        (canvasScene && particleSystems) || (animationClips && bigEndian) ||
        (legacyAnimationScene && (bigEndian || canvasScene || particleSystems)) ||
        (animatorScene && (bigEndian || canvasScene || particleSystems || legacyAnimationScene)) ||
        (lightVersion != 0 && (bigEndian || (lightVersion != 2 && lightVersion != 5 && lightVersion != 6))))
        return Usage();

    if (compiledSubProgram != nullptr && !WriteSampleCompiledSubProgram(compiledSubProgram))
    {
        std::fprintf(stderr, "could not write %s\n", compiledSubProgram);
        return 1;
    }

    if (controllerRecords != nullptr && !WriteSampleControllerRecords(controllerRecords))
    {
        std::fprintf(stderr, "could not write %s\n", controllerRecords);
        return 1;
    }

    CreateFileSystem();
    SerializedFileWriter writer(version, bigEndian);
    writer.SetEngineVersion(engineVersion);
    writer.SetTargetPlatform(platform);
    writer.SetWriteTypeTrees(typeTrees);
    for (const std::string& path : externals)
        writer.AddExternal(path);
    if (builtinResources)
    {
        if (bigEndian) return Usage();
        InitializeThreadAllocators();
        RunInitCallbacks();
        RegisterGeneratedClassList();
        RegisterAllClasses();
        // The default skin is a script object, written through a bound instance of its class.
        InitializeGlobalManagerSlots();
        RegisterTovraEngineAssembly();
        static const char* const runtimeArguments[] = {""};
        const std::string folder = DeleteLastPathComponent(output);
        QorvaxInitializeRuntime(folder.c_str(), folder.c_str(), 1, runtimeArguments);
        auto* scripts = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        scripts->m_AssemblyNames = {"TovraEngine.dll"};
        scripts->AwakeAfterLoad(0);
        CreateIMGUIModule();
        const bool skinWritten = builtin_skin::AddBuiltinSkin(writer);
        if (!skinWritten || !AddBuiltinShaders(writer) || AddBuiltinMeshes(writer) != 4 ||
            !builtin_font::AddBuiltinFont(writer, builtin_font::ReadFontFile(builtinFontFile)) ||
            !writer.WriteToFile(output))
        {
            std::fprintf(stderr, "could not write %s\n", output);
            return 1;
        }
        return 0;
    }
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
    const int meshCount = meshes ? AddSampleMeshes(writer, objects + 1, meshLayout) : 0;
    const int lightCount = lightVersion != 0 ? 1 : 0;
    if (lightVersion != 0)
    {
        sample_lights::StoredLight light;
        light.version = lightVersion;
        sample_lights::AddSampleLight(writer, objects + 1 + meshCount, light);
    }
    const long materialStart = objects + 1 + meshCount + lightCount;
    for (size_t m = 0; m < materials.size(); ++m)
    {
        sample_materials::StoredMaterial material = sample_materials::SampleMaterial(materials[m]);
        sample_materials::AddSampleMaterial(writer, materialStart + long(m), material);
    }
    const long materialCount = long(materials.size());
    if (!textures.empty() && bigEndian)
        return Usage();
    if (!clips.empty() && bigEndian)
        return Usage();
    if (!textures.empty() || animationClips || !clips.empty() || (particleSystems && !bigEndian))
    {
        InitializeThreadAllocators();
        RunInitCallbacks();
        RegisterGeneratedClassList();
        RegisterAllClasses();
    }
    std::vector<UInt8> resource;
    const std::string resourcePath = std::string(output) + ".resS";
    for (size_t t = 0; t < textures.size(); ++t)
    {
        const TextureRequest& request = textures[t];
        const SInt64 pathID = SInt64(objects + 1 + meshCount + lightCount + materialCount + long(t));
        if (request.kind == kVolumeTexture)
        {
            Texture3D volume(kMemBaseObject);
            volume.SetName(request.name.c_str());
            if (!volume.InitTexture(request.width, request.height, request.depth, request.format, request.mips))
                return Usage();
            FillVolume(volume);
            writer.AddObjectFromTransfer(pathID, Texture3D::kClassID, volume, "Texture3D");
            continue;
        }
        Cubemap cube(kMemBaseObject);
        Texture2D plain(kMemBaseObject);
        Texture2D& texture = request.kind == kCubeTexture ? cube : plain;
        texture.SetName(request.name.c_str());
        if (!texture.InitTexture(request.width, request.height, request.format, request.mips ? 1 : 0, 1, -1, nullptr))
            return Usage();
        sample_textures::FillTexture(texture);
        if (request.stream)
            StreamPixels(texture, resource, resourcePath);
        if (request.kind == kCubeTexture)
            writer.AddObjectFromTransfer(pathID, Cubemap::kClassID, cube, "Cubemap");
        else
            writer.AddObjectFromTransfer(pathID, Texture2D::kClassID, plain, "Texture2D");
    }
    const SInt64 proceduralStart = SInt64(objects + 1 + meshCount + lightCount + materialCount + long(textures.size()));
    for (size_t p = 0; p < procedurals.size(); ++p)
        sample_procedural::AddSampleProcedural(writer, proceduralStart + SInt64(p) * 3, procedurals[p]);
    // One layout per class and file: a grid font cannot share its file with current fonts.
    for (size_t f = 1; f < fonts.size(); ++f)
        if (fonts[f].version != fonts[0].version)
            return Usage();
    const SInt64 fontStart = proceduralStart + SInt64(procedurals.size()) * 3;
    for (size_t f = 0; f < fonts.size(); ++f)
        sample_fonts::AddSampleFont(writer, fontStart + SInt64(f), fonts[f]);
    const SInt64 clipStart = fontStart + SInt64(fonts.size());
    if (animationClips)
        sample_clips::AddSampleClips(writer, clipStart);
    // The canvas scene and the particle systems both follow the clips: one of them per file.
    const SInt64 sceneStart = clipStart + (animationClips ? sample_clips::kSampleClipCount : 0);
    if (canvasScene)
        sample_canvas::AddSampleCanvasScene(writer, sceneStart);
    if (animatorScene && !sample_animator::AddSampleAnimatorScene(writer, sceneStart))
    {
        std::fprintf(stderr, "could not write the animator scene\n");
        return 1;
    }
    if (legacyAnimationScene && !sample_legacy_animation::AddSampleLegacyAnimationScene(writer, sceneStart))
    {
        std::fprintf(stderr, "could not write the legacy animation scene\n");
        return 1;
    }
    if (particleSystems)
    {
        // The drawn systems follow the sample systems; the shader and its material (little-endian
        // files only: shader data is written in that order) follow the drawn scene.
        const SInt64 drawnStart = sceneStart + 3 * sample_particles::kSampleSystemCount;
        const SInt64 shaderPath = drawnStart + sample_particles::kDrawnSceneObjectCount;
        const SInt64 materialPath = bigEndian ? 0 : shaderPath + 1;
        if (!sample_particles::AddSampleParticleScene(writer, bigEndian, sceneStart) ||
            !sample_particles::AddSampleDrawnScene(writer, bigEndian, drawnStart, materialPath) ||
            (!bigEndian && !AddParticleBlendShader(writer, shaderPath, materialPath)))
        {
            std::fprintf(stderr, "could not write the particle systems\n");
            return 1;
        }
    }
    // The audio clips follow the scene; their data goes to OUTPUT.resource, named as the player's
    // data folder sees it (beside the file).
    const SInt64 audioClipStart = sceneStart + 1000;
    std::vector<UInt8> clipResource;
    const std::string clipResourcePath = std::string(output) + ".resource";
    const std::string clipResourceName = LastPathComponent(clipResourcePath);
    for (size_t c = 0; c < clips.size(); ++c)
        if (!sample_audio::AddSampleAudioClip(writer, audioClipStart + SInt64(c), clips[c], clipResource, clipResourceName))
        {
            std::fprintf(stderr, "could not encode the clip %s\n", clips[c].name.c_str());
            return 1;
        }
    if (!clipResource.empty() && !WriteBytes(clipResourcePath, clipResource))
        return 1;
    if (!resource.empty())
    {
        FILE* file = std::fopen(resourcePath.c_str(), "wb");
        if (file == nullptr || std::fwrite(resource.data(), 1, resource.size(), file) != resource.size())
        {
            std::fprintf(stderr, "could not write %s\n", resourcePath.c_str());
            if (file != nullptr)
                std::fclose(file);
            return 1;
        }
        std::fclose(file);
    }
    if (!writer.WriteToFile(output))
    {
        std::fprintf(stderr, "could not write %s\n", output);
        return 1;
    }
    return 0;
}
