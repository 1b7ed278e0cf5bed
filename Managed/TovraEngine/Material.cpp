#include "Managed/TovraEngine/Material.h"

namespace TovraEngine
{
Shader* Shader::Find(qorvax::String* name)
{
    static qorvax::InternalCall<Shader*(qorvax::String*)> s_Call("TovraEngine.Shader::Find(System.String)");
    return s_Call(name);
}

bool Shader::get_isSupported()
{
    static qorvax::InternalCall<bool(Shader*)> s_Call("TovraEngine.Shader::get_isSupported()");
    return s_Call(this);
}

void Material::ctorWithShader(Shader* shader)
{
    static qorvax::InternalCall<void(Material*, Shader*)> s_Call(
        "TovraEngine.Material::Internal_CreateWithShader(TovraEngine.Material,TovraEngine.Shader)");
    s_Call(this, shader);
}

void Material::ctorWithMaterial(Material* source)
{
    static qorvax::InternalCall<void(Material*, Material*)> s_Call(
        "TovraEngine.Material::Internal_CreateWithMaterial(TovraEngine.Material,TovraEngine.Material)");
    s_Call(this, source);
}

Shader* Material::get_shader()
{
    static qorvax::InternalCall<Shader*(Material*)> s_Call("TovraEngine.Material::get_shader()");
    return s_Call(this);
}

void Material::set_shader(Shader* shader)
{
    static qorvax::InternalCall<void(Material*, Shader*)> s_Call(
        "TovraEngine.Material::set_shader(TovraEngine.Shader)");
    s_Call(this, shader);
}

void Material::set_renderQueue(int32_t queue)
{
    static qorvax::InternalCall<void(Material*, int32_t)> s_Call("TovraEngine.Material::set_renderQueue(System.Int32)");
    s_Call(this, queue);
}

void Material::SetFloat(qorvax::String* propertyName, float value)
{
    static qorvax::InternalCall<void(Material*, qorvax::String*, float)> s_Call(
        "TovraEngine.Material::SetFloat(System.String,System.Single)");
    s_Call(this, propertyName, value);
}

void Material::SetColor(qorvax::String* propertyName, Color color)
{
    static qorvax::InternalCall<void(Material*, qorvax::String*, Color*)> s_Call(
        "TovraEngine.Material::INTERNAL_CALL_SetColor(TovraEngine.Material,System.String,TovraEngine.Color&)");
    s_Call(this, propertyName, &color);
}

Color Material::GetColor(qorvax::String* propertyName)
{
    static qorvax::InternalCall<void(Material*, qorvax::String*, Color*)> s_Call(
        "TovraEngine.Material::INTERNAL_CALL_GetColor(TovraEngine.Material,System.String,TovraEngine.Color&)");
    Color color{};
    s_Call(this, propertyName, &color);
    return color;
}

void Material::SetTexture(qorvax::String* propertyName, Texture* texture)
{
    static qorvax::InternalCall<void(Material*, qorvax::String*, Texture*)> s_Call(
        "TovraEngine.Material::SetTexture(System.String,TovraEngine.Texture)");
    s_Call(this, propertyName, texture);
}

Texture* Material::GetTexture(qorvax::String* propertyName)
{
    static qorvax::InternalCall<Texture*(Material*, qorvax::String*)> s_Call(
        "TovraEngine.Material::GetTexture(System.String)");
    return s_Call(this, propertyName);
}

bool Material::HasProperty(qorvax::String* propertyName)
{
    static qorvax::InternalCall<bool(Material*, qorvax::String*)> s_Call(
        "TovraEngine.Material::HasProperty(System.String)");
    return s_Call(this, propertyName);
}

void Material::EnableKeyword(qorvax::String* keyword)
{
    static qorvax::InternalCall<void(Material*, qorvax::String*)> s_Call(
        "TovraEngine.Material::EnableKeyword(System.String)");
    s_Call(this, keyword);
}

void Material::DisableKeyword(qorvax::String* keyword)
{
    static qorvax::InternalCall<void(Material*, qorvax::String*)> s_Call(
        "TovraEngine.Material::DisableKeyword(System.String)");
    s_Call(this, keyword);
}

bool Material::IsKeywordEnabled(qorvax::String* keyword)
{
    static qorvax::InternalCall<bool(Material*, qorvax::String*)> s_Call(
        "TovraEngine.Material::IsKeywordEnabled(System.String)");
    return s_Call(this, keyword);
}
} // namespace TovraEngine
