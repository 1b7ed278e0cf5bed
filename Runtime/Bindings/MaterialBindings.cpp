// Internal calls of TovraEngine.Material and TovraEngine.Shader. Properties are named by their
// identifiers; the managed name forms convert through Shader.PropertyToID.
#include "Runtime/Bindings/ShaderPropertyNameToID.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

namespace
{
ShaderPropertyID PropertyFromScripting(int identifier)
{
    ShaderPropertyID property;
    property.index = identifier;
    return property;
}
} // namespace

// internal call: TovraEngine.Shader::get_isSupported
bool Shader_Get_Custom_PropIsSupported(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Shader>(self)->IsSupported();
}

// internal call: TovraEngine.Shader::Find
ScriptingObjectPtr Shader_CUSTOM_Find(ScriptingStringArg name)
{
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr) return nullptr;
    return GetOrCreateScriptingWrapper(mapper->FindShader(name.ToUTF8()));
}

// internal call: TovraEngine.Shader::PropertyToID
int Shader_CUSTOM_PropertyToID(ScriptingStringArg name)
{
    return ShaderPropertyNameToID(name);
}

// internal call: TovraEngine.Material::get_shader
ScriptingObjectPtr Material_Get_Custom_PropShader(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(ScriptingObjectToNativeOrRaise<Material>(self)->GetShader());
}

// internal call: TovraEngine.Material::set_shader
void Material_Set_Custom_PropShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    ScriptingObjectToNativeOrRaise<Material>(self)->SetShader(ScriptingObjectToNativeOrNull<Shader>(shader));
}

// internal call: TovraEngine.Material::get_renderQueue
int Material_Get_Custom_PropRenderQueue(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Material>(self)->GetActualRenderQueue();
}

// internal call: TovraEngine.Material::set_renderQueue
void Material_Set_Custom_PropRenderQueue(ScriptingObjectPtr self, int queue)
{
    ScriptingObjectToNativeOrRaise<Material>(self)->SetCustomRenderQueue(queue);
}

// internal call: TovraEngine.Material::SetFloat
void Material_CUSTOM_SetFloat(ScriptingObjectPtr self, int name, float value)
{
    ScriptingObjectToNativeOrRaise<Material>(self)->SetFloat(PropertyFromScripting(name), value);
}

// internal call: TovraEngine.Material::INTERNAL_CALL_SetColor
void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int name, const ColorRGBAf* color)
{
    Material* material = ScriptingObjectToNativeOrRaise<Material>(self);
    material->SetColor(PropertyFromScripting(name), *color);
}

// internal call: TovraEngine.Material::INTERNAL_CALL_GetColor
void Material_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObjectPtr self, int name, ColorRGBAf* color)
{
    *color = ScriptingObjectToNativeOrRaise<Material>(self)->GetColor(PropertyFromScripting(name));
}

// internal call: TovraEngine.Material::SetTexture
void Material_CUSTOM_SetTexture(ScriptingObjectPtr self, int name, ScriptingObjectPtr texture)
{
    Material* material = ScriptingObjectToNativeOrRaise<Material>(self);
    material->SetTexture(PropertyFromScripting(name), ScriptingObjectToNativeOrNull<Texture>(texture));
}

// internal call: TovraEngine.Material::GetTexture
ScriptingObjectPtr Material_CUSTOM_GetTexture(ScriptingObjectPtr self, int name)
{
    Material* material = ScriptingObjectToNativeOrRaise<Material>(self);
    return GetOrCreateScriptingWrapper(material->GetTexture(PropertyFromScripting(name)));
}

// internal call: TovraEngine.Material::HasProperty
bool Material_CUSTOM_HasProperty(ScriptingObjectPtr self, int name)
{
    return ScriptingObjectToNativeOrRaise<Material>(self)->HasProperty(PropertyFromScripting(name));
}

// internal call: TovraEngine.Material::EnableKeyword
void Material_CUSTOM_EnableKeyword(ScriptingObjectPtr self, ScriptingStringArg keyword)
{
    ScriptingObjectToNativeOrRaise<Material>(self)->EnableKeyword(keyword.ToUTF8());
}

// internal call: TovraEngine.Material::DisableKeyword
void Material_CUSTOM_DisableKeyword(ScriptingObjectPtr self, ScriptingStringArg keyword)
{
    ScriptingObjectToNativeOrRaise<Material>(self)->DisableKeyword(keyword.ToUTF8());
}

// internal call: TovraEngine.Material::IsKeywordEnabled
bool Material_CUSTOM_IsKeywordEnabled(ScriptingObjectPtr self, ScriptingStringArg keyword)
{
    return ScriptingObjectToNativeOrRaise<Material>(self)->IsKeywordEnabled(keyword.ToUTF8());
}

// internal call: TovraEngine.Material::Internal_CreateWithShader
void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    Material* material = Material::CreateMaterial(ScriptingObjectToNativeOrRaise<Shader>(shader), 0);
    BindScriptingWrapper(self, material);
}

// internal call: TovraEngine.Material::Internal_CreateWithMaterial
void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    const Material* original = ScriptingObjectToNativeOrRaise<Material>(source);
    BindScriptingWrapper(self, Material::CreateMaterialCopy(*original, 0));
}
