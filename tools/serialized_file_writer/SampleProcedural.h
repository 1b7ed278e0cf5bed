#pragma once
// A sample procedural package with one material and its one output texture, in their stored
// layouts with references inside the file. The package's graph "NAME" has input 10 "tint"
// (float3, default 0.2, 0.4, 0.6) and 11 "$time" (float1); its output 100 is 4x2, one level,
// R = tint.x, G = 0.25 + 0.5 * $time, B = 0, A = 1. The material is readable with loading
// behaviour 1 and the texture RAW, so a loaded and generated texture keeps its pixels.
#include <string>
#include <vector>

#include "Kits/ProcKit/ProcKitGraph.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/ProceduralTypes.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Support/GLTextureSettings.h"
#include "tools/serialized_file_writer/SampleMaterials.h"

namespace sample_procedural
{
enum
{
    kPackageClassID = 184,
    kMaterialClassID = 185,
    kTextureClassID = 186,
};

// A reference to an object of this file, in its stored form.
template <const char* const* TypeName> struct LocalReference
{
    SInt32 fileID = 0;
    SInt64 pathID = 0;
    static const char* GetTypeString() { return *TypeName; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};
inline const char* const kPackageReferenceName = "PPtr<ProcKitArchive>";
inline const char* const kMaterialReferenceName = "PPtr<ProceduralMaterial>";
inline const char* const kTextureReferenceName = "PPtr<ProceduralTexture>";

inline std::vector<uint8_t> SampleAssembly(const std::string& prototype)
{
    prockit::Graph graph;
    graph.prototype = prototype;
    prockit::GraphInput tint;
    tint.uid = 10;
    tint.type = prockit::kInputFloat3;
    tint.identifier = "tint";
    tint.defaults[0] = 0.2f;
    tint.defaults[1] = 0.4f;
    tint.defaults[2] = 0.6f;
    prockit::GraphInput time;
    time.uid = 11;
    time.type = prockit::kInputFloat1;
    time.identifier = "$time";
    graph.inputs = {tint, time};
    prockit::GraphOutput output;
    output.uid = 100;
    output.width = 4;
    output.height = 2;
    output.mipCount = 1;
    output.rules[0].source = prockit::kRuleInput;
    output.rules[0].inputUID = 10;
    output.rules[1].source = prockit::kRuleInput;
    output.rules[1].inputUID = 11;
    output.rules[1].scale = 0.5f;
    output.rules[1].bias = 0.25f;
    output.rules[2].scale = 0.0f;
    output.rules[3].scale = 0.0f;
    output.rules[3].bias = 1.0f;
    graph.outputs = {output};
    return prockit::WriteAssembly({graph});
}

struct StoredPackage
{
    std::string name;
    std::vector<UInt8> assembly;
    static const char* GetTypeString() { return "ProcKitArchive"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.TransferString(name, "m_Name", 1);
        transfer.Align();
        transfer.Transfer(assembly, "m_PackageData");
        transfer.Align();
    }
};

struct StoredTexture
{
    std::string name;
    LocalReference<&kMaterialReferenceName> material;
    UInt64 uid = UInt64(100) << 32;
    int type = 1;
    int alphaSource = 0;
    UInt64 alphaSourceUID = 0;
    bool grayscale = false;
    bool inverted = false;
    int mipmaps = 1;
    int format = 1; // RAW
    GLTextureSettings settings;
    std::vector<UInt8> baked;
    TextureParameters bakedParameters;
    int lightmapFormat = 0;
    int colorSpace = 0;
    static const char* GetTypeString() { return "ProceduralTexture"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.TransferString(name, "m_Name", 1);
        transfer.Align();
        transfer.Transfer(material, "m_ProcKitMaterial");
        transfer.Transfer(uid, "m_ProcKitTextureUID");
        transfer.Transfer(type, "Type");
        transfer.Transfer(alphaSource, "AlphaSource");
        transfer.Transfer(alphaSourceUID, "m_AlphaSourceUID");
        transfer.Transfer(grayscale, "AlphaSourceIsGrayscale");
        transfer.Transfer(inverted, "m_AlphaSourceIsInverted");
        transfer.Align();
        transfer.Transfer(mipmaps, "m_Mipmaps");
        transfer.Transfer(format, "Format");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(baked, "m_BakedData");
        transfer.Align();
        transfer.Transfer(bakedParameters, "m_BakedParameters");
        transfer.Transfer(lightmapFormat, "m_LightmapFormat");
        transfer.Transfer(colorSpace, "m_ColorSpace");
    }
};

struct StoredProceduralMaterial
{
    sample_materials::StoredMaterial base;
    int width = 4, height = 2;
    bool generateMipmaps = false;
    std::vector<LocalReference<&kTextureReferenceName>> textures;
    UInt32 flags = kProcReadable;
    int loadingBehavior = 1;
    LocalReference<&kPackageReferenceName> package;
    std::vector<ProcKitInput> inputs;
    std::string prototype;
    int animationUpdateRate = 42;
    Hash128 hash;
    static const char* GetTypeString() { return "ProceduralMaterial"; }
    template <class T> void Transfer(T& transfer)
    {
        base.Transfer(transfer);
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(generateMipmaps, "m_GenerateMipmaps");
        transfer.Align();
        transfer.Transfer(textures, "m_Textures");
        transfer.Transfer(flags, "m_Flags");
        transfer.Transfer(loadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(package, "m_ProcKitPackage");
        transfer.Transfer(inputs, "m_Inputs");
        transfer.TransferString(prototype, "m_PrototypeName");
        transfer.Align();
        transfer.Transfer(animationUpdateRate, "m_AnimationUpdateRate");
        transfer.Transfer(hash, "m_Hash");
    }
};

// Adds the package, the material and its texture at pathID, pathID + 1 and pathID + 2.
inline void AddSampleProcedural(SerializedFileWriter& writer, SInt64 pathID, const std::string& name)
{
    StoredPackage package;
    package.name = name;
    package.assembly = SampleAssembly(name);
    writer.AddObjectFromTransfer(pathID, kPackageClassID, package, "ProcKitArchive");

    StoredProceduralMaterial material;
    material.base.name = name;
    material.prototype = name;
    material.package.pathID = pathID;
    material.textures.resize(1);
    material.textures[0].pathID = pathID + 2;
    ProcKitInput tint;
    tint.name = "tint";
    tint.internalType = 2;
    tint.internalIdentifier = 10;
    tint.value.scalar[0] = 0.2f;
    tint.alteredTexturesUID = {100};
    ProcKitInput time;
    time.name = "$time";
    time.internalType = 0;
    time.internalIndex = 1;
    time.internalIdentifier = 11;
    time.alteredTexturesUID = {100};
    material.inputs = {tint, time};
    material.hash = Hash128(0x7072, pathID);
    writer.AddObjectFromTransfer(pathID + 1, kMaterialClassID, material, "ProceduralMaterial");

    StoredTexture texture;
    texture.name = name + "_output";
    texture.material.pathID = pathID + 1;
    writer.AddObjectFromTransfer(pathID + 2, kTextureClassID, texture, "ProceduralTexture");
}
} // namespace sample_procedural
