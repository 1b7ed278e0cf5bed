// Linking the graphs of procedural materials and running their generation, on the prockit worker;
// and the operations on the records that jobs are made of.
#include <cstring>
#include <new>

#include "Kits/ProcKit/ProcKit.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Procedural/ProcKitSystem.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralOutputCache.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Support/CacheFolders.h"

int ProcKitInputComponentCount(int internalType)
{
    switch (internalType)
    {
    case 0:
    case 4: return 1;
    case 1:
    case 8: return 2;
    case 2:
    case 9: return 3;
    case 3:
    case 10: return 4;
    default: return 0;
    }
}

bool ProcKitInputIsInteger(int internalType)
{
    return internalType == 4 || internalType == 8 || internalType == 9 || internalType == 10;
}

// ---- Counted records ----

ProcKitPackageData* ProcKitPackageData::Create()
{
    void* memory = MallocWithLabel(sizeof(ProcKitPackageData), alignof(ProcKitPackageData), kMemProcKit);
    return memory != nullptr ? new (memory) ProcKitPackageData() : nullptr;
}

void ProcKitPackageData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    this->~ProcKitPackageData();
    FreeWithLabel(this, kMemProcKit);
}

LinkedProcKitData* LinkedProcKitData::Create()
{
    void* memory = MallocWithLabel(sizeof(LinkedProcKitData), 32, kMemProcKit);
    return memory != nullptr ? new (memory) LinkedProcKitData() : nullptr;
}

void LinkedProcKitData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    ProcKitSystem* system = GetProcKitSystem();
    if (system != nullptr) system->ForgetLinkedData(this);
    if (kitHandle != nullptr)
    {
        if (system != nullptr)
            system->ReleaseKitHandle(kitHandle);
        else
            prockit::EngineReleaseHandle(kitHandle);
    }
    if (!borrowed && linkedBytes != nullptr) FreeWithLabel(linkedBytes, kMemProcKit);
    this->~LinkedProcKitData();
    FreeWithLabel(this, kMemProcKit);
}

// ---- Material data ----

ProceduralMaterialData* ProceduralMaterialData::CreateJob()
{
    void* memory = MallocWithLabel(sizeof(ProceduralMaterialData), 16, kMemProcKit);
    return memory != nullptr ? new (memory) ProceduralMaterialData() : nullptr;
}

void ProceduralMaterialData::DestroyJob(ProceduralMaterialData* job)
{
    if (job == nullptr) return;
    job->~ProceduralMaterialData();
    FreeWithLabel(job, kMemProcKit);
}

ProceduralMaterialData::~ProceduralMaterialData()
{
    ReleaseLinkedData();
    FreeImageInputs();
}

void ProceduralMaterialData::ReleaseLinkedData()
{
    if (linkedData != nullptr) linkedData->Release();
    linkedData = nullptr;
    SetPackageData(nullptr);
}

void ProceduralMaterialData::SetPackageData(ProcKitPackageData* data)
{
    if (data != nullptr) data->Retain();
    if (packageData != nullptr) packageData->Release();
    packageData = data;
}

void ProceduralMaterialData::FreeImageInputs()
{
    for (ProcKitImageInput& image : imageInputs)
    {
        delete image.pixels;
        image.pixels = nullptr;
        image.description = prockit::ImageInputValue{};
    }
}

void ProceduralMaterialData::CopyFrom(const ProceduralMaterialData& source)
{
    if (&source == this) return;
    if (source.linkedData != nullptr) source.linkedData->Retain();
    if (linkedData != nullptr) linkedData->Release();
    materialInstanceID = source.materialInstanceID;
    linkedData = source.linkedData;
    flags = source.flags;
    inputs = source.inputs;
    outputs = source.outputs;
    FreeImageInputs();
    imageInputs.resize(source.imageInputs.size());
    for (size_t i = 0; i < imageInputs.size(); ++i)
    {
        imageInputs[i].textureInstanceID = source.imageInputs[i].textureInstanceID;
        imageInputs[i].description = source.imageInputs[i].description;
        imageInputs[i].description.pixels = nullptr; // copies own no pixels
    }
    prototypeName = source.prototypeName;
    loadingBehavior = source.loadingBehavior;
    hash = source.hash;
    SetPackageData(source.packageData);
}

