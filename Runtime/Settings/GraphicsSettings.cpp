#include "Runtime/Settings/GraphicsSettings.h"

#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Settings/ShaderServicesInterface.h"

namespace
{
// Hidden and never saved: the material exists only for the render loop.
const int kCustomShaderMaterialHideFlags = 61;
} // namespace

void GraphicsSettings::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(GraphicsSettings, GlobalGameManager, &ProduceHelper<GraphicsSettings>, false);
}

// The render-loop globals these create belong to the rendering core, which registers them itself
// once it exists.
void GraphicsSettings::InitializeClass() {}

void GraphicsSettings::CleanupClass() {}

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void GraphicsSettings::Reset()
{
    Super::Reset();
    // Shader references and lists are kept.
    m_Deferred.m_Mode = 1;
    m_DeferredReflections.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
    m_ShaderSettings.useScreenSpaceShadows = false;
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int kind) const
{
    switch (kind)
    {
    case kBuiltinShaderLegacyDeferred:
        return m_LegacyDeferred;
    case kBuiltinShaderDeferredReflections:
        return m_DeferredReflections;
    default:
        return m_Deferred;
    }
}

void GraphicsSettings::ApplyCustomShader(const BuiltinShaderSettings& settings, Object*& material,
                                         int minimumPasses)
{
    Object* shader = PPtrToObject(settings.m_Shader.GetInstanceID());
    ShaderServicesInterface* shaders = GetShaderServicesInterface();
    if (shader == nullptr || shaders == nullptr) return;

    if (shaders->GetActiveSubShaderPassCount(*shader) >= minimumPasses)
    {
        if (material == nullptr)
            material = shaders->CreateMaterial(*shader, kCustomShaderMaterialHideFlags);
        else if (shaders->GetMaterialShader(*material) != shader)
            shaders->SetMaterialShader(*material, *shader);
        return;
    }
    ErrorStringWithInstanceID(
        FormatString("This custom render path shader needs to have at least %i passes.", minimumPasses),
        shader->GetInstanceID());
}

void GraphicsSettings::PreloadShaderVariants()
{
    ShaderServicesInterface* shaders = GetShaderServicesInterface();
    if (shaders == nullptr) return;
    for (const ShaderVariantCollectionReference& reference : m_PreloadedShaders)
        if (Object* collection = PPtrToObject(reference.GetInstanceID()))
            shaders->WarmUpShaderVariants(*collection);
}

GraphicsSettings& GetGraphicsSettings()
{
    return *GetGraphicsSettingsIfLoaded();
}

GraphicsSettings* GetGraphicsSettingsIfLoaded()
{
    return DynamicCastExactFirst<GraphicsSettings>(GetGlobalManagerSlot(kGraphicsSettings));
}
