#include "Runtime/Materials/Material.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderSubShader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/Texture.h"

IMPLEMENT_OBJECT_SERIALIZE(Material)

namespace
{
// The circular list head of materials whose caches wait to be emptied.
Material* sPendingHead = nullptr;
Material* sDefaultMaterial = nullptr;
Material* sDefaultShaderlessMaterial = nullptr;
Material::ProceduralCloneCallback sProceduralClone = nullptr;

Shader* ResolveOrError(const PPtr<Shader>& reference)
{
    Shader* shader = reference.Resolve();
    return shader != nullptr ? shader : GetErrorShader();
}

ShaderLang::RuntimeShader* RuntimeShaderOf(Shader* shader)
{
    return shader != nullptr ? shader->GetRuntimeShader() : nullptr;
}

ShaderLang::Pass* ShadowCasterOf(Shader* shader)
{
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr) return nullptr;
    int passIndex = 0;
    return shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex(), passIndex);
}

const ShaderPropertySheet* GlobalSheet()
{
    PassRenderContext* context = GetPassRenderContext();
    return context != nullptr ? &context->properties : nullptr;
}

// Queued render nodes carry their materials' properties and keywords to the passes drawn later.
SharedMaterialData* AcquireNodeMaterialData(Object& object)
{
    Material* material = dynamic_cast<Material*>(&object);
    return material != nullptr ? material->AcquireSharedMaterialData() : nullptr;
}

Object* NodeDefaultMaterial()
{
    return Material::GetDefaultMaterial();
}
} // namespace

// ---------------------------------------------------------------------------------------------
SharedMaterialData::SharedMaterialData() : properties(kMemMaterial) {}

SharedMaterialData::SharedMaterialData(const SharedMaterialData& source)
    : ThreadSharedObject(), shader(source.shader), properties(kMemMaterial, source.properties),
      keywords(source.keywords), variantHash(source.variantHash), stateKey(source.stateKey), flags(source.flags)
{
}

SharedMaterialData* SharedMaterialData::Create()
{
    return NewObjectWithLabel<SharedMaterialData>(kMemMaterial);
}

SharedMaterialData* SharedMaterialData::CreateCopy(const SharedMaterialData& source)
{
    return NewObjectWithLabel<SharedMaterialData>(kMemMaterial, source);
}

void SharedMaterialData::DeleteSelf()
{
    DeleteObjectWithLabel(this, kMemMaterial);
}

// ---------------------------------------------------------------------------------------------
void Material::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Material, NamedObject, &ProduceHelper<Material>, false);
}

void Material::InitializeClass()
{
    sPendingHead = nullptr;
    InstallMaterialShaderServices();
    RenderNodeMaterialServices& nodes = GetRenderNodeMaterialServices();
    nodes.acquireSharedMaterialData = &AcquireNodeMaterialData;
    nodes.getDefaultMaterial = &NodeDefaultMaterial;
}

void Material::CleanupClass()
{
    // The cached defaults belong to the object registry, which destroys them.
    sDefaultMaterial = nullptr;
    sDefaultShaderlessMaterial = nullptr;
    RemoveMaterialShaderServices();
    RenderNodeMaterialServices& nodes = GetRenderNodeMaterialServices();
    if (nodes.acquireSharedMaterialData == &AcquireNodeMaterialData)
        nodes = RenderNodeMaterialServices();
    while (sPendingHead != nullptr)
        sPendingHead->LeavePendingList();
}

Material::Material(MemoryLabel label)
    : NamedObject(label), m_ExtraArray(kMemDynamicArray), m_DeviceStateCaches(kMemDynamicArray)
{
}

Material::~Material()
{
    LeavePendingList();
    if (m_SharedData != nullptr) m_SharedData->Release();
    m_SharedData = nullptr;
    if (sDefaultMaterial == this) sDefaultMaterial = nullptr;
    if (sDefaultShaderlessMaterial == this) sDefaultShaderlessMaterial = nullptr;
}

