#include "Runtime/Procedural/ProceduralMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Procedural/ProcKitSystem.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"

IMPLEMENT_OBJECT_SERIALIZE(ProcKitArchive)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

// ---- Package ----

void ProcKitArchive::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(ProcKitArchive, NamedObject, &ProduceHelper<ProcKitArchive>, false);
}

ProcKitArchive::ProcKitArchive(MemoryLabel label) : NamedObject(label) {}

ProcKitArchive::~ProcKitArchive()
{
    DropData();
}

void ProcKitArchive::DropData()
{
    if (m_Data != nullptr) m_Data->Release();
    m_Data = nullptr;
}

void ProcKitArchive::SetAssembly(const std::vector<uint8_t>& assembly)
{
    m_PackageData = assembly;
    DropData();
}

ProcKitPackageData* ProcKitArchive::GetPackageData()
{
    if (m_Data == nullptr)
    {
        m_Data = ProcKitPackageData::Create();
        m_Data->assembly = m_PackageData;
    }
    return m_Data;
}

// ---- Material ----

namespace
{
bool IsPlaying()
{
    return IsApplicationPlaying();
}
} // namespace

void ProceduralMaterial::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(ProceduralMaterial, Material, &ProduceHelper<ProceduralMaterial>, false);
}

namespace
{
// Only the exact class clones: a subclass would lose its own fields through this path.
Material* CloneForRenderer(Material& source)
{
    if (source.GetClassID() != ProceduralMaterial::kClassID) return nullptr;
    return static_cast<ProceduralMaterial&>(source).Clone();
}
} // namespace

void ProceduralMaterial::InitializeClass()
{
    ProcKitSystem::CreateInstance();
    SetReloadProceduralMaterialsCallback(&ProceduralMaterial::ReloadAll);
    Material::SetProceduralCloneCallback(&CloneForRenderer);
}

void ProceduralMaterial::CleanupClass()
{
    SetReloadProceduralMaterialsCallback(nullptr);
    Material::SetProceduralCloneCallback(nullptr);
    ProcKitSystem::DestroyInstance();
}

ProceduralMaterial::ProceduralMaterial(MemoryLabel label) : Material(label)
{
    if (ProcKitSystem* system = GetProcKitSystem()) m_CreationGeneration = system->GetGeneration();
}

ProceduralMaterial::~ProceduralMaterial() = default;

ProceduralMaterial* ProceduralMaterial::Produce(int awakeMode, MemoryLabel label)
{
    ProceduralMaterial* material = NewObjectWithLabel<ProceduralMaterial>(label, label);
    Object::AssignNewInstanceID(material);
    material->Reset();
    material->AwakeAfterLoad(awakeMode);
    return material;
}

void ProceduralMaterial::FillPrototypeName()
{
    if (m_Data.prototypeName.empty()) m_Data.prototypeName = GetName();
}

ProcKitInput* ProceduralMaterial::FindInput(const char* name)
{
    for (ProcKitInput& input : m_Data.inputs)
        if (input.name == name) return &input;
    return nullptr;
}

void ProceduralMaterial::MarkAllInputsResend()
{
    for (ProcKitInput& input : m_Data.inputs)
        input.flags |= kProcInputResend;
    m_Data.flags |= kProcRegenerateAll;
}

void ProceduralMaterial::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_Data.materialInstanceID = GetInstanceID();
    FillPrototypeName();
    UpdateTextures();
    ResolveAlphaSourceUIDs();
    ProcKitSystem* system = GetProcKitSystem();
    const int behavior = m_Data.loadingBehavior;
    if (behavior != 0 && behavior != 5 && (m_Data.flags & kProcBroken) == 0 && system != nullptr)
    {
        if (!(IsPlaying() && behavior == 3)) m_PendingGenerations = 1;
        system->QueueProcKit(this, false);
    }
    if (system != nullptr) system->AddAnimatedMaterial(this);
}

