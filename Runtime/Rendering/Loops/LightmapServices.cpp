#include "Runtime/Rendering/Loops/LightmapServices.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/RenderingUtility.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureDimension.h"

namespace
{
const char* const kLightmapKeywordNames[kLightmapKeywordCount] = {
    "LIGHTMAP_OFF",         "LIGHTMAP_ON",         "DIRLIGHTMAP_OFF",   "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"};

ShaderPropertyID s_LightmapHDR;
ShaderPropertyID s_DynamicLightmapHDR;

int BuiltinTextureIndex(const char* name)
{
    int index = -1;
    FindBuiltinTexture(name, index);
    return index;
}

void BindBuiltinTexture2D(GfxDevice& device, int slot, int32_t textureID)
{
    if (slot < 0)
        return;
    BuiltinTextureSlot& texture = device.GetBuiltinParamValues().textures[slot];
    texture.textureID = textureID;
    texture.value0 = kTexDim2D;
}

int32_t TextureIDOf(const Texture2DReference& reference)
{
    const Texture* texture = PPtr<Texture>(reference.GetInstanceID()).Resolve();
    return texture != nullptr ? texture->GetTextureID() : 0;
}

void SetOneOf(ShaderKeywordSet& keywords, LightmapKeyword first, LightmapKeyword last, LightmapKeyword chosen)
{
    for (int k = first; k <= last; ++k)
        keywords.Disable(GetLightmapKeywordIndex(LightmapKeyword(k)));
    keywords.Enable(GetLightmapKeywordIndex(chosen));
}
} // namespace

int GetLightmapKeywordIndex(LightmapKeyword keyword)
{
    static int s_Indices[kLightmapKeywordCount] = {-1, -1, -1, -1, -1, -1, -1};
    if (s_Indices[keyword] < 0)
        s_Indices[keyword] = GetShaderKeywordIndex(kLightmapKeywordNames[keyword]);
    return s_Indices[keyword];
}

void SetupLightmapTextures(const LightmapSettings* settings, uint32_t lightmapIndices, PassRenderContext& context,
                           GfxDevice& device)
{
    const uint16_t staticIndex = uint16_t(lightmapIndices & 0xFFFF);
    const uint16_t realtimeIndex = uint16_t(lightmapIndices >> 16);
    const bool hasStatic = !IsNoLightmapIndex(staticIndex);
    const bool hasRealtime = !IsNoLightmapIndex(realtimeIndex);
    const int mode = settings != nullptr ? settings->m_LightmapsMode : 0;
    ShaderKeywordSet& keywords = context.keywords;

    LightmapKeyword directional = kDirLightmapOff;
    if ((hasStatic || hasRealtime) && settings != nullptr && settings->m_LightmapsModeOverride != 2)
        directional = mode == 2 ? kDirLightmapSeparate : mode == 1 ? kDirLightmapCombined : kDirLightmapOff;
    SetOneOf(keywords, kDirLightmapOff, kDirLightmapSeparate, directional);

    if (!hasStatic)
    {
        SetOneOf(keywords, kLightmapOff, kLightmapOn, kLightmapOff);
    }
    else
    {
        SetOneOf(keywords, kLightmapOff, kLightmapOn, kLightmapOn);
        int32_t pair[2] = {0, 0};
        if (settings != nullptr)
        {
            if (staticIndex < settings->m_LightmapTextures.size())
            {
                pair[0] = settings->m_LightmapTextures[staticIndex].first;
                pair[1] = settings->m_LightmapTextures[staticIndex].second;
            }
            else if (staticIndex < settings->m_Lightmaps.size())
            {
                // A table not rebuilt since m_Lightmaps changed.
                pair[0] = TextureIDOf(settings->m_Lightmaps[staticIndex].m_Lightmap);
                pair[1] = TextureIDOf(settings->m_Lightmaps[staticIndex].m_IndirectLightmap);
            }
            else
            {
                pair[0] = settings->m_DefaultLightmapTextures[0];
                pair[1] = settings->m_DefaultLightmapTextures[1];
            }
        }
        static const int s_Lightmap = BuiltinTextureIndex("tovra_Lightmap");
        static const int s_LightmapInd = BuiltinTextureIndex("tovra_LightmapInd");
        BindBuiltinTexture2D(device, s_Lightmap, pair[0]);
        BindBuiltinTexture2D(device, s_LightmapInd, pair[1]);
    }

    if (!hasRealtime)
    {
        SetOneOf(keywords, kDynamicLightmapOff, kDynamicLightmapOn, kDynamicLightmapOff);
        return;
    }
    SetOneOf(keywords, kDynamicLightmapOff, kDynamicLightmapOn, kDynamicLightmapOn);
    LightmapSettings::RealtimeLightmapTextures triple;
    if (settings != nullptr)
        triple = realtimeIndex < settings->m_RealtimeLightmaps.size() ? settings->m_RealtimeLightmaps[realtimeIndex]
                                                                      : settings->m_DefaultRealtimeLightmapTextures;
    static const int s_Dynamic = BuiltinTextureIndex("tovra_DynamicLightmap");
    static const int s_Directionality = BuiltinTextureIndex("tovra_DynamicDirectionality");
    static const int s_Normal = BuiltinTextureIndex("tovra_DynamicNormal");
    BindBuiltinTexture2D(device, s_Dynamic, triple.lightmap);
    if (mode != 0)
        BindBuiltinTexture2D(device, s_Directionality, triple.directionality);
    if (mode == 2)
        BindBuiltinTexture2D(device, s_Normal, triple.normal);
}

void InitializeLightmapHDRPropertyIDs()
{
    ShaderPropertyID::Init(s_LightmapHDR, "tovra_Lightmap_HDR");
    ShaderPropertyID::Init(s_DynamicLightmapHDR, "tovra_DynamicLightmap_HDR");
}

void SetLightmapDecodeValues(const LightmapSettings* settings, PassRenderContext& context)
{
    if (!s_LightmapHDR.IsInitialized())
        InitializeLightmapHDRPropertyIDs();
    // Without settings: the values of a manager without lightmaps.
    context.properties.SetVector(s_LightmapHDR, settings != nullptr ? settings->GetLightmapDecodeValues()
                                                                    : GetTextureDecodeValues(0, false));
    context.properties.SetVector(s_DynamicLightmapHDR, LightmapSettings::GetDynamicLightmapDecodeValues());
}

void SetDeviceWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
}

bool GetCurrentSoftVegetation()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr && !quality->GetLevels().empty() && quality->GetCurrent().softVegetation;
}

int FindReplacementSubShader(const Shader* materialShader, const Shader* replacement, int tagNameID, int tagValueID)
{
    if (replacement == nullptr)
        return materialShader != nullptr ? materialShader->GetActiveSubShaderIndex() : 0;
    if (tagNameID < 0)
        return 0;
    if (tagValueID < 0)
    {
        const ShaderLang::RuntimeShader* runtime = materialShader != nullptr ? materialShader->GetRuntimeShader() : nullptr;
        tagValueID = runtime != nullptr ? runtime->GetTag(tagNameID, true) : -1;
        if (tagValueID < 0)
            return -1;
    }
    return replacement->FindSubShaderWithTagValue(tagNameID, tagValueID);
}
