#include "tools/sample_bundle_writer/BundleAssets.h"

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/sample_bundle_writer/SampleBundle.h"
#include "tools/sample_bundle_writer/TemporaryObjects.h"
#include "tools/sample_bundle_writer/TextSceneLayout.h"
#include "tools/serialized_file_writer/BuiltinFont.h"
#include "tools/serialized_file_writer/CanvasShaders.h"
#include "tools/serialized_file_writer/DeferredShaders.h"
#include "tools/serialized_file_writer/EffectShaders.h"
#include "tools/serialized_file_writer/FontShader.h"

namespace
{
// The hidden shaders the player looks up by name in the shader name map, under the local
// identifiers the built-in resources file stores them at (HiddenShaders.h, EffectShaders.h,
// CanvasShaders.h).
const struct
{
    const char* name;
    SInt64 localIdentifier;
} kMappedHiddenShaders[] = {
    {"Hidden/Camera-DepthNormalTexture", 62},
    {"Hidden/Internal-PrePassCollectShadows", 64},
    {"Hidden/Internal-CombineDepthNormals", 65},
    {"Hidden/BlitCopy", 66},
    {"Hidden/CubeCopy", 200},
    {"Hidden/CubeBlend", 201},
    {"Hidden/CubeBlur", 202},
    {"Hidden/Internal-Flare", effect_shaders::kFlareShaderIdentifier},
    {"Hidden/Internal-Halo", effect_shaders::kHaloShaderIdentifier},
    {"Hidden/Internal-GUITexture", effect_shaders::kGUITextureShaderIdentifier},
    {"UI/Default", canvas_shaders::kCanvasDefaultShaderIdentifier},
};
} // namespace

Shader* BuiltinShaderReference(TemporaryObjects& objects, ContentFileBuilder& file, SInt64 localIdentifier)
{
    auto* shader = static_cast<Shader*>(objects.Produce(Shader::kClassID));
    if (shader != nullptr) file.AddExternal(*shader, kDefaultResources, localIdentifier);
    return shader;
}

// The settings managers' references into the built-in resources file, as a build makes them: the
// shader name map lists its hidden shaders and the graphics settings name its render-path shaders.
bool ReferBuiltinResources(TemporaryObjects& objects, ContentFileBuilder& file, Object& manager)
{
    if (auto* mapper = dynamic_cast<ScriptMapper*>(&manager))
    {
        for (const auto& hidden : kMappedHiddenShaders)
        {
            Shader* shader = BuiltinShaderReference(objects, file, hidden.localIdentifier);
            if (shader == nullptr) return false;
            mapper->AddShader(shader, hidden.name);
        }
    }
    if (auto* graphics = dynamic_cast<GraphicsSettings*>(&manager))
    {
        const std::pair<BuiltinShaderSettings*, SInt64> paths[] = {
            {&graphics->m_Deferred, deferred_shaders::kDeferredShadingShaderIdentifier},
            {&graphics->m_DeferredReflections, deferred_shaders::kDeferredReflectionsShaderIdentifier},
            {&graphics->m_LegacyDeferred, deferred_shaders::kLegacyLightingShaderIdentifier}};
        for (const auto& [settings, localIdentifier] : paths)
        {
            Shader* shader = BuiltinShaderReference(objects, file, localIdentifier);
            if (shader == nullptr) return false;
            settings->m_Shader.SetInstanceID(shader->GetInstanceID());
        }
    }
    return true;
}

Shader* MakeStoredShader(TemporaryObjects& objects, const ShaderAssetSource& source, std::vector<uint8_t>& bytes)
{
    if (!WriteShaderAssetBytes(source, bytes)) return nullptr;
    auto* shader = static_cast<Shader*>(objects.Produce(Shader::kClassID));
    if (shader == nullptr) return nullptr;
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, data.size());
    transfer.TransferRoot(*shader, "Shader");
    return shader;
}

TextRenderingPrivate::Font* AddSampleFont(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next,
                                          std::string& error)
{
    using namespace text_scene;
    using TextRenderingPrivate::Font;
    const std::vector<char> fontFile = builtin_font::ReadFontFile(kFontFile);
    auto* font = static_cast<Font*>(objects.Produce(Font::kClassID));
    auto* texture = static_cast<Texture2D*>(objects.Produce(Texture2D::kClassID));
    auto* material = static_cast<Material*>(objects.Produce(Material::kClassID));
    Shader* shader = BuiltinShaderReference(objects, file, font_shader::kFontShaderIdentifier);
    if (fontFile.empty() || font == nullptr || texture == nullptr || material == nullptr || shader == nullptr ||
        !texture->InitTexture(1, 1, kTexFormatAlpha8, 0, 1, -1, nullptr))
    {
        error = "could not make the sample font";
        return nullptr;
    }
    texture->SetName("Sample Font Texture");
    // Glyphs are drawn texel for texel: anisotropic filtering, which quality levels may force,
    // would only blur them.
    texture->GetSettings().m_Aniso = 0;
    material->SetName("Sample Font Material");
    material->SetShader(shader);
    material->GetSavedProperties().m_TexEnvs[ShaderPropertyID::GetID("_MainTex").index].m_Texture =
        PPtr<Texture>(texture);
    font->SetName("Sample Font");
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(kFontSize);
    font->SetPixelScale(kFontPixelScale);
    font->SetFontData(fontFile.data(), fontFile.size());
    font->SetFontNames(FontNames{"DejaVu Sans"});
    font->SetTexture(PPtr<Texture>(texture));
    font->SetMaterial(PPtr<Material>(material));
    for (Object* asset : std::initializer_list<Object*>{texture, material, font})
        file.Add(*asset, next++);
    return font;
}