void Material::CleanupBeforeDestroy()
{
    if (m_SharedData != nullptr) m_SharedData->Release();
    m_SharedData = nullptr;
    LeavePendingList();
    Super::CleanupBeforeDestroy();
}

int Material::GetRuntimeMemorySize() const
{
    int size = Super::GetRuntimeMemorySize();
    if (m_SharedData != nullptr && (m_SharedData->flags & SharedMaterialData::kBuilt) != 0)
        size += int(m_SharedData->properties.GetSerializedSize()) + 100;
    return size;
}

// ---------------------------------------------------------------------------------------------
SharedMaterialData& Material::GetSharedMaterialData()
{
    if (m_SharedData == nullptr) m_SharedData = SharedMaterialData::Create();
    return *m_SharedData;
}

SharedMaterialData& Material::UnshareMaterialData()
{
    SharedMaterialData& data = GetSharedMaterialData();
    if (data.GetRefCount() == 1) return data;
    SharedMaterialData* copy = SharedMaterialData::CreateCopy(data);
    data.Release();
    m_SharedData = copy;
    return *copy;
}

void Material::BuildIfNeeded()
{
    if (m_SharedData == nullptr || (m_SharedData->flags & SharedMaterialData::kBuilt) == 0) BuildProperties();
}

void Material::BuildProperties()
{
    // A material integrated before the shader it names builds once that shader is there: the error
    // shader's properties would stay for good, dropping the saved values of the shader's own.
    if (!m_Shader.IsNull() && m_Shader.Resolve() == nullptr) return;
    Shader* shader = ResolveOrError(m_Shader);
    ShaderLang::RuntimeShader* runtime = RuntimeShaderOf(shader);
    if (runtime == nullptr || runtime->defaultProperties == nullptr) return;
    SharedMaterialData& data = UnshareMaterialData();
    data.properties.CopyFrom(*runtime->defaultProperties);
    m_SavedProperties.AddMissingFromSheet(*runtime->defaultProperties);
    m_SavedProperties.ApplyToSheet(data.properties);
    data.shader = shader;
    data.flags |= SharedMaterialData::kBuilt;
    UpdateStateKeys();
}

void Material::UpdateStateKeys()
{
    SharedMaterialData& data = UnshareMaterialData();
    data.flags &= uint8_t(~SharedMaterialData::kKeysStale);
    data.variantHash = 0;
    data.stateKey = 0;
    Shader* shader = m_Shader.Resolve();
    ShaderLang::RuntimeShader* runtime = RuntimeShaderOf(shader);
    if (runtime == nullptr || (data.flags & SharedMaterialData::kBuilt) == 0) return;
    const ShaderPropertySheet* global = GlobalSheet();
    if (ShaderLang::Pass* caster = ShadowCasterOf(shader))
        data.variantHash = caster->ComputeVariantHash(data.keywords, &data.properties, global);
    int key = 0;
    if (!runtime->stateProperties.empty())
    {
        // The values of every property the render states name, hashed as the passes do.
        ShaderLang::PassState probe;
        probe.stateProperties = runtime->stateProperties;
        key = probe.HashPropertyValues(&data.properties, global);
    }
    data.stateKey = uint32_t(key);
    runtime->CreateDeviceStates(key, &data.properties, global);
}

void Material::ClearProperties()
{
    SharedMaterialData& data = UnshareMaterialData();
    data.properties.Clear(false);
    data.flags = uint8_t((data.flags & ~SharedMaterialData::kBuilt) | SharedMaterialData::kChanged);
}

void Material::ResetToShader()
{
    m_CustomRenderQueue = -1;
    ClearProperties();
    m_SavedProperties.Clear();
    Shader* shader = m_Shader.Resolve();
    GetSharedMaterialData().shader = shader;
    if (shader == nullptr && GetErrorShader() == nullptr) return;
    ReadKeywordsFromString();
    BuildProperties();
}

void Material::ReadKeywordsFromString()
{
    KeywordSetFromString(m_ShaderKeywords.c_str(), UnshareMaterialData().keywords);
}

void Material::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ReadKeywordsFromString();
    ClearProperties();
    BuildProperties();
}

