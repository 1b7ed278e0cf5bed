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

int32_t Material::get_renderQueue()
{
    static qorvax::InternalCall<int32_t(Material*)> s_Call("TovraEngine.Material::get_renderQueue()");
    return s_Call(this);
}

void Material::set_renderQueue(int32_t queue)
{
    static qorvax::InternalCall<void(Material*, int32_t)> s_Call("TovraEngine.Material::set_renderQueue(System.Int32)");
    s_Call(this, queue);
}

int32_t Shader::PropertyToID(qorvax::String* name)
{
    static qorvax::InternalCall<int32_t(qorvax::String*)> s_Call("TovraEngine.Shader::PropertyToID(System.String)");
    return s_Call(name);
}

Color Material::get_color()
{
    return GetColor(Shader::PropertyToID(qorvax::StringNew(kMainColorName)));
}

void Material::set_color(Color color)
{
    SetColor(qorvax::StringNew(kMainColorName), color);
}

Texture* Material::get_mainTexture()
{
    return GetTexture(Shader::PropertyToID(qorvax::StringNew(kMainTextureName)));
}

void Material::set_mainTexture(Texture* texture)
{
    SetTexture(Shader::PropertyToID(qorvax::StringNew(kMainTextureName)), texture);
}

void Material::SetFloat(int32_t nameID, float value)
{
    static qorvax::InternalCall<void(Material*, int32_t, float)> s_Call(
        "TovraEngine.Material::SetFloat(System.Int32,System.Single)");
    s_Call(this, nameID, value);
}

void Material::SetColor(int32_t nameID, Color color)
{
    static qorvax::InternalCall<void(Material*, int32_t, Color*)> s_Call(
        "TovraEngine.Material::INTERNAL_CALL_SetColor(TovraEngine.Material,System.Int32,TovraEngine.Color&)");
    s_Call(this, nameID, &color);
}

Color Material::GetColor(int32_t nameID)
{
    static qorvax::InternalCall<void(Material*, int32_t, Color*)> s_Call(
        "TovraEngine.Material::INTERNAL_CALL_GetColor(TovraEngine.Material,System.Int32,TovraEngine.Color&)");
    Color color{};
    s_Call(this, nameID, &color);
    return color;
}

void Material::SetVector(qorvax::String* propertyName, Vector4 vector)
{
    SetColor(propertyName, Color{vector.x, vector.y, vector.z, vector.w});
}

void Material::SetTexture(int32_t nameID, Texture* texture)
{
    static qorvax::InternalCall<void(Material*, int32_t, Texture*)> s_Call(
        "TovraEngine.Material::SetTexture(System.Int32,TovraEngine.Texture)");
    s_Call(this, nameID, texture);
}

Texture* Material::GetTexture(int32_t nameID)
{
    static qorvax::InternalCall<Texture*(Material*, int32_t)> s_Call(
        "TovraEngine.Material::GetTexture(System.Int32)");
    return s_Call(this, nameID);
}

bool Material::HasProperty(int32_t nameID)
{
    static qorvax::InternalCall<bool(Material*, int32_t)> s_Call("TovraEngine.Material::HasProperty(System.Int32)");
    return s_Call(this, nameID);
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

QORVAX_DESCRIBE_CLASS(TovraEngine::Shader);
QORVAX_DESCRIBE_CLASS(TovraEngine::Material);
