#pragma once
// Shaders and materials as scripts see them. Properties are named by shader property identifiers;
// every form taking a property name converts it with Shader.PropertyToID and calls the identifier
// form.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Shader : public Object
{
public:
    static Shader* Find(qorvax::String* name);
    bool get_isSupported();
    // -1 for a null name; a name not seen before is registered.
    static int32_t PropertyToID(qorvax::String* name);

    QORVAX_CLASS(Shader, Object, "TovraEngine.dll", "TovraEngine", "Shader")
    {
        c.Sealed();
        c.Method("Find", &Shader::Find);
        c.Property("isSupported", &Shader::get_isSupported);
        c.Method("PropertyToID", &Shader::PropertyToID);
    }
};

class Material : public Object
{
public:
    // The property names behind color and mainTexture.
    static constexpr const char* kMainColorName = "_Color";
    static constexpr const char* kMainTextureName = "_MainTex";

    void ctorWithShader(Shader* shader);
    void ctorWithMaterial(Material* source);

    Shader* get_shader();
    void set_shader(Shader* shader);
    // The material's own queue, else its shader's.
    int32_t get_renderQueue();
    void set_renderQueue(int32_t queue);
    Color get_color();
    void set_color(Color color);
    Texture* get_mainTexture();
    void set_mainTexture(Texture* texture);

    void SetColor(int32_t nameID, Color color);
    void SetColor(qorvax::String* propertyName, Color color) { SetColor(Shader::PropertyToID(propertyName), color); }
    Color GetColor(int32_t nameID);
    Color GetColor(qorvax::String* propertyName) { return GetColor(Shader::PropertyToID(propertyName)); }
    void SetVector(qorvax::String* propertyName, Vector4 vector);
    void SetTexture(int32_t nameID, Texture* texture);
    void SetTexture(qorvax::String* propertyName, Texture* texture)
    {
        SetTexture(Shader::PropertyToID(propertyName), texture);
    }
    Texture* GetTexture(int32_t nameID);
    Texture* GetTexture(qorvax::String* propertyName) { return GetTexture(Shader::PropertyToID(propertyName)); }
    void SetFloat(int32_t nameID, float value);
    void SetFloat(qorvax::String* propertyName, float value) { SetFloat(Shader::PropertyToID(propertyName), value); }
    // Integer properties are stored as floats.
    void SetInt(qorvax::String* propertyName, int32_t value) { SetFloat(propertyName, float(value)); }
    bool HasProperty(int32_t nameID);
    bool HasProperty(qorvax::String* propertyName) { return HasProperty(Shader::PropertyToID(propertyName)); }
    void EnableKeyword(qorvax::String* keyword);
    void DisableKeyword(qorvax::String* keyword);
    bool IsKeywordEnabled(qorvax::String* keyword);

    QORVAX_CLASS(Material, Object, "TovraEngine.dll", "TovraEngine", "Material")
    {
        c.Constructor(&Material::ctorWithShader);
        c.Constructor(&Material::ctorWithMaterial);
        c.Property("shader", &Material::get_shader, &Material::set_shader);
        c.Property("renderQueue", &Material::get_renderQueue, &Material::set_renderQueue);
        c.Property("color", &Material::get_color, &Material::set_color);
        c.Property("mainTexture", &Material::get_mainTexture, &Material::set_mainTexture);
        c.Method("SetColor", static_cast<void (Material::*)(int32_t, Color)>(&Material::SetColor));
        c.Method("SetColor", static_cast<void (Material::*)(qorvax::String*, Color)>(&Material::SetColor));
        c.Method("GetColor", static_cast<Color (Material::*)(int32_t)>(&Material::GetColor));
        c.Method("GetColor", static_cast<Color (Material::*)(qorvax::String*)>(&Material::GetColor));
        c.Method("SetVector", &Material::SetVector);
        c.Method("SetTexture", static_cast<void (Material::*)(int32_t, Texture*)>(&Material::SetTexture));
        c.Method("SetTexture", static_cast<void (Material::*)(qorvax::String*, Texture*)>(&Material::SetTexture));
        c.Method("GetTexture", static_cast<Texture* (Material::*)(int32_t)>(&Material::GetTexture));
        c.Method("GetTexture", static_cast<Texture* (Material::*)(qorvax::String*)>(&Material::GetTexture));
        c.Method("SetFloat", static_cast<void (Material::*)(int32_t, float)>(&Material::SetFloat));
        c.Method("SetFloat", static_cast<void (Material::*)(qorvax::String*, float)>(&Material::SetFloat));
        c.Method("SetInt", &Material::SetInt);
        c.Method("HasProperty", static_cast<bool (Material::*)(int32_t)>(&Material::HasProperty));
        c.Method("HasProperty", static_cast<bool (Material::*)(qorvax::String*)>(&Material::HasProperty));
        c.Method("EnableKeyword", &Material::EnableKeyword);
        c.Method("DisableKeyword", &Material::DisableKeyword);
        c.Method("IsKeywordEnabled", &Material::IsKeywordEnabled);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Shader);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Material);