void Material::AddShaderDefaultsBeforeWrite()
{
    if (m_SharedData != nullptr && (m_SharedData->flags & SharedMaterialData::kBuilt) != 0) return;
    ShaderLang::RuntimeShader* runtime = RuntimeShaderOf(ResolveOrError(m_Shader));
    if (runtime != nullptr && runtime->defaultProperties != nullptr)
        m_SavedProperties.AddMissingFromSheet(*runtime->defaultProperties);
}

// ---------------------------------------------------------------------------------------------
Shader* Material::GetShader() const
{
    return ResolveOrError(m_Shader);
}

void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    BuildProperties();
    ShaderLang::RuntimeShader* runtime = RuntimeShaderOf(shader);
    m_CustomRenderQueue = runtime != nullptr ? runtime->queue : -1;
    InvalidateDeviceStateCaches();
}

int Material::GetActualRenderQueue() const
{
    if (m_CustomRenderQueue >= 0) return m_CustomRenderQueue;
    ShaderLang::RuntimeShader* runtime = RuntimeShaderOf(GetShader());
    return runtime != nullptr ? runtime->queue : 2000;
}

int Material::GetTag(int tagID) const
{
    const auto it = m_TagMap.find(tagID);
    return it != m_TagMap.end() ? it->second : -1;
}

// ---------------------------------------------------------------------------------------------
void Material::MarkKeysStale()
{
    if (m_SharedData != nullptr) m_SharedData->flags |= SharedMaterialData::kKeysStale;
}

void Material::MarkKeysStaleIfStateProperty(ShaderPropertyID name)
{
    Shader* shader = m_Shader.Resolve();
    ShaderLang::RuntimeShader* runtime = RuntimeShaderOf(shader);
    if (runtime == nullptr || m_SharedData == nullptr || (m_SharedData->flags & SharedMaterialData::kBuilt) == 0)
        return;
    SharedMaterialData& data = UnshareMaterialData();
    data.shader = shader;
    bool stale = false;
    if (ShaderLang::Pass* caster = ShadowCasterOf(shader))
    {
        const std::vector<int>& read = caster->programPropertyIds;
        stale = std::binary_search(read.begin(), read.end(), name.index);
    }
    if (!stale)
    {
        const std::vector<int>& states = runtime->stateProperties;
        stale = std::find(states.begin(), states.end(), name.index) != states.end();
    }
    if (stale) data.flags |= SharedMaterialData::kKeysStale;
}

void Material::SetFloat(ShaderPropertyID name, float value)
{
    if (auto it = m_SavedProperties.m_Floats.find(name.index); it != m_SavedProperties.m_Floats.end())
        it->second = value;
    BuildIfNeeded();
    SharedMaterialData& data = UnshareMaterialData();
    data.flags |= SharedMaterialData::kChanged;
    data.properties.SetFloat(name, value, 0);
    MarkKeysStaleIfStateProperty(name);
}

void Material::SetColor(ShaderPropertyID name, const ColorRGBAf& color)
{
    if (auto it = m_SavedProperties.m_Colors.find(name.index); it != m_SavedProperties.m_Colors.end())
        it->second = color;
    BuildIfNeeded();
    SharedMaterialData& data = UnshareMaterialData();
    data.flags |= SharedMaterialData::kChanged;
    data.properties.SetVector(name, Vector4f(color.r, color.g, color.b, color.a), 0);
    MarkKeysStaleIfStateProperty(name);
}

void Material::SetColorComponent(ShaderPropertyID name, int channel, float value)
{
    if (channel < 0 || channel > 3) return;
    if (auto it = m_SavedProperties.m_Colors.find(name.index); it != m_SavedProperties.m_Colors.end())
        it->second.GetPtr()[channel] = value;
    BuildIfNeeded();
    SharedMaterialData& data = UnshareMaterialData();
    data.flags |= SharedMaterialData::kChanged;
    data.properties.SetVectorComponent(name, channel, value, Vector4f(0, 0, 0, 0), 0);
    MarkKeysStaleIfStateProperty(name);
}

