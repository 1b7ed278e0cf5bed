#pragma once
// Shaders, textures and materials as scripts see them: thin classes over the engine's objects,
// each member one internal call.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Shader : public Object
{
public:
    static Shader* Find(qorvax::String* name);
    bool get_isSupported();

    QORVAX_CLASS(Shader, Object, "TovraEngine.dll", "TovraEngine", "Shader")
    {
        c.Sealed();
        c.Method("Find", &Shader::Find);
        c.Property("isSupported", &Shader::get_isSupported);
    }
};

class Texture : public Object
{
public:
    QORVAX_CLASS(Texture, Object, "TovraEngine.dll", "TovraEngine", "Texture") {}
};

class RenderTexture : public Texture
{
public:
    QORVAX_CLASS(RenderTexture, Texture, "TovraEngine.dll", "TovraEngine", "RenderTexture") {}
};

class Material : public Object
{
public:
    void ctorWithShader(Shader* shader);
    void ctorWithMaterial(Material* source);

    Shader* get_shader();
    void set_shader(Shader* shader);
    void set_renderQueue(int32_t queue);
    Color get_color() { return GetColor(qorvax::StringNew("_Color")); }
    void set_color(Color color) { SetColor(qorvax::StringNew("_Color"), color); }
    Texture* get_mainTexture() { return GetTexture(qorvax::StringNew("_MainTex")); }
    void set_mainTexture(Texture* texture) { SetTexture(qorvax::StringNew("_MainTex"), texture); }

    void SetFloat(qorvax::String* propertyName, float value);
    void SetColor(qorvax::String* propertyName, Color color);
    Color GetColor(qorvax::String* propertyName);
    void SetTexture(qorvax::String* propertyName, Texture* texture);
    Texture* GetTexture(qorvax::String* propertyName);
    bool HasProperty(qorvax::String* propertyName);
    void EnableKeyword(qorvax::String* keyword);
    void DisableKeyword(qorvax::String* keyword);
    bool IsKeywordEnabled(qorvax::String* keyword);

    QORVAX_CLASS(Material, Object, "TovraEngine.dll", "TovraEngine", "Material")
    {
        c.Constructor(&Material::ctorWithShader);
        c.Constructor(&Material::ctorWithMaterial);
        c.Property("shader", &Material::get_shader, &Material::set_shader);
        c.Property("renderQueue", nullptr, &Material::set_renderQueue);
        c.Property("color", &Material::get_color, &Material::set_color);
        c.Property("mainTexture", &Material::get_mainTexture, &Material::set_mainTexture);
        c.Method("SetFloat", &Material::SetFloat);
        c.Method("SetColor", &Material::SetColor);
        c.Method("GetColor", &Material::GetColor);
        c.Method("SetTexture", &Material::SetTexture);
        c.Method("GetTexture", &Material::GetTexture);
        c.Method("HasProperty", &Material::HasProperty);
        c.Method("EnableKeyword", &Material::EnableKeyword);
        c.Method("DisableKeyword", &Material::DisableKeyword);
        c.Method("IsKeywordEnabled", &Material::IsKeywordEnabled);
    }
};
} // namespace TovraEngine
