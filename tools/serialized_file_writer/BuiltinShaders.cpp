#include "tools/serialized_file_writer/BuiltinShaders.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tools/serialized_file_writer/CanvasShaders.h"
#include "tools/serialized_file_writer/DeferredShaders.h"
#include "tools/serialized_file_writer/EffectShaders.h"
#include "tools/serialized_file_writer/GUIShaders.h"
#include "tools/serialized_file_writer/HiddenShaders.h"
#include "tools/serialized_file_writer/InternalShaders.h"
#include "tools/serialized_file_writer/LocalFileReferences.h"
#include "tools/serialized_file_writer/ParticleShader.h"
#include "tools/serialized_file_writer/SampleMaterials.h"
#include "tools/serialized_file_writer/SpriteShader.h"

namespace
{
const SInt64 kSpritesDefaultShaderIdentifier = 10753;
const SInt64 kSpritesDefaultMaterialIdentifier = 10754;

// A material of this file named name, drawing with the shader at shaderPathID with an empty
// "_MainTex" (and a white "_Color" when asked), as the engine stores a new one.
void AddShaderMaterial(SerializedFileWriter& writer, const char* name, SInt64 shaderPathID, SInt64 materialPathID,
                       bool withColor)
{
    sample_materials::StoredMaterial material;
    material.name = name;
    material.keywords.clear();
    material.lightmapFlags = 4;
    material.customRenderQueue = -1;
    const SInt32 kShaderInstance = 1;
    material.shader.SetInstanceID(kShaderInstance);
    sample_materials::AddSavedTexEnv(material, "_MainTex", Vector2f(1, 1), Vector2f(0, 0));
    if (withColor) sample_materials::AddSavedColor(material, "_Color", ColorRGBAf(1, 1, 1, 1));
    LocalFileReferences references({{kShaderInstance, shaderPathID}});
    sample_materials::AddSampleMaterial(writer, materialPathID, material, kTransferFileReferences);
}
} // namespace

bool AddBuiltinShaders(SerializedFileWriter& writer)
{
    InitShaderKeywords();
    const ShaderAssetSource error = internal_shaders::ErrorShader();
    const ShaderAssetSource clear = internal_shaders::ClearShader();
    ShaderAssetSource collect = hidden_shaders::CollectShadowsShader();
    ShaderAssetSource sprite;
    sprite.name = "Sprites-Default.shader";
    sprite.text = kSpritesDefaultShaderText;
    sprite.entries = {internal_shaders::GlslEntry(kSpritesDefaultProgram, {{kShaderChannelColor, kVertexCompColor}, {kShaderChannelTexCoord0, kVertexCompTexCoord0}}), internal_shaders::GlslFragmentStub()};
    for (std::vector<uint8_t>& entry : SpritesDefaultMetalEntries()) sprite.entries.push_back(std::move(entry));
    bool written =
        AddShaderAsset(writer, 17, error) && AddShaderAsset(writer, 68, clear) && AddShaderAsset(writer, 64, collect) &&
        AddShaderAsset(writer, kSpritesDefaultShaderIdentifier, sprite) &&
        AddShaderAsset(writer, effect_shaders::kFlareShaderIdentifier, effect_shaders::FlareShader()) &&
        AddShaderAsset(writer, effect_shaders::kHaloShaderIdentifier, effect_shaders::HaloShader()) &&
        AddShaderAsset(writer, effect_shaders::kGUITextureShaderIdentifier, effect_shaders::GUITextureShader()) &&
        AddShaderAsset(writer, canvas_shaders::kCanvasDefaultShaderIdentifier, canvas_shaders::CanvasDefaultShader()) &&
        AddShaderAsset(writer, gui_shaders::kGUIClipShaderIdentifier, gui_shaders::GUIClipShader()) &&
        AddShaderAsset(writer, gui_shaders::kGUIClipTextShaderIdentifier, gui_shaders::GUIClipTextShader()) &&
        AddShaderAsset(writer, gui_shaders::kGUIBlitShaderIdentifier, gui_shaders::GUIBlitShader());
    std::vector<hidden_shaders::StoredHiddenShader> stored = hidden_shaders::AllHiddenShaders();
    for (hidden_shaders::StoredHiddenShader& deferred : deferred_shaders::AllStoredDeferredShaders())
        stored.push_back(std::move(deferred));
    for (hidden_shaders::StoredHiddenShader& hidden : stored)
    {
        hidden.source.name = hidden.fileName;
        written = written && AddShaderAsset(writer, hidden.localIdentifier, hidden.source);
    }
    // "Sprites-Default.mat": each sprite renderer supplies its sprite's texture.
    if (written)
        AddShaderMaterial(writer, "Sprites-Default", kSpritesDefaultShaderIdentifier, kSpritesDefaultMaterialIdentifier,
                          true);
    CleanupShaderKeywords();
    return written;
}

bool AddParticleBlendShader(SerializedFileWriter& writer, SInt64 shaderPathID, SInt64 materialPathID)
{
    InitShaderKeywords();
    ShaderAssetSource shader;
    shader.name = "ParticleBlend.shader";
    shader.text = kParticleBlendShaderText;
    shader.entries = {internal_shaders::GlslEntry(kParticleBlendProgram, {{kShaderChannelColor, kVertexCompColor},
                                                    {kShaderChannelTexCoord0, kVertexCompTexCoord0}}),
                      internal_shaders::GlslFragmentStub()};
    const bool written = AddShaderAsset(writer, shaderPathID, shader);
    CleanupShaderKeywords();
    if (!written) return false;
    AddShaderMaterial(writer, "ParticleBlend", shaderPathID, materialPathID, false);
    return true;
}
