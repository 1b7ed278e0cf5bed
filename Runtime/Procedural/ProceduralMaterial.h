#pragma once
// A material whose textures the procedural-material kit generates from a package's graph: its
// inputs, its output textures, its loading behaviour and the run-time record that jobs copy.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Procedural/ProceduralTypes.h"

class ProceduralTexture;

// A procedural package: the kit assembly of its graphs and the linked data saved per prototype.
class ProcKitArchive : public NamedObject
{
    DECLARE_OBJECT_CLASS(ProcKitArchive, NamedObject, 184, "ProcKitArchive")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit ProcKitArchive(MemoryLabel label);
    ~ProcKitArchive() override;

    // The shared data, made from the stored assembly on first use.
    ProcKitPackageData* GetPackageData();
    void SetAssembly(const std::vector<uint8_t>& assembly);

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_PackageData, "m_PackageData");
        transfer.Align();
        if constexpr (TransferFunction::IsReading()) DropData();
    }

private:
    void DropData();

    std::vector<uint8_t> m_PackageData;
    ProcKitPackageData* m_Data = nullptr;
};

class ProceduralMaterial : public Material
{
    DECLARE_OBJECT_CLASS(ProceduralMaterial, Material, 185, "ProceduralMaterial")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit ProceduralMaterial(MemoryLabel label);
    ~ProceduralMaterial() override;

    static void InitializeClass();
    static void CleanupClass();

    static ProceduralMaterial* Produce(int awakeMode, MemoryLabel label);
    ProceduralMaterial* Clone();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override {}

    void SetInputValue(const char* name, const float value[4], PPtr<Texture2D> texture = PPtr<Texture2D>());
    void ApplyInputValue(ProcKitInput& input, const float value[4], PPtr<Texture2D> texture = PPtr<Texture2D>());
    void UpdateAnimation(float time);
    void QueueGeneration();
    void RebuildTextures();
    void UpdateTextures();
    void ResolveAlphaSourceUIDs();
    void ApplyJobResult(ProceduralMaterialData& job);
    void ReleaseProcKitData();
    static void ReloadAll(bool unload, bool reload);
    prockit::EngineHandle* GetKitHandle() const { return m_Data.GetKitHandle(); }
    void CheckNotFrozen(const char* operation) const;

    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    uint32_t GetFlags() const { return m_Data.flags; }
    void SetFlags(uint32_t flags) { m_Data.flags = flags; }
    int GetLoadingBehavior() const { return m_Data.loadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_Data.loadingBehavior = behavior; }
    std::vector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    const std::vector<PPtr<ProceduralTexture>>& GetTextures() const { return m_Textures; }
    void SetPackage(ProcKitArchive* package) { m_ProcKitPackage = package; }
    PPtr<ProcKitArchive> GetPackage() const { return m_ProcKitPackage; }
    int& PendingGenerations() { return m_PendingGenerations; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int milliseconds) { m_AnimationUpdateRate = milliseconds; }
    float GetLastAnimationTime() const { return m_LastAnimationTime; }
    int GetCreationGeneration() const { return m_CreationGeneration; }
    ProcKitInput* FindInput(const char* name);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void MarkAllInputsResend();
    void FillPrototypeName();

    int m_PendingGenerations = 0;
    PPtr<ProcKitArchive> m_ProcKitPackage;
    int m_Width = 9;
    int m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_Data;
    int m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0;
    int m_CreationGeneration = 0;
};

template <class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (requires { transfer.DidReadLastField(); })
    {
        // Old data kept one size for both sides.
        if (transfer.IsStoredVersionAtMost(2))
        {
            int maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            if (transfer.DidReadLastField()) m_Width = m_Height = maximumSize;
        }
    }
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    if constexpr (requires { transfer.DidReadLastField(); })
    {
        if (!transfer.DidReadLastField()) m_GenerateMipmaps = true;
    }
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Data.flags, "m_Flags");
    if constexpr (TransferFunction::IsReading())
    {
        m_Data.loadingBehavior = int(m_Data.flags & kProcOldGenerateAtLoad);
        m_Data.flags = (m_Data.flags & ~uint32_t(kProcOldGenerateAtLoad | kProcInputsChangedSinceCache)) |
                       kProcRegenerateAll;
    }
    else if constexpr (TransferFunction::IsWriting() || std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        // A save is what lets the output cache be used again after an input change.
        m_Data.flags &= ~uint32_t(kProcInputsChangedSinceCache);
    }
    transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_ProcKitPackage, "m_ProcKitPackage");
    transfer.Transfer(m_Data.inputs, "m_Inputs");
    FillPrototypeName();
    transfer.Transfer(m_Data.prototypeName, "m_PrototypeName");
    transfer.Align();
    FillPrototypeName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Data.hash, "m_Hash");
}
