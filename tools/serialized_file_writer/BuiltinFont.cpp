#include "tools/serialized_file_writer/BuiltinFont.h"

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/FontShader.h"
#include "tools/serialized_file_writer/LocalFileReferences.h"
#include "tools/serialized_file_writer/SampleFonts.h"
#include "tools/serialized_file_writer/SampleMaterials.h"

namespace builtin_font
{
namespace
{
// Stand-in instance identifiers of the objects the font and its material refer to.
const SInt32 kShaderInstance = 1, kMaterialInstance = 2, kTextureInstance = 3;
} // namespace

bool AddBuiltinFont(SerializedFileWriter& writer, const std::vector<char>& fontFile)
{
    if (fontFile.empty() || !AddShaderAsset(writer, font_shader::kFontShaderIdentifier, font_shader::FontShader()))
        return false;
    LocalFileReferences references({{kShaderInstance, font_shader::kFontShaderIdentifier},
                                    {kMaterialInstance, kFontMaterialIdentifier},
                                    {kTextureInstance, kFontTextureIdentifier}});

    sample_fonts::StoredFont font = sample_fonts::SampleDynamicFont("Arial", fontFile);
    font.fontSize = float(kFontSize);
    font.material.SetInstanceID(kMaterialInstance);
    font.texture.SetInstanceID(kTextureInstance);
    writer.AddObjectFromTransfer(kFontIdentifier, kFontClassID, font, "Font", kTransferFileReferences);

    sample_materials::StoredMaterial material;
    material.name = "Font Material";
    material.keywords.clear();
    material.lightmapFlags = 4;
    material.customRenderQueue = -1;
    material.shader.SetInstanceID(kShaderInstance);
    sample_materials::AddSavedTexEnv(material, "_MainTex", Vector2f(1, 1), Vector2f(0, 0));
    material.saved.texEnvs.back().second.texture.SetInstanceID(kTextureInstance);
    sample_materials::AddSampleMaterial(writer, kFontMaterialIdentifier, material, kTransferFileReferences);

    Texture2D texture(kMemBaseObject);
    texture.SetName("Font Texture");
    // Glyphs are drawn texel for texel: anisotropic filtering, which quality levels may force,
    // would only blur them.
    texture.GetSettings().m_Aniso = 0;
    if (!texture.InitTexture(1, 1, kTexFormatAlpha8, 0, 1, -1, nullptr))
        return false;
    writer.AddObjectFromTransfer(kFontTextureIdentifier, Texture2D::kClassID, texture, "Texture2D");
    return true;
}
} // namespace builtin_font
