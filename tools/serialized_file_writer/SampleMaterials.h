#pragma once
// A material in its stored layout (class version 6, saved maps version 2), written from a layout
// of its own so that the engine's reader is checked against an independent writer.
#include <cstdint>
#include <string>
#include <utility>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/SerializedMap.h"

namespace sample_materials
{
struct ShaderReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Shader>"; }
};
struct TextureReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Texture>"; }
};

struct StoredTexEnv
{
    TextureReference texture;
    Vector2f scale = Vector2f(1, 1), offset = Vector2f(0, 0);
    static const char* GetTypeString() { return "TovraTexEnv"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale");
        transfer.Transfer(offset, "m_Offset");
    }
};

struct StoredSavedProperties
{
    SerializedMap<FastPropertyName, StoredTexEnv> texEnvs;
    SerializedMap<FastPropertyName, float> floats;
    SerializedMap<FastPropertyName, ColorRGBAf> colors;
    static const char* GetTypeString() { return "TovraPropertySheet"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
};

struct StoredMaterial
{
    std::string name = "Sample Material";
    ShaderReference shader;
    std::string keywords = "SAMPLE_ON _EMISSION";
    uint32_t lightmapFlags = 1;
    int32_t customRenderQueue = 2450;
    SerializedMap<std::string, std::string> tags;
    StoredSavedProperties saved;

    static const char* GetTypeString() { return "Material"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(6);
        transfer.TransferString(name, "m_Name", 1);
        transfer.Align();
        transfer.Transfer(shader, "m_Shader");
        transfer.TransferString(keywords, "m_ShaderKeywords");
        transfer.Align();
        transfer.Transfer(lightmapFlags, "m_LightmapFlags");
        transfer.Transfer(customRenderQueue, "m_CustomRenderQueue");
        transfer.Transfer(tags, "stringTagMap");
        transfer.Transfer(saved, "m_SavedProperties");
    }
};

inline void AddSavedColor(StoredMaterial& material, const char* name, const ColorRGBAf& color)
{
    material.saved.colors.emplace_back();
    ShaderPropertyID::Init(material.saved.colors.back().first.id, name);
    material.saved.colors.back().second = color;
}
inline void AddSavedFloat(StoredMaterial& material, const char* name, float value)
{
    material.saved.floats.emplace_back();
    ShaderPropertyID::Init(material.saved.floats.back().first.id, name);
    material.saved.floats.back().second = value;
}
inline void AddSavedTexEnv(StoredMaterial& material, const char* name, const Vector2f& scale, const Vector2f& offset)
{
    material.saved.texEnvs.emplace_back();
    ShaderPropertyID::Init(material.saved.texEnvs.back().first.id, name);
    material.saved.texEnvs.back().second.scale = scale;
    material.saved.texEnvs.back().second.offset = offset;
}

// The sample's values: a colour, two floats, a texture environment with tiling and a tag.
inline StoredMaterial SampleMaterial(const std::string& name)
{
    StoredMaterial material;
    material.name = name;
    AddSavedColor(material, "_Color", ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    AddSavedFloat(material, "_Glossiness", 0.625f);
    AddSavedFloat(material, "_Cutoff", 0.5f);
    AddSavedTexEnv(material, "_MainTex", Vector2f(2, 3), Vector2f(0.25f, 0.5f));
    material.tags.emplace_back();
    material.tags.back().first = "RenderType";
    material.tags.back().second = "TransparentCutout";
    return material;
}


inline void AddSampleMaterial(SerializedFileWriter& writer, SInt64 pathID, StoredMaterial& material,
                              UInt32 transferFlags = 0)
{
    writer.AddObjectFromTransfer(pathID, kMaterialClassID, material, "Material", transferFlags);
}
} // namespace sample_materials