void Material::SetTexture(ShaderPropertyID name, Texture* texture)
{
    if (auto it = m_SavedProperties.m_TexEnvs.find(name.index); it != m_SavedProperties.m_TexEnvs.end())
        it->second.m_Texture = PPtr<Texture>(texture);
    if (RuntimeShaderOf(m_Shader.Resolve()) != nullptr)
    {
        BuildIfNeeded();
        SharedMaterialData& data = UnshareMaterialData();
        data.flags |= SharedMaterialData::kChanged;
        ShaderTextureInfo info;
        if (texture != nullptr) FillShaderTextureInfo(*texture, info);
        data.properties.SetTexture(name, texture != nullptr ? &info : nullptr);
    }
    MarkKeysStaleIfStateProperty(name);
}

void Material::SetTextureScaleOffset(ShaderPropertyID name, const Vector2f& scale, const Vector2f& offset)
{
    if (auto it = m_SavedProperties.m_TexEnvs.find(name.index); it != m_SavedProperties.m_TexEnvs.end())
    {
        it->second.m_Scale = scale;
        it->second.m_Offset = offset;
    }
    if (RuntimeShaderOf(m_Shader.Resolve()) != nullptr)
    {
        BuildIfNeeded();
        SharedMaterialData& data = UnshareMaterialData();
        data.flags |= SharedMaterialData::kChanged;
        data.properties.SetTextureScaleOffset(name, scale, offset);
    }
    MarkKeysStaleIfStateProperty(name);
}

void Material::SetTextureScaleOffsetComponent(ShaderPropertyID name, int component, float value)
{
    if (component < 0 || component > 3) return;
    if (auto it = m_SavedProperties.m_TexEnvs.find(name.index); it != m_SavedProperties.m_TexEnvs.end())
    {
        float* words[4] = {&it->second.m_Scale.x, &it->second.m_Scale.y, &it->second.m_Offset.x,
                           &it->second.m_Offset.y};
        *words[component] = value;
    }
    if (RuntimeShaderOf(m_Shader.Resolve()) != nullptr)
    {
        BuildIfNeeded();
        SharedMaterialData& data = UnshareMaterialData();
        data.flags |= SharedMaterialData::kChanged;
        data.properties.SetTextureScaleOffsetComponent(name, component, value);
    }
    MarkKeysStaleIfStateProperty(name);
}

float Material::GetFloat(ShaderPropertyID name)
{
    BuildIfNeeded();
    const ShaderPropertySheet& sheet = GetSharedMaterialData().properties;
    const int index = sheet.FindPropertyIndex(name, kShaderPropFloat);
    return index >= 0 ? sheet.GetFloatAt(index) : 0.0f;
}