void ProceduralMaterial::UpdateTextures()
{
    if (m_Textures.empty()) m_Data.flags |= kProcBroken;

    ProcKitArchive* package = m_ProcKitPackage;
    if (package == nullptr)
    {
        m_ProcKitPackage = PPtr<ProcKitArchive>();
        if (m_Data.loadingBehavior != 3)
        {
            m_Data.flags |= kProcBroken;
            return;
        }
        m_Data.SetPackageData(nullptr);
    }
    else
    {
        m_Data.SetPackageData(package->GetPackageData());
    }

    size_t imageIndex = 0;
    for (ProcKitInput& input : m_Data.inputs)
    {
        if (input.internalType != prockit::kInputImage) continue;
        Texture2D* texture = input.value.texture;
        if (texture == nullptr) input.value.texture = PPtr<Texture2D>();
        if (m_Data.imageInputs.size() <= imageIndex) m_Data.imageInputs.resize(imageIndex + 1);
        m_Data.imageInputs[imageIndex].textureInstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
        ++imageIndex;
    }

    m_Data.outputs.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i];
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            m_Data.outputs[i].Reset();
            m_Data.flags |= kProcBroken;
            break;
        }
        ProcKitOutputInfo info = texture->GetOutput();
        info.hasContent = texture->GetDataWidth() != 0 ? 1 : 0;
        info.usage = texture->GetLightmapFormat();
        m_Data.outputs[i] = info;
        if (texture->GetOwner() == nullptr) texture->SetOwner(this);
    }
}

void ProceduralMaterial::ResolveAlphaSourceUIDs()
{
    for (ProcKitOutputInfo& output : m_Data.outputs)
    {
        if (output.alphaSource == 0 || output.storedAlphaSourceUID != 0) continue;
        for (const ProcKitOutputInfo& source : m_Data.outputs)
            if (source.type == output.alphaSource)
            {
                output.storedAlphaSourceUID = source.storedUID;
                break;
            }
    }
}

void ProceduralMaterial::QueueGeneration()
{
    if (m_Data.flags & kProcRebuildTextures)
    {
        RebuildTextures();
        return;
    }
    if (IsPlaying() && m_Data.loadingBehavior == 3) return;
    ++m_PendingGenerations;
    if (ProcKitSystem* system = GetProcKitSystem()) system->QueueProcKit(this, false);
}

void ProceduralMaterial::RebuildTextures()
{
    m_Data.flags &= ~uint32_t(kProcRebuildTextures);
    if (IsPlaying() && m_Data.loadingBehavior == 3) return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
        if (ProceduralTexture* texture = reference)
            reference = PPtr<ProceduralTexture>(ProceduralTexture::CloneForMaterial(*texture, this));
    MarkAllInputsResend();
    UpdateTextures();
    if (m_Data.loadingBehavior == 0 || m_Data.loadingBehavior == 5) m_Data.flags |= kProcGenerateOnce;
    if (ProcKitSystem* system = GetProcKitSystem())
        if (!system->QueueForLinking(this)) ++m_PendingGenerations;
}

void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::CollectObjectsOfClass(kClassID, objects, 0);
    std::vector<ProceduralMaterial*> materials;
    for (Object* object : objects)
        if (object != nullptr && object->GetClassID() == kClassID) materials.push_back(static_cast<ProceduralMaterial*>(object));
    if (materials.empty()) return;
    ProcKitSystem* system = GetProcKitSystem();
    if (system != nullptr) system->WaitForIdle(nullptr);
    for (ProceduralMaterial* material : materials)
    {
        bool regenerate = reload;
        for (PPtr<ProceduralTexture>& reference : material->m_Textures)
        {
            ProceduralTexture* texture = reference;
            if (texture == nullptr || !unload) continue;
            const int state = texture->GetOutput().uploadState;
            if (state == 3 || state == 4)
            {
                texture->ResetCurrentParameters();
                texture->UnloadFromGfxDevice(false);
            }
            else
                regenerate = false;
        }
        material->m_Data.flags |= kProcTextureSettingsChanged;
        if (!regenerate) continue;
        if (material->m_Data.loadingBehavior == 3)
        {
            for (PPtr<ProceduralTexture>& reference : material->m_Textures)
                if (ProceduralTexture* texture = reference) texture->UploadToGfxDevice();
        }
        else
        {
            material->MarkAllInputsResend();
            material->QueueGeneration();
        }
    }
    if (system != nullptr) system->WaitForIdle(nullptr);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    const int rate = m_AnimationUpdateRate;
    if (rate < 1) return;
    if (time < m_LastAnimationTime || time > m_LastAnimationTime + float(rate) / 1000.0f)
    {
        m_LastAnimationTime = time;
        const float value[4] = {time, 0, 0, 0};
        SetInputValue("$time", value);
        QueueGeneration();
    }
}

void ProceduralMaterial::SetInputValue(const char* name, const float value[4], PPtr<Texture2D> texture)
{
    if (m_Data.flags & kProcBroken) return;
    if (ProcKitInput* input = FindInput(name)) ApplyInputValue(*input, value, texture);
}

