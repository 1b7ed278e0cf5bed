#pragma once
// The records procedural materials, their textures, the generation jobs and the prockit system
// share. A job is a ProceduralMaterialData copied from its material; it crosses to the worker and
// back, so everything it refers to is counted (package data, linked data) or an instance ID.
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Kits/ProcKit/ProcKit.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Procedural/ProcKitOutput.h"
#include "Runtime/Serialize/SerializedSet.h"

class Texture2D;
class ProceduralMaterial;
namespace prockit
{
struct EngineHandle;
}

enum ProceduralMaterialFlags : uint32_t
{
    kProcOldGenerateAtLoad = 0x1,
    kProcAnimated = 0x4,
    kProcRebuildTextures = 0x8,
    kProcFreezeSeedAndSize = 0x20,
    kProcGenerateOnce = 0x40,
    kProcLinkedInPackage = 0x80,
    kProcTextureSettingsChanged = 0x200,
    kProcBroken = 0x800,
    kProcReadable = 0x1000,
    kProcHoldsLinkedUser = 0x8000,
    kProcCacheWritten = 0x10000,
    kProcInputsChangedSinceCache = 0x20000,
    kProcFrozen = 0x40000,
    kProcRegenerateAll = 0x80000,
};

enum ProcKitInputFlags : uint32_t
{
    kProcInputFlag1 = 0x1,
    kProcInputChanged = 0x2,
    kProcInputFlag4 = 0x4,
    kProcInputResend = 0x8,
    kProcInputClamp = 0x10,
};

enum ProcKitInputKind
{
    kProcInputKindEnumeration = 7,
    kProcInputKindTexture = 8,
};

// Internal (kit) input types: 0-3 floats, 4 and 8-10 integers, 5 an image.
int ProcKitInputComponentCount(int internalType);
bool ProcKitInputIsInteger(int internalType);

struct ProcKitValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
    static const char* GetTypeString() { return "ProcKitValue"; }
};

struct ProcKitEnumItem
{
    int value = 0;
    std::string text;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
    static const char* GetTypeString() { return "ProcKitEnumItem"; }
};

struct ProcKitInput
{
    std::string name;
    std::string label;
    std::string group;
    std::string visibleIf;
    int type = 1;
    ProcKitValue value;
    int internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t currentUID = 0; // after linking; not stored
    std::vector<std::string> componentLabels;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0;
    std::vector<ProcKitEnumItem> enumValues;
    uint32_t flags = kProcInputResend;
    std::set<uint32_t> alteredTexturesUID;

    bool IsFrozenSeedOrSize() const { return name == "$outputsize" || name == "$randomseed"; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ProcKitInput"; }
};

struct ProcKitImageInput
{
    int32_t textureInstanceID = 0;
    prockit::ImageInputValue description{};
    // Owned; filled on request before generation.
    std::vector<uint8_t>* pixels = nullptr;
};

// One output of a material as its texture shows it.
struct ProcKitOutputInfo
{
    int32_t textureInstanceID = 0;
    int type = 0;
    int stateFlags = 0; // 0x2 a device texture exists, 0x4 bind into the material after the next upload
    int alphaSource = 0;
    uint32_t pushedUID = 0;
    int generatedFormat = 0;
    int format = 0;
    uint8_t alphaSourceIsGrayscale = 1;
    uint8_t alphaSourceIsInverted = 0;
    int mipmaps = 0;
    uint32_t uid = 0;
    uint32_t storedUID = 0;
    uint32_t alphaSourceUID = 0;
    uint32_t storedAlphaSourceUID = 0;
    int uploadState = 0; // 0 nothing, 1 placeholder, 3 baked data, 4 generated
    uint8_t hasContent = 0;
    int usage = 0;