ColorRGBAf Material::GetColor(ShaderPropertyID name)
{
    BuildIfNeeded();
    const ShaderPropertySheet& sheet = GetSharedMaterialData().properties;
    const int index = sheet.FindPropertyIndex(name, kShaderPropVector);
    if (index < 0) return ColorRGBAf(0, 0, 0, 0);
    const Vector4f v = sheet.GetVectorAt(index);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

Texture* Material::GetTexture(ShaderPropertyID name)
{
    BuildIfNeeded();
    const auto it = m_SavedProperties.m_TexEnvs.find(name.index);
    return it != m_SavedProperties.m_TexEnvs.end() ? it->second.m_Texture.Resolve() : nullptr;
}

bool Material::HasProperty(ShaderPropertyID name)
{
    BuildIfNeeded();
    return GetSharedMaterialData().properties.HasProperty(name);
}

// ---------------------------------------------------------------------------------------------
void Material::EnableKeyword(const std::string& name)
{
    SharedMaterialData& data = UnshareMaterialData();
    const int index = GetShaderKeywordIndex(name.c_str());
    if (data.keywords.IsEnabled(index)) return;
    data.keywords.Enable(index);
    m_ShaderKeywords = KeywordSetToString(data.keywords);
    MarkKeysStale();
}

void Material::DisableKeyword(const std::string& name)
{
    SharedMaterialData& data = UnshareMaterialData();
    const int index = GetShaderKeywordIndex(name.c_str());
    if (!data.keywords.IsEnabled(index)) return;
    data.keywords.Disable(index);
    m_ShaderKeywords = KeywordSetToString(data.keywords);
    MarkKeysStale();
}

bool Material::IsKeywordEnabled(const std::string& name) const
{
    return m_SharedData != nullptr && m_SharedData->keywords.IsEnabled(GetShaderKeywordIndex(name.c_str()));
}

// ---------------------------------------------------------------------------------------------
int Material::GetPassCount() const
{
    ShaderLang::RuntimeShader* runtime = RuntimeShaderOf(GetShader());
    if (runtime == nullptr || runtime->subShaders.empty()) return 0;
    const int active = std::clamp(runtime->activeSubShader, 0, int(runtime->subShaders.size()) - 1);
    return runtime->subShaders[size_t(active)]->passCount;
}

void Material::PrepareForRendering()
{
    BuildIfNeeded();
    if (m_SharedData == nullptr) return;
    if ((m_SharedData->flags & SharedMaterialData::kKeysStale) != 0) UpdateStateKeys();
    if ((m_SharedData->flags & SharedMaterialData::kChanged) != 0) InvalidateDeviceStateCaches();
}

const ChannelAssigns* Material::SetPass(int pass, PassRenderContext& context, int subShader)
{
    return SetPass(pass, context, subShader, GetShader());
}

const ChannelAssigns* Material::SetPass(int pass, PassRenderContext& context, int subShader, Shader* shader)
{
    ShaderLang::RuntimeShader* runtime = RuntimeShaderOf(shader);
    if (runtime == nullptr || subShader < 0 || size_t(subShader) >= runtime->subShaders.size()) return nullptr;
    ShaderLang::SubShader* sub = runtime->subShaders[size_t(subShader)];
    if (pass < 0 || size_t(pass) >= sub->passes.size()) return nullptr;

    const ShaderKeywordSet previous = context.keywords;
    PrepareForRendering();
    SharedMaterialData& data = GetSharedMaterialData();
    context.keywords = previous | data.keywords;
    GetGfxDevice().AddSetPassCallStats();
    const ChannelAssigns* assigns =
        sub->passes[size_t(pass)]->ApplyPass(int(data.stateKey), &data.properties, context, shader);
    context.keywords = previous;
    return assigns;
}

SharedMaterialData* Material::AcquireSharedMaterialData()
{
    PrepareForRendering();
    SharedMaterialData& data = GetSharedMaterialData();
    data.AddRef();
    return &data;
}

void Material::InvalidateDeviceStateCaches()
{
    for (MaterialDeviceStateCache& cache : m_DeviceStateCaches)
    {
        for (MaterialDeviceStateCache::Entry& entry : cache.entries)
        {
            if (entry.state != nullptr) entry.state->Release();
            entry.state = nullptr;
            entry.key = 0;
        }
        const uint8_t order[4] = {3, 2, 1, 0};
        std::copy(order, order + 4, cache.order);
    }
    if (m_SharedData != nullptr)
        UnshareMaterialData().flags &= uint8_t(~SharedMaterialData::kChanged);
}

void Material::AddToPendingList()
{
    if (m_PendingNext != nullptr) return;
    if (sPendingHead == nullptr)
    {
        m_PendingNext = m_PendingPrevious = this;
        sPendingHead = this;
        return;
    }
    m_PendingNext = sPendingHead;
    m_PendingPrevious = sPendingHead->m_PendingPrevious;
    m_PendingPrevious->m_PendingNext = this;
    sPendingHead->m_PendingPrevious = this;
}

void Material::LeavePendingList()
{
    if (m_PendingNext == nullptr) return;
    if (m_PendingNext == this)
        sPendingHead = nullptr;
    else
    {
        m_PendingPrevious->m_PendingNext = m_PendingNext;
        m_PendingNext->m_PendingPrevious = m_PendingPrevious;
        if (sPendingHead == this) sPendingHead = m_PendingNext;
    }
    m_PendingNext = m_PendingPrevious = nullptr;
}

void Material::InvalidatePendingMaterials()
{
    while (sPendingHead != nullptr)
    {
        Material* material = sPendingHead;
        material->LeavePendingList();
        material->InvalidateDeviceStateCaches();
    }
}

// ---------------------------------------------------------------------------------------------
namespace
{
Material* NewBlankMaterial()
{
    Material* material =
        static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->AwakeAfterLoad(4);
    return material;
}
} // namespace

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = NewBlankMaterial();
    material->SetHideFlags(hideFlags);
    if (shader != nullptr) material->SetName(shader->GetName());
    material->m_Shader = PPtr<Shader>(shader);
    material->GetSharedMaterialData().shader = shader;
    material->BuildProperties();
    return material;
}