void ProceduralMaterialData::InitFromMaterial(const ProceduralMaterial& material)
{
    CopyFrom(material.GetData());
    for (ProcKitOutputInfo& output : outputs)
    {
        bool listed = false;
        for (const PPtr<ProceduralTexture>& texture : material.GetTextures())
            listed |= texture.GetInstanceID() == output.textureInstanceID && output.textureInstanceID != 0;
        if (listed) output.hasContent = FindInstanceIDInMap(output.textureInstanceID) != nullptr ? 1 : 0;
    }
}

void ProceduralMaterialData::RefreshOutputsFromTextures()
{
    for (ProcKitOutputInfo& output : outputs)
    {
        Object* object = FindInstanceIDInMap(output.textureInstanceID);
        if (object == nullptr || object->GetClassID() != ProceduralTexture::kClassID) continue;
        ProceduralTexture* texture = static_cast<ProceduralTexture*>(object);
        texture->SetOutputInfo(output);
        output.hasContent = texture->GetDataWidth() != 0 ? 1 : 0;
    }
}

// ---- Linking ----

namespace
{
ProceduralMaterialData* s_CurrentLinkJob = nullptr;

void MarkBroken(std::vector<ProceduralMaterialData*>& jobs)
{
    for (ProceduralMaterialData* job : jobs)
        job->flags |= kProcBroken;
}

void LinkError(const char* message, const ProceduralMaterialData* job)
{
    if (job != nullptr)
        ErrorStringWithInstanceID(message, job->materialInstanceID);
    else
        ErrorString(message);
}

int KitFormatForGenerated(int textureFormat)
{
    switch (textureFormat)
    {
    case 10: return 1;
    case 12: return 17;
    case 32:
    case 33: return 7;
    case 34: return 11;
    default: return 0;
    }
}

// Learns the inputs' package identifiers from a link of the assembly alone.
bool LearnInputIdentifiers(ProceduralMaterialData& job, ProcKitSystem& system)
{
    prockit::LinkerContext* context = nullptr;
    prockit::LinkerHandle* handle = nullptr;
    const void* bytes = nullptr;
    size_t size = 0;
    const std::vector<uint8_t>& assembly = job.packageData->assembly;
    bool ok = prockit::LinkerCreateContext(&context, prockit::kLinkerInterfaceVersion, prockit::kTargetEngine) == 0 &&
              prockit::LinkerCreateHandle(&handle, context) == 0 &&
              prockit::prockitLinkerHandlePushAssemblyMemory(handle, assembly.data(), assembly.size()) == 0 &&
              prockit::prockitLinkerHandleLink(handle, &bytes, &size) == 0;
    if (ok)
    {
        prockit::EngineHandle* engine = nullptr;
        if (prockit::prockitHandleInit(&engine, system.GetKitContext(), bytes, size, nullptr) == 0)
        {
            for (ProcKitInput& input : job.inputs)
            {
                prockit::InputDescription description{};
                if (prockit::EngineGetInputDescription(engine, input.internalIndex, &description) == 0)
                    input.internalIdentifier = description.uid;
            }
            prockit::EngineReleaseHandle(engine);
        }
    }
    if (handle != nullptr) prockit::LinkerReleaseHandle(handle);
    if (context != nullptr) prockit::LinkerReleaseContext(context);
    return ok;
}

bool StoreLinkedDataCopy(LinkedProcKitData& record, const void* bytes, size_t size)
{
    record.linkedBytes = static_cast<uint8_t*>(MallocWithLabel(size, 32, kMemProcKit));
    if (record.linkedBytes == nullptr) return false;
    std::memcpy(record.linkedBytes, bytes, size);
    record.linkedSize = size;
    record.borrowed = false;
    return true;
}
} // namespace

