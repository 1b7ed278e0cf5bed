#pragma once
// The material asset: a shader, the saved values of its properties and its enabled keywords. The
// working values live in a counted SharedMaterialData that render jobs hold; every change first
// moves the material to a private copy when anyone else holds it.
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Materials/TovraPropertySheet.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializedMap.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

class Shader;
class Texture;
struct PassRenderContext;
class ChannelAssigns;

class SharedMaterialData : public ThreadSharedObject
{
public:
    enum Flags : uint8_t
    {
        kChanged = 1,    // the device-state caches must be emptied
        kBuilt = 2,      // the sheet holds the shader's properties
        kKeysStale = 4,  // the variant hash and state key must be computed again
    };

    SharedMaterialData();
    explicit SharedMaterialData(const SharedMaterialData& source);
    static SharedMaterialData* Create();
    static SharedMaterialData* CreateCopy(const SharedMaterialData& source);

    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    uint32_t variantHash = 0;
    uint32_t stateKey = 0;
    uint8_t flags = 0;

protected:
    void DeleteSelf() override;
};

// Device states that rendering code caches per material; emptied whenever its values change.
struct MaterialDeviceStateCache
{
    struct Entry
    {
        const ThreadSharedObject* state = nullptr;
        int32_t key = 0;
        int32_t unused[4] = {};
    };
    Entry entries[4];
    uint8_t order[4] = {3, 2, 1, 0};
};

class Material : public NamedObject
{
    DECLARE_OBJECT_CLASS(Material, NamedObject, 21, "Material")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit Material(MemoryLabel label);
    ~Material() override;

    static void InitializeClass();
    static void CleanupClass();

    static Material* CreateMaterial(Shader* shader, int hideFlags);
    static Material* CreateMaterialCopy(const Material& source, int hideFlags);
    static Material* GetOrCreateInstance(Material* material, Object& renderer, bool quiet);
    // Filled by the procedural area: a renderer's own instance of a material whose textures are
    // generated must own its generated textures, so it is made by that area's clone. The callback
    // returns null for any other material, which then takes the plain copy.
    using ProceduralCloneCallback = Material* (*)(Material& source);
    static void SetProceduralCloneCallback(ProceduralCloneCallback callback);
    static Material* GetDefaultMaterial();
    static Material* GetDefaultShaderlessMaterial();
    // Empties the caches of every material waiting in the pending list.
    static void InvalidatePendingMaterials();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override { ResetToShader(); }
    int GetRuntimeMemorySize() const override;

    // The shader, or the error shader when the reference does not resolve.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    void SetShader(Shader* shader);
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetTag(int tagID) const;
    void SetTag(int tagID, int valueID) { m_TagMap[tagID] = valueID; }
    int GetOwner() const { return m_Owner; }

    void SetFloat(ShaderPropertyID name, float value);
    float GetFloat(ShaderPropertyID name);
    void SetColor(ShaderPropertyID name, const ColorRGBAf& color);
    ColorRGBAf GetColor(ShaderPropertyID name);
    void SetColorComponent(ShaderPropertyID name, int channel, float value);
    void SetTexture(ShaderPropertyID name, Texture* texture);
    Texture* GetTexture(ShaderPropertyID name);
    void SetTextureScaleOffset(ShaderPropertyID name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleOffsetComponent(ShaderPropertyID name, int component, float value);
    bool HasProperty(ShaderPropertyID name);

    void EnableKeyword(const std::string& name);
    void DisableKeyword(const std::string& name);
    bool IsKeywordEnabled(const std::string& name) const;
    const std::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    // Global illumination's flags: bit 0 realtime emissive, bit 1 baked emissive, bit 2 black emission.
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }

    int GetPassCount() const;
    const ChannelAssigns* SetPass(int pass, PassRenderContext& context, int subShader);
    // The same with the material's shader as the caller already resolved it.
    const ChannelAssigns* SetPass(int pass, PassRenderContext& context, int subShader, Shader* shader);
    // Brought up to date, one more reference for the caller (who releases it).
    SharedMaterialData* AcquireSharedMaterialData();
    SharedMaterialData& GetSharedMaterialData();
    const SharedMaterialData* PeekSharedMaterialData() const { return m_SharedData; }

    void BuildProperties();
    void UpdateStateKeys();
    void InvalidateDeviceStateCaches();
    void ResetToShader();
    void ClearProperties();
    void CopyPropertiesFrom(const Material& source);
    // Joins the list whose caches InvalidatePendingMaterials empties.
    void AddToPendingList();
    bool IsInPendingList() const { return m_PendingNext != nullptr; }

    TovraPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const TovraPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    dynamic_array<MaterialDeviceStateCache>& GetDeviceStateCaches() { return m_DeviceStateCaches; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    SharedMaterialData& UnshareMaterialData();
    void BuildIfNeeded();
    void PrepareForRendering();
    void MarkKeysStale();
    void MarkKeysStaleIfStateProperty(ShaderPropertyID name);
    void AddShaderDefaultsBeforeWrite();
    void ReadKeywordsFromString();
    void LeavePendingList();

    PPtr<Shader> m_Shader;
    dynamic_array<int32_t> m_ExtraArray;
    dynamic_array<MaterialDeviceStateCache> m_DeviceStateCaches;
    Material* m_PendingPrevious = nullptr;
    Material* m_PendingNext = nullptr;
    int m_CustomRenderQueue = -1;
    int m_Owner = 0;
    TovraPropertySheet m_SavedProperties;
    std::string m_ShaderKeywords;
    uint32_t m_LightmapFlags = 5;
    SharedMaterialData* m_SharedData = nullptr;
    std::map<int, int> m_TagMap;
};

// The graphics settings' shader services, installed and removed by the material class set-up and
// clean-up.
void InstallMaterialShaderServices();
void RemoveMaterialShaderServices();

// The tag map stored as strings, ordered by the key string.
typedef SerializedMap<std::string, std::string> MaterialStoredTags;
void MaterialTagsToStrings(const std::map<int, int>& tags, MaterialStoredTags& stored);
void MaterialTagsFromStrings(const MaterialStoredTags& stored, std::map<int, int>& tags);

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting()) AddShaderDefaultsBeforeWrite();
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Align();
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags", 0);
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue", 0);

    MaterialStoredTags tags;
    if constexpr (!TransferFunction::IsReading()) MaterialTagsToStrings(m_TagMap, tags);
    transfer.Transfer(tags, "stringTagMap");
    if constexpr (TransferFunction::IsReading())
    {
        if (!PropertySheetDetail::FieldWasAbsent(transfer)) MaterialTagsFromStrings(tags, m_TagMap);
    }

    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
