// Internal calls of TovraEngine.TextMesh and TovraEngine.GUIText.
#include <string>

#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"

using TextRenderingPrivate::GUIText;
using TextRenderingPrivate::TextMesh;

// internal call: TovraEngine.TextMesh::get_text
ScriptingStringPtr TextMesh_Get_Custom_PropText(ScriptingObjectPtr self)
{
    const EngineString& text = ScriptingObjectToNativeOrRaise<TextMesh>(self)->GetText();
    return ScriptingStringNewLength(text.data(), text.size());
}

// internal call: TovraEngine.TextMesh::set_text
void TextMesh_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringArg value)
{
    TextMesh* textMesh = ScriptingObjectToNativeOrRaise<TextMesh>(self);
    const std::string text = value.ToUTF8();
    textMesh->SetText(text.data(), text.size());
}

// internal call: TovraEngine.GUIText::get_material
ScriptingObjectPtr GUIText_Get_Custom_PropMaterial(ScriptingObjectPtr self)
{
    GUIText* text = ScriptingObjectToNativeOrRaise<GUIText>(self);
    Material* material = text->GetMaterial();
    if (material == nullptr)
        if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
            material = resources->GetResource<Material>("Font.mat");
    if (material == nullptr)
        return nullptr;
    // The element's own copy, made once: a script changing it changes this text alone.
    Material* instance = Material::GetOrCreateInstance(material, *text, true);
    if (instance != material)
        text->SetMaterial(PPtr<Material>(instance));
    return GetOrCreateScriptingWrapper(instance);
}
