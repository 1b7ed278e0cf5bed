#include "Runtime/IMGUI/GUIMaterials.h"

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Rendering/Effects/HiddenShaders.h"

namespace
{
Material* KeptMaterial(int& instanceID, const char* resourceName, const char* shaderName)
{
    if (Material* kept = PPtr<Material>(instanceID).Resolve()) return kept;
    // Where no built-in resources file is read, the shader may still be found by its name.
    Shader* shader = FindBuiltinResourceShader(resourceName);
    Material* material = CreateHiddenMaterial(shader != nullptr ? shader : FindHiddenShader(shaderName));
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    if (material != nullptr) material->SetColor(ShaderPropertyID::GetID("_Color"), ColorRGBAf(1, 1, 1, 1));
    GetGUIClipTextureInstanceID();
    return material;
}
} // namespace

Material* GetGUIBlitMaterial()
{
    static int s_Blit = 0;
    return KeptMaterial(s_Blit, "Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit");
}

Material* GetGUIClipMaterial()
{
    static int s_Clip = 0;
    return KeptMaterial(s_Clip, "Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip");
}

Material* GetGUIClipTextMaterial()
{
    static int s_ClipText = 0;
    return KeptMaterial(s_ClipText, "Internal-GUITextureClipText.shader",
                        "Hidden/Internal-GUITextureClipText");
}

QorvaxBehaviour* GetDefaultGUISkin()
{
    static int s_Skin = 0;
    if (QorvaxBehaviour* kept = PPtr<QorvaxBehaviour>(s_Skin).Resolve()) return kept;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr) return nullptr;
    // Reading the skin's fields needs its script's class, and no object may be loaded while the
    // skin is read: its script, stored beside it, is loaded first.
    resources->GetResource<QorvaxScript>("GUISkin");
    QorvaxBehaviour* skin = resources->GetResource<QorvaxBehaviour>("GameSkin/GameSkin.guiskin");
    s_Skin = skin != nullptr ? skin->GetInstanceID() : 0;
    return skin;
}