void Material::CopyPropertiesFrom(const Material& source)
{
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    m_TagMap = source.m_TagMap;
    m_LightmapFlags = source.m_LightmapFlags;
    if (source.m_SharedData != nullptr) UnshareMaterialData().keywords = source.m_SharedData->keywords;
}

Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
{
    Material* material = NewBlankMaterial();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.MergeMissing(source.m_SavedProperties);
    material->BuildProperties();
    material->CopyPropertiesFrom(source);
    return material;
}

Material* Material::GetOrCreateInstance(Material* material, Object& renderer, bool quiet)
{
    if (material == nullptr) material = GetDefaultMaterial();
    if (material == nullptr) return nullptr;
    if (material->m_Owner == renderer.GetInstanceID()) return material;
    if (!quiet && !IsApplicationPlaying())
        ErrorStringWithInstanceID("Instantiating material due to calling renderer.material during edit mode. This "
                                  "will leak materials into the scene. You most likely want to use "
                                  "renderer.sharedMaterial instead.",
                                  renderer.GetInstanceID());
    material->BuildIfNeeded();
    Material* copy = sProceduralClone != nullptr ? sProceduralClone(*material) : nullptr;
    if (copy == nullptr) copy = NewBlankMaterial();
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = renderer.GetInstanceID();
    if (material->m_SharedData != nullptr)
    {
        if (copy->m_SharedData != nullptr) copy->m_SharedData->Release();
        copy->m_SharedData = SharedMaterialData::CreateCopy(*material->m_SharedData);
    }
    copy->CopyPropertiesFrom(*material);
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

void Material::SetProceduralCloneCallback(ProceduralCloneCallback callback)
{
    sProceduralClone = callback;
}

Material* Material::GetDefaultMaterial()
{
    if (sDefaultMaterial != nullptr) return sDefaultMaterial;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
    if (shader == nullptr) shader = GetErrorShader();
    sDefaultMaterial = CreateMaterial(shader, 61);
    return sDefaultMaterial;
}

Material* Material::GetDefaultShaderlessMaterial()
{
    if (sDefaultShaderlessMaterial != nullptr) return sDefaultShaderlessMaterial;
    sDefaultShaderlessMaterial = CreateMaterial(nullptr, 61);
    return sDefaultShaderlessMaterial;
}

// ---------------------------------------------------------------------------------------------
void MaterialTagsToStrings(const std::map<int, int>& tags, MaterialStoredTags& stored)
{
    std::map<std::string, std::string> byName;
    for (const auto& [tag, value] : tags)
        byName.emplace(ShaderLang::GetTagName(tag), ShaderLang::GetTagName(value));
    for (const auto& [tag, value] : byName)
    {
        stored.emplace_back();
        stored.back().first = tag;
        stored.back().second = value;
    }
}

void MaterialTagsFromStrings(const MaterialStoredTags& stored, std::map<int, int>& tags)
{
    // A repeated key keeps its first value.
    std::map<std::string, std::string> byName;
    for (const auto& entry : stored)
        byName.emplace(entry.first, entry.second);
    tags.clear();
    for (const auto& [tag, value] : byName)
        tags.emplace(ShaderLang::GetTagId(tag.c_str()), ShaderLang::GetTagId(value.c_str()));
}