    void Reset() { *this = ProcKitOutputInfo(); }
};

enum ProcKitOutputStateFlags
{
    kProcOutputHasDeviceTexture = 0x2,
    kProcOutputBindAfterUpload = 0x4,
};

// What linking needs of a package: its assembly and the linked bytes saved per prototype. Shared
// by the archive, its materials and their jobs.
struct ProcKitPackageData
{
    std::atomic<int> refCount{1};
    std::map<std::string, std::vector<uint8_t>> storedLinked;
    std::vector<uint8_t> assembly;
    // Worker only, within one link pass.
    bool pushed = false;
    std::set<std::string> pushedPrototypes;

    static ProcKitPackageData* Create();
    void Retain() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
};

// Linked graphs and the kit handle computing them.
struct LinkedProcKitData
{
    uint8_t* linkedBytes = nullptr;
    size_t linkedSize = 0;
    prockit::EngineHandle* kitHandle = nullptr;
    std::atomic<int> refCount{0};
    std::atomic<int> userCount{0};
    bool borrowed = false; // the bytes belong to the package
    int budgetLevel = 0;
    int restingLevel = 4;

    static LinkedProcKitData* Create();
    void Retain() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    void AddUser() { userCount.fetch_add(1, std::memory_order_acq_rel); }
    void RemoveUser() { userCount.fetch_sub(1, std::memory_order_acq_rel); }
};

// The run-time record of a material, and the type of a generation job.
struct ProceduralMaterialData
{
    int32_t materialInstanceID = 0;
    LinkedProcKitData* linkedData = nullptr;
    ProcKitPackageData* packageData = nullptr;
    std::string prototypeName;
    uint32_t flags = 0;
    std::vector<ProcKitInput> inputs;
    std::vector<ProcKitImageInput> imageInputs;
    std::vector<ProcKitOutputInfo> outputs;
    Hash128 hash;
    int loadingBehavior = 1;

    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData&) = delete;
    ProceduralMaterialData& operator=(const ProceduralMaterialData&) = delete;
    ~ProceduralMaterialData();

    static ProceduralMaterialData* CreateJob();
    static void DestroyJob(ProceduralMaterialData* job);

    void CopyFrom(const ProceduralMaterialData& source);
    void InitFromMaterial(const ProceduralMaterial& material);
    void RefreshOutputsFromTextures();
    void ReleaseLinkedData();
    void SetPackageData(ProcKitPackageData* data);
    void FreeImageInputs();
    prockit::EngineHandle* GetKitHandle() const { return linkedData != nullptr ? linkedData->kitHandle : nullptr; }

    // Worker side (ProcKitLinking.cpp).
    bool StartComputation(std::map<int32_t, ProcKitOutputResult>& results);
    void ApplyInputs(bool& changed, int pass, std::set<uint32_t>& toCompute);
    void ApplyOutputs(bool& changed, int pass, std::set<uint32_t>& toCompute, const std::set<uint32_t>& restored);
    bool ReadOutputCache(std::set<uint32_t>& restored);
    void WriteOutputCache(const std::map<int32_t, ProcKitOutputResult>& results, const std::set<uint32_t>& restored);
};

// Links every job of the list that is not broken and not of loading behaviour 3.
void PackProcKits(std::vector<ProceduralMaterialData*>& jobs);

template <class TransferFunction> void ProcKitInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(label, "label");
    transfer.Align();
    transfer.Transfer(group, "group");
    transfer.Align();
    transfer.Transfer(visibleIf, "visibleIf");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    SerializedSet<uint32_t> altered;
    if constexpr (!TransferFunction::IsReading()) altered.assign(alteredTexturesUID.begin(), alteredTexturesUID.end());
    transfer.Transfer(altered, "alteredTexturesUID");
    if constexpr (TransferFunction::IsReading())
    {
        alteredTexturesUID.clear();
        alteredTexturesUID.insert(altered.begin(), altered.end());
    }
    transfer.Transfer(enumValues, "enumValues");
    // Every input goes to the kit again after a load.
    if constexpr (TransferFunction::IsReading()) flags = (flags & ~uint32_t(kProcInputFlag4)) | kProcInputResend;
}