void ProceduralMaterial::ApplyInputValue(ProcKitInput& input, const float given[4], PPtr<Texture2D> texture)
{
    float value[4] = {given[0], given[1], given[2], given[3]};
    const int count = ProcKitInputComponentCount(input.internalType);
    const bool integer = ProcKitInputIsInteger(input.internalType);
    if (input.type == kProcInputKindEnumeration && !input.enumValues.empty())
    {
        const int chosen = int(value[0]);
        bool known = false;
        for (const ProcKitEnumItem& item : input.enumValues)
            known |= item.value == chosen;
        if (!known) value[0] = float(input.enumValues.front().value);
    }
    else if (input.flags & kProcInputClamp)
    {
        for (int i = 0; i < count; ++i)
        {
            if (integer)
                value[i] = float(std::clamp(int(value[i] + 0.5f), int(input.minimum), int(input.maximum)));
            else
                value[i] = std::clamp(value[i], input.minimum, input.maximum);
        }
    }
    else if (integer)
    {
        for (int i = 0; i < count; ++i)
            value[i] = float(int(value[i] + 0.5f));
    }

    bool changed;
    if (input.type == kProcInputKindTexture)
    {
        if (input.value.texture != texture) input.value.texture = texture;
        changed = true;
    }
    else
    {
        changed = false;
        for (int i = 0; i < count; ++i)
            changed |= value[i] != input.value.scalar[i];
    }
    if (changed)
    {
        std::memcpy(input.value.scalar, value, sizeof(value));
        input.flags |= kProcInputChanged;
        if (m_Data.loadingBehavior == 4 || m_Data.loadingBehavior == 5)
        {
            m_Data.flags |= kProcInputsChangedSinceCache;
            MarkAllInputsResend();
        }
    }
    if ((m_Data.flags & kProcFreezeSeedAndSize) && input.IsFrozenSeedOrSize())
    {
        m_Data.flags &= ~uint32_t(kProcFreezeSeedAndSize);
        ReleaseProcKitData();
        if (ProcKitArchive* package = m_ProcKitPackage) m_Data.SetPackageData(package->GetPackageData());
        if (m_Data.loadingBehavior != 0 && m_Data.loadingBehavior != 5)
            if (ProcKitSystem* system = GetProcKitSystem()) system->QueueForLinking(this);
    }
}

void ProceduralMaterial::ApplyJobResult(ProceduralMaterialData& job)
{
    const std::vector<ProcKitInput> kept = m_Data.inputs;
    m_Data.CopyFrom(job);
    for (size_t i = 0; i < kept.size() && i < m_Data.inputs.size(); ++i)
        m_Data.inputs[i].value = kept[i].value;
    m_Data.RefreshOutputsFromTextures();
}

void ProceduralMaterial::ReleaseProcKitData()
{
    ProcKitSystem* system = GetProcKitSystem();
    if (prockit::EngineHandle* handle = GetKitHandle())
        if (system != nullptr) system->RemoveHandleUser(handle, GetInstanceID());
    m_Data.ReleaseLinkedData();
    MarkAllInputsResend();
}

void ProceduralMaterial::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    ReleaseProcKitData();
    if (ProcKitSystem* system = GetProcKitSystem())
        if (m_Data.flags & kProcAnimated) system->RemoveAnimatedMaterial(GetInstanceID());
}

void ProceduralMaterial::CheckNotFrozen(const char* operation) const
{
    if (m_Data.flags & kProcFrozen)
        RaiseInvalidOperationException(
            "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
            GetName(), operation);
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    CheckNotFrozen("Clone");
    ProceduralMaterial* clone = Produce(4, kMemBaseObject);
    clone->m_ProcKitPackage = m_ProcKitPackage;
    clone->m_Data.prototypeName = m_Data.prototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_GenerateMipmaps = m_GenerateMipmaps;
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    clone->m_Data.inputs = m_Data.inputs;
    clone->m_Data.flags = (m_Data.flags & ~uint32_t(kProcFreezeSeedAndSize)) | kProcLinkedInPackage | kProcRebuildTextures;
    clone->m_Data.SetPackageData(m_Data.packageData);
    clone->m_Data.loadingBehavior = m_Data.loadingBehavior;
    clone->m_Data.hash = m_Data.hash;
    clone->UpdateTextures();
    return clone;
}