void OnLinkerUIDCollision(void*, int kind, uint32_t oldUID, uint32_t newUID)
{
    ProceduralMaterialData* job = s_CurrentLinkJob;
    if (job == nullptr) return;
    if (kind == 0)
    {
        for (ProcKitOutputInfo& output : job->outputs)
        {
            if (output.storedUID == oldUID) output.uid = newUID;
            if (output.storedAlphaSourceUID == oldUID) output.alphaSourceUID = newUID;
        }
    }
    else if (kind == 1)
    {
        for (ProcKitInput& input : job->inputs)
            if (input.internalIdentifier == oldUID)
            {
                input.currentUID = newUID;
                break;
            }
    }
}

uint32_t ShuffleOutputs(prockit::LinkerHandle* handle, std::vector<ProcKitOutputInfo>& outputs,
                        std::vector<ProcKitInput>& inputs)
{
    for (ProcKitOutputInfo& output : outputs)
    {
        output.pushedUID = output.uid;
        const uint32_t u = output.uid;
        prockit::ShuffleRecord record{};
        if (output.usage == 3)
        {
            record.levelsApply = 1;
            for (int c = 0; c < 3; ++c)
                record.channels[c] = {u, 1, 1.0f, 0.0f};
            record.channels[3] = {u, 0, 0.0f, 1.0f};
        }
        else if (output.usage == 4)
        {
            record.levelsApply = 1;
            record.channels[0] = {u, 0, 0.0f, 1.0f};
            record.channels[1] = {u, 1, 1.0f, 0.0f};
            record.channels[2] = {u, 2, 0.0f, 1.0f};
            record.channels[3] = {u, 3, 0.0f, 1.0f};
        }
        else
        {
            record.channels[0] = {u, 0, 0, 0};
            record.channels[1] = {u, 1, 0, 0};
            record.channels[2] = {u, 2, 0, 0};
            const uint32_t alphaUID = output.alphaSource != 0 && output.alphaSourceUID != 0 ? output.alphaSourceUID : u;
            record.channels[3] = {alphaUID, output.alphaSourceIsGrayscale ? 0 : 3, 0, 0};
            if (output.alphaSourceIsInverted)
            {
                record.levelsApply = 1;
                for (int c = 0; c < 3; ++c)
                {
                    record.channels[c].levelAt0 = 0.0f;
                    record.channels[c].levelAt1 = 1.0f;
                }
                record.channels[3].levelAt0 = 1.0f;
                record.channels[3].levelAt1 = 0.0f;
            }
        }
        if (output.generatedFormat == kTexFormatARGB32)
        {
            const prockit::ChannelShuffle rgba[4] = {record.channels[0], record.channels[1], record.channels[2],
                                                     record.channels[3]};
            record.channels[0] = rgba[3];
            record.channels[1] = rgba[0];
            record.channels[2] = rgba[1];
            record.channels[3] = rgba[2];
        }
        uint32_t newUID = 0;
        const uint32_t result = prockit::LinkerDeclareOutput(handle, &newUID, KitFormatForGenerated(output.generatedFormat),
                                                             output.mipmaps, prockit::kOutputOption, &record);
        if (result != 0) return result;
        output.uid = newUID;
        if (output.alphaSource != 0)
            for (ProcKitInput& input : inputs)
                if (input.alteredTexturesUID.count(output.storedAlphaSourceUID) != 0)
                    input.alteredTexturesUID.insert(output.storedUID);
    }
    return 0;
}

