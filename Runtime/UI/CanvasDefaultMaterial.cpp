#include "Runtime/UI/CanvasDefaultMaterial.h"

#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace UI
{
namespace
{
// Hidden, never saved, kept across scene loads.
const int kDefaultMaterialHideFlags = 61;
} // namespace

Material* GetDefaultCanvasMaterial()
{
    // Held by identifier: a material destroyed by a scene unload or a script is made again.
    static PPtr<Material> s_Material;
    if (Material* material = s_Material.Resolve())
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* material = Material::CreateMaterial(shader, kDefaultMaterialHideFlags);
    material->SetName("Default UI Material");
    s_Material = PPtr<Material>(material);
    return material;
}
} // namespace UI
