#include "Runtime/Textures/Texture.h"

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Settings/QualityTargetsInterface.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/TextureScreenshotServices.h"
#include "Runtime/Textures/TextureUploadFences.h"

namespace
{
int s_MasterTextureLimit = 0;
int s_AnisoMode = 1;
const int kForcedMinimumAniso = 9;
const int kMaximumAniso = 16;
TextureIDMapType* s_TextureIDMap = nullptr;
void (*s_MarkSpriteUVsStale)() = nullptr;
void (*s_ReloadProceduralMaterials)(bool, bool) = nullptr;

// What a quality level pushes reaches the texture controls through this slot.
class TextureQualityTarget : public TextureSettingsInterface
{
public:
    void SetAnisotropicMode(int mode) override { Texture::SetAnisotropicFilteringMode(mode); }
    void SetMasterTextureLimit(int limit, bool reload) override { Texture::SetMasterTextureLimit(limit, reload); }
};
TextureQualityTarget s_QualityTarget;

void CollectTextures(dynamic_array<Object*>& out)
{
    Object::CollectObjectsOfClass(Texture::kClassID, out, 0);
}

void AfterMassReload(bool unload, bool upload)
{
    if (s_ReloadProceduralMaterials != nullptr)
        s_ReloadProceduralMaterials(unload, upload);
    if (s_MarkSpriteUVsStale != nullptr)
        s_MarkSpriteUVsStale();
}
} // namespace

void Texture::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Texture, NamedObject, nullptr, true);
}

void Texture::InitializeClass()
{
    if (s_TextureIDMap == nullptr)
        s_TextureIDMap = NewObjectWithLabel<TextureIDMapType>(kMemTexture);
    SetTextureSettingsInterface(&s_QualityTarget);
    CreateAsyncUploadManager();
    InstallTextureUploadFences();
    InstallTextureScreenshotServices();
}

void Texture::CleanupClass()
{
    if (GetTextureSettingsInterface() == &s_QualityTarget)
        SetTextureSettingsInterface(nullptr);
    RemoveTextureUploadFences();
    RemoveTextureScreenshotServices();
    DestroyAsyncUploadManager();
    DeleteObjectWithLabel(s_TextureIDMap, kMemTexture);
    s_TextureIDMap = nullptr;
}

Texture::Texture(MemoryLabel label) : NamedObject(label)
{
    // The real device makes the ID even when rendering goes through a recording client.
    if (HasGfxDevice())
        m_TextureID = GetRealGfxDevice().CreateTextureID();
}

Texture::~Texture()
{
    if (m_TexData != nullptr)
        m_TexData->Release();
}

void Texture::CleanupBeforeDestroy()
{
    if (m_TextureID != 0)
    {
        TextureIDMap::Remove(m_TextureID);
        if (HasGfxDevice())
            GetRealGfxDevice().FreeTextureID(m_TextureID);
        m_TextureID = 0;
    }
    NamedObject::CleanupBeforeDestroy();
}

void Texture::CheckConsistency()
{
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TextureID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(),
                            GetDepthCompareMode());
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetLightmapFormat(int usageMode)
{
    if (m_LightmapFormat == usageMode)
        return;
    m_LightmapFormat = usageMode;
    ApplySettings();
}

void Texture::SetColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

int Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == s_MasterTextureLimit)
        return;
    s_MasterTextureLimit = limit;
    if (!reload)
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures);
    for (Object* object : textures)
    {
        if (object->GetClassID() == kProceduralTextureClassID)
            continue;
        Texture& texture = static_cast<Texture&>(*object);
        texture.UnloadFromGfxDevice(false);
        texture.UploadToGfxDevice();
    }
    AfterMassReload(true, true);
}

int Texture::GetAnisotropicFilteringMode()
{
    return s_AnisoMode;
}

void Texture::SetAnisotropicFilteringMode(int mode)
{
    if (mode == s_AnisoMode)
        return;
    s_AnisoMode = mode;
    if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == 2)
        SetGlobalAnisoLimits(kForcedMinimumAniso, kMaximumAniso);
    else
        SetGlobalAnisoLimits(1, kMaximumAniso);
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

void Texture::ReloadAll(bool unload, bool upload, bool forceAll)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(kClassID, ids, 0);
    for (int id : ids)
    {
        Object* object = PPtrToObject(id);
        if (object == nullptr || object->GetClassID() == kProceduralTextureClassID)
            continue;
        Texture& texture = static_cast<Texture&>(*object);
        if (unload)
            texture.UnloadFromGfxDevice(forceAll);
        if (upload)
            texture.UploadToGfxDevice();
    }
    AfterMassReload(unload, upload);
}

void TextureIDMap::Add(int32_t textureID, Texture* texture)
{
    if (s_TextureIDMap != nullptr)
        (*s_TextureIDMap)[textureID] = texture;
}

void TextureIDMap::Remove(int32_t textureID)
{
    if (s_TextureIDMap != nullptr)
        s_TextureIDMap->erase(textureID);
}

Texture* TextureIDMap::Find(int32_t textureID)
{
    if (s_TextureIDMap == nullptr)
        return nullptr;
    auto found = s_TextureIDMap->find(textureID);
    return found != s_TextureIDMap->end() ? found->second : nullptr;
}

size_t TextureIDMap::Count()
{
    return s_TextureIDMap != nullptr ? s_TextureIDMap->size() : 0;
}

void SetMarkAllSpriteUVsStaleCallback(void (*callback)())
{
    s_MarkSpriteUVsStale = callback;
}

void SetReloadProceduralMaterialsCallback(void (*callback)(bool unload, bool upload))
{
    s_ReloadProceduralMaterials = callback;
}

TextureUploadRequest GetTextureUploadRequest(Object* object)
{
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), Texture::kClassID)) return {};
    return static_cast<Texture*>(object)->GetUploadRequest();
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_MarkAllSpriteUVsStaleCallbackCensus("SetMarkAllSpriteUVsStaleCallback",
                                                        [] { return s_MarkSpriteUVsStale != nullptr; });
static SlotCensus s_ReloadProceduralMaterialsCallbackCensus("SetReloadProceduralMaterialsCallback",
                                                            [] {
                                                                return s_ReloadProceduralMaterials != nullptr;
                                                            });