void PackProcKits(std::vector<ProceduralMaterialData*>& jobs)
{
    if (jobs.empty()) return;
    ProcKitSystem* system = GetProcKitSystem();
    prockit::LinkerContext* context = nullptr;
    prockit::LinkerHandle* linker = nullptr;
    if (system == nullptr ||
        prockit::LinkerCreateContext(&context, prockit::kLinkerInterfaceVersion, prockit::kTargetEngine) != 0 ||
        prockit::LinkerSetCallback(context, prockit::kCallbackUIDCollision, &OnLinkerUIDCollision, nullptr) != 0 ||
        prockit::LinkerCreateHandle(&linker, context) != 0)
    {
        ErrorString("Failed to initialize prockit linker");
        MarkBroken(jobs);
        if (context != nullptr) prockit::LinkerReleaseContext(context);
        return;
    }

    std::vector<ProceduralMaterialData*> linked;
    for (ProceduralMaterialData* job : jobs)
    {
        if ((job->flags & kProcBroken) || job->loadingBehavior == 3) continue;
        if (job->packageData == nullptr)
        {
            LinkError("Failed to initialize prockit linker", job);
            job->flags |= kProcBroken;
            continue;
        }
        s_CurrentLinkJob = job;
        for (ProcKitOutputInfo& output : job->outputs)
            output.uid = output.storedUID;
        if (!job->inputs.empty() && job->inputs.front().internalIdentifier == 0 && !LearnInputIdentifiers(*job, *system))
        {
            LinkError("Failed to initialize prockit linker", job);
            job->flags |= kProcBroken;
            continue;
        }
        for (ProcKitInput& input : job->inputs)
            input.currentUID = input.internalIdentifier;
        for (ProcKitOutputInfo& output : job->outputs)
            output.alphaSourceUID = output.storedAlphaSourceUID;

        ProcKitPackageData& package = *job->packageData;
        if (!package.pushed || package.pushedPrototypes.count(job->prototypeName) != 0)
        {
            if (prockit::prockitLinkerHandlePushAssemblyMemory(linker, package.assembly.data(), package.assembly.size()) != 0)
            {
                LinkError("Failed to pack prockit (prockitLinkerHandlePushAssemblyMemory)", job);
                job->flags |= kProcBroken;
                continue;
            }
        }
        package.pushed = true;
        package.pushedPrototypes.insert(job->prototypeName);

        if (const uint32_t code = ShuffleOutputs(linker, job->outputs, job->inputs))
        {
            LinkError(FormatString("Failed to pack prockit (ShuffleOutputs, %d)", int(code)).c_str(), job);
            job->flags |= kProcBroken;
            continue;
        }
        if (job->flags & kProcFreezeSeedAndSize)
        {
            for (const ProcKitInput& input : job->inputs)
            {
                if (!input.IsFrozenSeedOrSize()) continue;
                const int32_t values[4] = {int32_t(input.value.scalar[0]), int32_t(input.value.scalar[1]),
                                           int32_t(input.value.scalar[2]), int32_t(input.value.scalar[3])};
                if (prockit::LinkerFixInput(linker, input.currentUID, values) != 0) break;
            }
        }
        linked.push_back(job);
    }
    s_CurrentLinkJob = nullptr;

    auto finish = [&] {
        for (ProceduralMaterialData* job : jobs)
            if (job->packageData != nullptr)
            {
                job->packageData->pushed = false;
                job->packageData->pushedPrototypes.clear();
            }
        prockit::LinkerReleaseHandle(linker);
        prockit::LinkerReleaseContext(context);
    };

    if (!linked.empty())
    {
        if (prockit::prockitLinkerHandleSelectOutputs(linker, prockit::kSelectDeselectAll, 0) != 0)
        {
            LinkError("Failed to pack prockits (prockitLinkerHandleSelectOutputs)", nullptr);
            MarkBroken(linked);
            finish();
            return;
        }
        for (size_t i = linked.size(); i-- > 0;)
        {
            for (const ProcKitOutputInfo& output : linked[i]->outputs)
            {
                const uint32_t code = prockit::prockitLinkerHandleSelectOutputs(linker, prockit::kSelectOne, output.pushedUID);
                if (code != 0)
                {
                    LinkError(FormatString("Failed to pack prockit (ProcKit_Linker_Select_Select, %d)", int(code)).c_str(),
                              linked[i]);
                    linked[i]->flags |= kProcBroken;
                    linked.erase(linked.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
        }
    }
    if (linked.empty())
    {
        finish();
        return;
    }

    LinkedProcKitData* record = LinkedProcKitData::Create();
    if (record == nullptr)
    {
        LinkError("Could not allocate memory for ProcKit data (PackProcKits)", nullptr);
        MarkBroken(linked);
        finish();
        return;
    }
    record->Retain();

    ProceduralMaterialData* first = linked.front();
    const bool single = linked.size() == 1 && (first->flags & kProcLinkedInPackage) != 0;
    ProcKitPackageData& package = *first->packageData;
    auto stored = package.storedLinked.find(first->prototypeName);
    if (single && stored != package.storedLinked.end())
    {
        record->linkedBytes = stored->second.data();
        record->linkedSize = 0; // the kit takes the size the bytes record
        record->borrowed = true;
    }
    else
    {
        const void* bytes = nullptr;
        size_t size = 0;
        if (prockit::prockitLinkerHandleLink(linker, &bytes, &size) != 0)
        {
            LinkError("Failed to pack prockits (prockitLinkerHandleLink)", first);
            MarkBroken(linked);
            record->Release();
            finish();
            return;
        }
        bool placed = false;
        if (single)
        {
            if (stored != package.storedLinked.end())
                WarningString("Trying to save linked prockit data to a package that already has it");
            std::vector<uint8_t>& copy = package.storedLinked[first->prototypeName];
            copy.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
            record->linkedBytes = copy.data();
            record->linkedSize = size;
            record->borrowed = true;
            placed = true;
        }
        if (!placed && !StoreLinkedDataCopy(*record, bytes, size))
        {
            LinkError("Could not allocate memory for ProcKit linked data", nullptr);
            MarkBroken(linked);
            record->Release();
            finish();
            return;
        }
    }
    finish();

    if (prockit::prockitHandleInit(&record->kitHandle, system->GetKitContext(), record->linkedBytes, record->linkedSize,
                                   nullptr) != 0)
    {
        record->kitHandle = nullptr;
        LinkError("Failed to pack prockits (prockitHandleInit)", first);
        MarkBroken(linked);
        record->Release();
        return;
    }
    for (ProceduralMaterialData* job : linked)
    {
        bool ok = true;
        for (ProcKitInput& input : job->inputs)
        {
            input.internalIndex = uint32_t(-1);
            prockit::InputDescription description{};
            for (uint32_t i = 0; prockit::EngineGetInputDescription(record->kitHandle, i, &description) == 0; ++i)
                if (description.uid == input.currentUID)
                {
                    input.internalIndex = i;
                    break;
                }
            if (input.internalIndex == uint32_t(-1) &&
                !((job->flags & kProcFreezeSeedAndSize) && input.IsFrozenSeedOrSize()))
                ok = false;
        }
        if (!ok)
        {
            LinkError("Failed to pack prockits (ProcKitInputDesc)", job);
            job->flags |= kProcBroken;
            continue;
        }
        record->Retain();
        record->AddUser();
        job->flags |= kProcHoldsLinkedUser;
        if (job->linkedData != nullptr) job->linkedData->Release();
        job->linkedData = record;
        ProcKitCommand user;
        user.code = ProcKitCommand::kAddHandleUser;
        user.handle = record->kitHandle;
        user.materialID = job->materialInstanceID;
        system->PostResult(std::move(user), true);
    }
    record->Release();
}

// ---- Generation ----

void ProceduralMaterialData::ApplyInputs(bool& changed, int pass, std::set<uint32_t>& toCompute)
{
    ProcKitSystem* system = GetProcKitSystem();
    prockit::EngineHandle* handle = GetKitHandle();
    size_t imageCount = 0;
    for (ProcKitInput& input : inputs)
    {
        const bool frozen = (flags & kProcFreezeSeedAndSize) && input.IsFrozenSeedOrSize();
        if (input.flags & kProcInputResend) changed = true;
        else if (frozen) continue;
        const bool isImage = input.internalType == prockit::kInputImage;
        const size_t imageIndex = imageCount;
        if (isImage) ++imageCount;

        if (pass == 1)
        {
            if ((input.flags & (kProcInputChanged | kProcInputFlag4)) && !(input.flags & kProcInputFlag1))
            {
                if (const uint32_t code = prockit::EnginePushInput(handle, prockit::kPushHint, input.internalIndex,
                                                                   uint32_t(input.internalType), nullptr, nullptr))
                    system->PostError("Failed to apply prockit input as hint", materialInstanceID, code);
            }
            if (input.flags & (kProcInputChanged | kProcInputFlag4))
            {
                changed = true;
                input.flags &= ~uint32_t(kProcInputChanged);
            }
            if (input.flags & kProcInputResend)
            {
                changed = true;
                input.flags &= ~uint32_t(kProcInputResend);
            }
            continue;
        }

        if (((input.flags & (kProcInputResend | kProcInputChanged)) || isImage) && !frozen)
        {
            uint32_t code = 0;
            bool pushed = true;
            if (input.internalType >= 0 && input.internalType <= 3)
                code = prockit::EnginePushInput(handle, 0, input.internalIndex, uint32_t(input.internalType),
                                                input.value.scalar, nullptr);
            else if (ProcKitInputIsInteger(input.internalType))
            {
                const int32_t values[4] = {int32_t(input.value.scalar[0]), int32_t(input.value.scalar[1]),
                                           int32_t(input.value.scalar[2]), int32_t(input.value.scalar[3])};
                code = prockit::EnginePushInput(handle, 0, input.internalIndex, uint32_t(input.internalType), values,
                                                nullptr);
            }
            else if (isImage)
            {
                if (imageIndex >= imageInputs.size())
                {
                    system->PostError("Failed to apply prockit input image", materialInstanceID, 0);
                    pushed = false;
                }
                else
                {
                    // Each job reads its textures afresh: a copy never carries pixels.
                    ProcKitImageInput& image = imageInputs[imageIndex];
                    if (image.pixels == nullptr)
                    {
                        image.description = prockit::ImageInputValue{};
                        if (image.textureInstanceID != 0) system->FetchTextureInput(materialInstanceID, image);
                    }
                    code = prockit::EnginePushInput(handle, 0, input.internalIndex, prockit::kInputImage,
                                                    &image.description, nullptr);
                }
            }
            else
            {
                system->PostError("Unsupported prockit input type", materialInstanceID, 0);
                pushed = false;
            }
            if (pushed && code != 0) system->PostError("Failed to apply prockit input", materialInstanceID, 0);
        }
        toCompute.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

void ProceduralMaterialData::ApplyOutputs(bool& changed, int pass, std::set<uint32_t>& toCompute,
                                          const std::set<uint32_t>& restored)
{
    ProcKitSystem* system = GetProcKitSystem();
    if (pass == 0)
        for (const ProcKitOutputInfo& output : outputs)
            if (output.textureInstanceID != 0 && output.hasContent == 0)
            {
                toCompute.insert(output.storedUID);
                changed = true;
            }
    std::map<uint32_t, ProcKitOutputInfo>& current = system->CurrentOutputs();
    current.clear();
    std::vector<uint32_t> uids;
    for (const ProcKitOutputInfo& output : outputs)
    {
        if (output.textureInstanceID == 0 || toCompute.count(output.storedUID) == 0 || restored.count(output.storedUID) != 0)
            continue;
        current[output.uid] = output;
        uids.push_back(output.uid);
    }
    if (uids.empty())
    {
        toCompute.clear();
        changed = false;
        return;
    }
    const uint32_t pushFlags = pass == 0 ? prockit::kPushOutputUIDs : (prockit::kPushOutputUIDs | prockit::kPushHint);
    if (const uint32_t code = prockit::EnginePushOutputs(GetKitHandle(), pushFlags, uids.data(), uint32_t(uids.size()), nullptr))
        system->PostError("Failed to apply prockit texture outputs", materialInstanceID, code);
}

namespace
{
std::vector<OutputCacheOutput> CacheOutputs(const ProceduralMaterialData& job)
{
    std::vector<OutputCacheOutput> list;
    for (const ProcKitOutputInfo& output : job.outputs)
        list.push_back(OutputCacheOutput{output.storedUID, output.textureInstanceID, output.generatedFormat,
                                         output.uploadState});
    return list;
}

Cache& CurrentCache()
{
    return GetCachingManager().GetCurrentCache();
}
} // namespace

bool ProceduralMaterialData::ReadOutputCache(std::set<uint32_t>& restored)
{
    if ((loadingBehavior != 4 && loadingBehavior != 5) || (flags & kProcInputsChangedSinceCache)) return false;
    Cache& cache = CurrentCache();
    const std::string folder = cache.GetFolderPath(GetOutputCacheFolder(hash), true);
    if (folder.empty()) return false;
    std::map<int32_t, ProcKitOutputResult> local;
    const bool all = ::ReadOutputCache(folder, CacheOutputs(*this), local, restored, &cache);
    if (ProcKitSystem* system = GetProcKitSystem())
        system->TakeRestoredOutputs(local);
    else
        FreeOutputResults(local);
    return all;
}

void ProceduralMaterialData::WriteOutputCache(const std::map<int32_t, ProcKitOutputResult>& results,
                                              const std::set<uint32_t>& restored)
{
    if ((loadingBehavior != 4 && loadingBehavior != 5) || (flags & (kProcCacheWritten | kProcInputsChangedSinceCache)))
        return;
    Cache& cache = CurrentCache();
    const std::string folder = cache.GetFolderPath(GetOutputCacheFolder(hash), true);
    if (folder.empty()) return;
    if (::WriteOutputCache(folder, CacheOutputs(*this), results, restored, &cache)) flags |= kProcCacheWritten;
}

bool ProceduralMaterialData::StartComputation(std::map<int32_t, ProcKitOutputResult>& results)
{
    if (flags & kProcBroken) return true;
    ProcKitSystem* system = GetProcKitSystem();
    std::set<uint32_t> restored;
    if (ReadOutputCache(restored))
    {
        for (ProcKitInput& input : inputs)
            input.flags &= ~uint32_t(kProcInputResend);
        flags &= ~uint32_t(kProcRegenerateAll);
        return true;
    }
    if (linkedData == nullptr || linkedData->kitHandle == nullptr) return false;
    system->ActivateLinkedData(linkedData);
    const bool all = (flags & kProcRegenerateAll) != 0;
    flags &= ~uint32_t(kProcRegenerateAll);
    const bool readable = (flags & kProcReadable) != 0;
    bool changed = false;
    std::set<uint32_t> toCompute;
    ApplyInputs(changed, 0, toCompute);
    if (all || readable)
        for (const ProcKitOutputInfo& output : outputs)
            toCompute.insert(output.storedUID);
    ApplyOutputs(changed, 0, toCompute, restored);
    ApplyInputs(changed, 1, toCompute);
    ApplyOutputs(changed, 1, toCompute, restored);
    prockit::EngineHandle* handle = linkedData->kitHandle;
    if (!all && !readable && !changed)
    {
        prockit::EngineFlush(handle);
        return false;
    }
    if (const uint32_t code = prockit::EngineStart(handle, 0))
        system->PostError("Failed to start prockit computation", materialInstanceID, code);
    prockit::EngineFlush(handle);
    WriteOutputCache(results, restored);
    return true;
}
