#include "Runtime/Procedural/ProcKitSystem.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Kits/ProcKit/ProcKit.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Kits/ProcKit/ProcKitGraph.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralOutputCache.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
ProcKitSystem* s_System = nullptr;

ProceduralMaterial* FindMaterial(int32_t id)
{
    Object* object = FindInstanceIDInMap(id);
    return object != nullptr && object->GetClassID() == ProceduralMaterial::kClassID ? static_cast<ProceduralMaterial*>(object)
                                                                                      : nullptr;
}

ProceduralTexture* FindTexture(int32_t id)
{
    Object* object = FindInstanceIDInMap(id);
    return object != nullptr && object->GetClassID() == ProceduralTexture::kClassID ? static_cast<ProceduralTexture*>(object)
                                                                                     : nullptr;
}

int64_t ProcKitMemoryBudgetForLevel(int level)
{
    switch (level)
    {
    case 0: return 67108864;
    case 1: return 134217728;
    case 2: return 268435456;
    case 3: return 0;
    default: return 1;
    }
}

void PlayerLoopUpdate()
{
    if (s_System != nullptr) s_System->Update(false);
}
bool LoadingIsProcessing()
{
    return s_System != nullptr && s_System->IsBusy();
}
void LoadingUpdate(bool loading)
{
    if (s_System != nullptr) s_System->Update(loading);
}
void LoadingAddOperation()
{
    if (s_System != nullptr) s_System->IncrementGeneration();
}
} // namespace

ProcKitSystem* GetProcKitSystem()
{
    return s_System;
}

ProcKitSystem* GetProcKitSystemB()
{
    return s_System;
}

void ProcKitSystem::CreateInstance()
{
    if (s_System != nullptr) return;
    s_System = new ProcKitSystem();
    // Generation starts with the engine.
    s_System->m_GenerationEnabled.store(1, std::memory_order_release);
    GetPlayerLoopServices().procKitSystemUpdate = &PlayerLoopUpdate;
    LoadingServices services = GetLoadingServices();
    services.procKitIsProcessing = &LoadingIsProcessing;
    services.procKitUpdate = &LoadingUpdate;
    services.procKitAddRunningLoadOperation = &LoadingAddOperation;
    SetLoadingServices(&services);
}

void ProcKitSystem::DestroyInstance()
{
    if (s_System == nullptr) return;
    if (GetPlayerLoopServices().procKitSystemUpdate == &PlayerLoopUpdate) GetPlayerLoopServices().procKitSystemUpdate = nullptr;
    LoadingServices services = GetLoadingServices();
    if (services.procKitIsProcessing == &LoadingIsProcessing)
    {
        services.procKitIsProcessing = nullptr;
        services.procKitUpdate = nullptr;
        services.procKitAddRunningLoadOperation = nullptr;
        SetLoadingServices(&services);
    }
    ProcKitSystem* system = s_System;
    system->WaitForIdle(nullptr);
    delete system;
    s_System = nullptr;
}

ProcKitSystem::ProcKitSystem()
{
    prockit::EngineCreateContext(&m_KitContext, &ProcKitSystem::OnMalloc, &ProcKitSystem::OnOutputCompleted, this);
    m_Worker = std::thread([this] { WorkerLoop(); });
}

ProcKitSystem::~ProcKitSystem()
{
    // The worker goes first: it may be inside the kit context.
    m_Quit.store(true, std::memory_order_release);
    m_WorkSemaphore.release();
    m_Worker.join();
    for (std::vector<ProcKitCommand>* queue : {&m_MainQueue, &m_WorkerQueue, &m_ResultQueue})
        for (ProcKitCommand& command : *queue)
        {
            if (command.code == ProcKitCommand::kOutputResult) ProcKitFreeOutput(command.result.pixels);
            ProceduralMaterialData::DestroyJob(command.job);
        }
    for (auto& entry : m_PendingUploads)
        for (auto& pair : entry.second)
            ProcKitFreeOutput(pair.second.pixels);
    for (ProceduralMaterialData* job : m_LinkList)
        ProceduralMaterialData::DestroyJob(job);
    FreeOutputResults(m_RestoredOutputs);
    prockit::EngineReleaseContext(m_KitContext);
}

void ProcKitSystem::WorkerLoop()
{
    for (;;)
    {
        m_WorkSemaphore.acquire();
        if (m_Quit.load(std::memory_order_acquire)) return;
        ProcessCommands(m_WorkerQueue);
        m_WorkerBusy.store(0, std::memory_order_release);
    }
}

void* ProcKitSystem::OnMalloc(size_t size, size_t alignment)
{
    return ProcKitAllocateOutput(size, alignment);
}

void ProcKitSystem::OnOutputCompleted(void* user, uint32_t uid, const prockit::OutputResult& result)
{
    ProcKitSystem* system = static_cast<ProcKitSystem*>(user);
    auto output = system->m_CurrentOutputs.find(uid);
    if (output == system->m_CurrentOutputs.end() || output->second.textureInstanceID == 0)
    {
        ProcKitFreeOutput(result.pixels);
        return;
    }
    ProcKitOutputResult& slot = system->m_RestoredOutputs[output->second.textureInstanceID];
    ProcKitFreeOutput(slot.pixels);
    slot.pixels = result.pixels;
    slot.width = result.width;
    slot.height = result.height;
    slot.format = result.format;
    slot.channelOrder = result.channelOrder;
    slot.mipCount = result.mipCount;
    slot.reserved = 0;
}

void ProcKitSystem::Append(ProcKitCommand command)
{
    m_Outstanding.fetch_add(1, std::memory_order_acq_rel);
    m_MainQueue.push_back(std::move(command));
}

bool ProcKitSystem::IsBusy() const
{
    return m_Outstanding.load(std::memory_order_acquire) > 0 || m_PendingUploadCount.load(std::memory_order_acquire) > 0 ||
           m_FenceCount.load(std::memory_order_acquire) > 0;
}

void ProcKitSystem::LockResults()
{
    int expected = 0;
    while (!m_ResultLock.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
    {
        expected = 0;
        m_ResultWaiter.store(1, std::memory_order_release);
        // The main thread signals after it releases the lock; a timed wait covers a signal that
        // came between the failed attempt and the waiter flag.
        (void)m_ServicedSemaphore.try_acquire_for(std::chrono::milliseconds(1));
    }
}

void ProcKitSystem::PostResult(ProcKitCommand command, bool lock)
{
    if (lock) LockResults();
    m_Outstanding.fetch_add(1, std::memory_order_acq_rel);
    m_ResultQueue.push_back(std::move(command));
    if (lock) UnlockResults();
}

void ProcKitSystem::PostError(const std::string& message, int32_t materialID, uint32_t code)
{
    ProcKitCommand command;
    command.code = ProcKitCommand::kError;
    command.materialID = materialID;
    command.value = code;
    command.message = message;
    PostResult(std::move(command), true);
}

void ProcKitSystem::Update(bool loading)
{
    if (m_LinkRequests.exchange(0, std::memory_order_acq_rel) >= 1)
    {
        ProcKitCommand command;
        command.code = ProcKitCommand::kLinkPending;
        Append(std::move(command));
    }

    int expected = 0;
    if (m_ResultLock.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
    {
        ProcessCommands(m_ResultQueue);
        UnlockResults();
        int waiter = 1;
        if (m_ResultWaiter.compare_exchange_strong(waiter, 0, std::memory_order_acq_rel)) m_ServicedSemaphore.release();
    }

    int idle = 0;
    if (!m_MainQueue.empty() && m_WorkerBusy.compare_exchange_strong(idle, 1, std::memory_order_acq_rel))
    {
        m_MainQueue.swap(m_WorkerQueue);
        m_WorkSemaphore.release();
    }

    ServiceTextureInputRequest();

    if (!m_Waiting && !loading && IsApplicationPlaying())
    {
        TimeManager* time = GetTimeManagerPtr();
        const float now = time != nullptr ? float(time->GetCurTime()) : 0.0f;
        size_t end = m_AnimatedEnd.load(std::memory_order_acquire);
        for (size_t i = 0; i < end;)
        {
            if (ProceduralMaterial* material = FindMaterial(m_Animated[i]))
            {
                material->UpdateAnimation(now);
                ++i;
            }
            else
            {
                m_Animated.erase(m_Animated.begin() + std::ptrdiff_t(i));
                end = m_Animated.size();
                m_AnimatedEnd.store(end, std::memory_order_release);
            }
        }
    }

    UploadPending();
}

bool ProcKitSystem::FetchTextureInput(int32_t materialID, ProcKitImageInput& image)
{
    TextureInputRequest& request = m_TextureInput;
    request.materialID = materialID;
    request.textureID = image.textureInstanceID;
    request.state.store(TextureInputRequest::kRequested, std::memory_order_release);
    for (;;)
    {
        if (request.state.load(std::memory_order_acquire) == TextureInputRequest::kServed) break;
        // At shut-down nobody serves: withdraw the request unless the main thread is already at it.
        int requested = TextureInputRequest::kRequested;
        if (m_Quit.load(std::memory_order_acquire) &&
            request.state.compare_exchange_strong(requested, TextureInputRequest::kIdle, std::memory_order_acq_rel))
            return false;
        (void)m_ServicedSemaphore.try_acquire_for(std::chrono::milliseconds(1));
    }
    delete image.pixels;
    image.pixels = new std::vector<uint8_t>(std::move(request.pixels));
    request.pixels = std::vector<uint8_t>();
    image.description.width = uint16_t(request.width);
    image.description.height = uint16_t(request.height);
    image.description.pixels = image.pixels->data();
    request.state.store(TextureInputRequest::kIdle, std::memory_order_release);
    return true;
}

void ProcKitSystem::ServiceTextureInputRequest()
{
    TextureInputRequest& request = m_TextureInput;
    int requested = TextureInputRequest::kRequested;
    if (!request.state.compare_exchange_strong(requested, TextureInputRequest::kServing, std::memory_order_acq_rel))
        return;
    Object* object = FindInstanceIDInMap(request.textureID);
    Texture* texture =
        object != nullptr && Object::IsDerivedFrom(object->GetClassID(), Texture::kClassID) ? static_cast<Texture*>(object)
                                                                                            : nullptr;
    // The kit takes at most its own output size on either side.
    request.width = texture != nullptr ? std::clamp(texture->GetDataWidth(), 1, int(prockit::kMaxOutputSize)) : 1;
    request.height = texture != nullptr ? std::clamp(texture->GetDataHeight(), 1, int(prockit::kMaxOutputSize)) : 1;
    request.pixels.assign(size_t(request.width) * size_t(request.height) * 4, 0);
    ImageReference target(request.width, request.height, request.width * 4, kTexFormatRGBA32, request.pixels.data());
    if (texture != nullptr && texture->ExtractImage(target, kImageBlitBilinear, true, 0))
        target.FlipImageY();
    else
    {
        if (texture != nullptr)
        {
            const ProceduralMaterial* material = FindMaterial(request.materialID);
            const char* name = material != nullptr ? material->GetName() : "";
            const Texture2D* texture2D = Object::IsDerivedFrom(texture->GetClassID(), Texture2D::kClassID)
                                             ? static_cast<const Texture2D*>(texture)
                                             : nullptr;
            const bool inRAM = texture2D != nullptr && texture2D->GetTextureData() != nullptr &&
                               texture2D->GetTextureData()->IsAllocated();
            ErrorStringWithInstanceID(
                FormatString(inRAM ? "ProceduralMaterial(%s): Texture input is compressed in undecompressable format, "
                                     "you should switch it to RAW, then reimport the material"
                                   : "ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a "
                                     "reimport",
                             name),
                texture->GetInstanceID());
        }
        const uint8_t red[4] = {255, 0, 0, 255};
        target.ClearImage(red, 3);
    }
    request.state.store(TextureInputRequest::kServed, std::memory_order_release);
    m_ServicedSemaphore.release();
}

void ProcKitSystem::UploadPending()
{
    const size_t count = std::min<size_t>(m_PendingUploads.size(), kUploadsPerFrame);
    size_t processed = 0;
    for (auto entry = m_PendingUploads.begin(); processed < count && entry != m_PendingUploads.end(); ++processed)
    {
        auto& pairs = entry->second;
        ProceduralMaterial* material = FindMaterial(entry->first);
        if (material == nullptr)
        {
            m_PendingUploadCount.fetch_sub(int(pairs.size()), std::memory_order_acq_rel);
            for (auto& pair : pairs)
                ProcKitFreeOutput(pair.second.pixels);
        }
        else
        {
            std::map<int32_t, void*> uploaded;
            for (auto& pair : pairs)
            {
                if (ProceduralTexture* texture = FindTexture(pair.first))
                {
                    texture->UploadProcKitOutput(pair.second);
                    ProcKitFreeOutput(uploaded[pair.first]);
                    uploaded[pair.first] = pair.second.pixels;
                }
                else
                    ProcKitFreeOutput(pair.second.pixels);
                m_PendingUploadCount.fetch_sub(1, std::memory_order_acq_rel);
            }
            ProceduralMaterialData& data = material->GetData();
            if (data.flags & kProcHoldsLinkedUser)
            {
                data.flags &= ~uint32_t(kProcHoldsLinkedUser);
                if (data.linkedData != nullptr) data.linkedData->RemoveUser();
            }
            --material->PendingGenerations();
            for (auto& pair : uploaded)
                ProcKitFreeOutput(pair.second);
        }
        entry = m_PendingUploads.erase(entry);
    }
    if (processed > 0 && m_PendingUploadCount.load(std::memory_order_acquire) == 0)
    {
        m_FenceCount.fetch_add(1, std::memory_order_acq_rel);
        ProcKitCommand command;
        command.code = ProcKitCommand::kWaitFence;
        command.value = HasGfxDevice() ? GetGfxDevice().InsertCPUFence() : 0;
        Append(std::move(command));
    }
}

void ProcKitSystem::ProcessCommands(std::vector<ProcKitCommand>& queue)
{
    for (size_t i = 0; i < queue.size(); ++i)
    {
        Execute(queue[i]);
        m_Outstanding.fetch_sub(1, std::memory_order_acq_rel);
    }
    if (queue.size() >= kKeepQueueStorageBelow)
        std::vector<ProcKitCommand>().swap(queue);
    else
        queue.clear();
}

void ProcKitSystem::Execute(ProcKitCommand& command)
{
    switch (command.code)
    {
    case ProcKitCommand::kAddHandleUser:
    {
        std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
        m_HandleUsers[command.handle].insert(command.materialID);
        break;
    }
    case ProcKitCommand::kReleaseJob: ReleaseJob(command.job); break;
    case ProcKitCommand::kError:
    {
        ProceduralMaterial* material = FindMaterial(command.materialID);
        ErrorStringWithInstanceID(FormatString("%s Material(%s) Error Code (%u)", command.message.c_str(),
                                               material != nullptr ? material->GetName() : "INVALID", command.value),
                                  command.materialID);
        break;
    }
    case ProcKitCommand::kLinkPending: LinkPending(); break;
    case ProcKitCommand::kEnableGeneration: m_GenerationEnabled.store(1, std::memory_order_release); break;
    case ProcKitCommand::kCompute: ComputeProcKit(command.job); break;
    case ProcKitCommand::kRequeueTrim:
        if (ProceduralMaterial* material = FindMaterial(command.materialID)) QueueProcKit(material, true);
        break;
    case ProcKitCommand::kAddToLinkList:
        m_LinkList.push_back(command.job);
        m_LinkListSize.store(m_LinkList.size(), std::memory_order_release);
        break;
    case ProcKitCommand::kLinkedGenerate:
        if (ProceduralMaterial* material = ApplyJobResult(command.job)) QueueProcKit(material, false);
        break;
    case ProcKitCommand::kReleaseKitHandle: prockit::EngineReleaseHandle(command.handle); break;
    case ProcKitCommand::kApplyJob: ApplyJobResult(command.job); break;
    case ProcKitCommand::kOutputResult:
        m_PendingUploads[command.materialID].emplace_back(command.textureID, command.result);
        m_PendingUploadCount.fetch_add(1, std::memory_order_acq_rel);
        break;
    case ProcKitCommand::kWaitFence:
        if (HasGfxDevice()) GetGfxDevice().WaitOnCPUFence(command.value);
        m_FenceCount.fetch_sub(1, std::memory_order_acq_rel);
        break;
    case ProcKitCommand::kGenerationFailed:
        if (ProceduralMaterial* material = FindMaterial(command.materialID)) --material->PendingGenerations();
        break;
    default: break;
    }
    command.job = nullptr;
}

void ProcKitSystem::ReleaseJob(ProceduralMaterialData* job)
{
    if (job->linkedData != nullptr && job->linkedData->kitHandle != nullptr)
    {
        job->linkedData->budgetLevel = 0;
        SetMemoryBudget(job->linkedData, false, false);
    }
    ProceduralMaterialData::DestroyJob(job);
}

ProceduralMaterial* ProcKitSystem::ApplyJobResult(ProceduralMaterialData* job)
{
    ProceduralMaterial* material = FindMaterial(job->materialInstanceID);
    if (material != nullptr) material->ApplyJobResult(*job);
    ProceduralMaterialData::DestroyJob(job);
    return material;
}

void ProcKitSystem::LinkPending()
{
    if (m_LinkList.empty()) return;
    PackProcKits(m_LinkList);
    bool trim = false;
    for (ProceduralMaterialData* job : m_LinkList)
    {
        const int behavior = job->loadingBehavior;
        ProcKitCommand command;
        command.job = job;
        if ((job->flags & kProcBroken) || behavior == 3 ||
            (!(job->flags & kProcGenerateOnce) && IsApplicationPlaying() && (behavior == 0 || behavior == 5)))
            command.code = ProcKitCommand::kApplyJob;
        else
        {
            command.code = ProcKitCommand::kLinkedGenerate;
            if (behavior != 0 && behavior != 5) trim = true;
        }
        PostResult(std::move(command), true);
    }
    if (trim)
    {
        ProcKitCommand command;
        command.code = ProcKitCommand::kRequeueTrim;
        command.materialID = m_LinkList.back()->materialInstanceID;
        PostResult(std::move(command), true);
    }
    m_LinkList.clear();
    m_LinkListSize.store(0, std::memory_order_release);
}

void ProcKitSystem::ComputeProcKit(ProceduralMaterialData* job)
{
    if (m_GenerationEnabled.load(std::memory_order_acquire) < 1)
    {
        ProceduralMaterialData::DestroyJob(job);
        return;
    }
    m_JobInComputation = job;
    FreeOutputResults(m_RestoredOutputs);
    const bool ok = job->StartComputation(m_RestoredOutputs);
    const int32_t materialID = job->materialInstanceID;
    LockResults();
    ProcKitCommand apply;
    apply.code = ProcKitCommand::kApplyJob;
    apply.job = job;
    PostResult(std::move(apply), false);
    if (ok)
    {
        for (auto& entry : m_RestoredOutputs)
        {
            ProcKitCommand output;
            output.code = ProcKitCommand::kOutputResult;
            output.materialID = materialID;
            output.textureID = entry.first;
            output.result = entry.second;
            PostResult(std::move(output), false);
        }
        m_RestoredOutputs.clear();
    }
    else
    {
        FreeOutputResults(m_RestoredOutputs);
        ProcKitCommand failed;
        failed.code = ProcKitCommand::kGenerationFailed;
        failed.materialID = materialID;
        PostResult(std::move(failed), false);
    }
    UnlockResults();
    m_JobInComputation = nullptr;
}

void ProcKitSystem::WaitForIdle(Progress* progress)
{
    m_Waiting = true;
    size_t count = m_LinkListSize.load(std::memory_order_acquire);
    if (progress != nullptr) progress->total += float(count);
    while (IsBusy())
    {
        if (CurrentThreadIsMainThread()) Update(false);
        if (progress != nullptr)
        {
            const size_t remaining = m_LinkListSize.load(std::memory_order_acquire);
            progress->done = std::min(progress->total, progress->done + float(count) - float(remaining));
            if (progress->value != nullptr)
                *progress->value = progress->total == 0 ? 1.0f : progress->done * progress->scale / progress->total;
            count = remaining;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (progress != nullptr && progress->value != nullptr && progress->total == 0) *progress->value = 1.0f;
    m_Waiting = false;
}

void ProcKitSystem::QueueProcKit(ProceduralMaterial* material, bool trim)
{
    ProceduralMaterialData& data = material->GetData();
    if (data.flags & kProcBroken) return;
    material->CheckNotFrozen("QueueProcKit");
    if (prockit::EngineHandle* handle = material->GetKitHandle())
    {
        int code;
        if (trim)
        {
            FreeHandleImageInputs(handle);
            for (const ProcKitCommand& queued : m_MainQueue)
                if (queued.code == ProcKitCommand::kReleaseJob && queued.job != nullptr && queued.job->linkedData == data.linkedData)
                    return;
            code = ProcKitCommand::kReleaseJob;
        }
        else
        {
            for (const ProcKitCommand& queued : m_MainQueue)
                if (queued.code == ProcKitCommand::kCompute && queued.job != nullptr &&
                    queued.job->materialInstanceID == data.materialInstanceID)
                {
                    --material->PendingGenerations();
                    return;
                }
            code = ProcKitCommand::kCompute;
        }
        ProceduralMaterialData* job = ProceduralMaterialData::CreateJob();
        if (job == nullptr) return;
        job->InitFromMaterial(*material);
        ProcKitCommand command;
        command.code = code;
        command.job = job;
        Append(std::move(command));
        return;
    }
    const bool playing = IsApplicationPlaying();
    if (playing && (data.loadingBehavior == 0 || data.loadingBehavior == 5)) data.flags |= kProcGenerateOnce;
    if (QueueForLinking(material) && !(playing && data.loadingBehavior == 3)) --material->PendingGenerations();
}

bool ProcKitSystem::QueueForLinking(ProceduralMaterial* material)
{
    ProceduralMaterialData& data = material->GetData();
    if ((data.flags & kProcBroken) || data.linkedData != nullptr) return false;
    for (const ProcKitCommand& queued : m_MainQueue)
        if (queued.code == ProcKitCommand::kAddToLinkList && queued.job != nullptr &&
            queued.job->materialInstanceID == data.materialInstanceID)
            return true;
    ProceduralMaterialData* job = ProceduralMaterialData::CreateJob();
    if (job == nullptr) return false;
    job->InitFromMaterial(*material);
    ProcKitCommand command;
    command.code = ProcKitCommand::kAddToLinkList;
    command.job = job;
    Append(std::move(command));
    m_LinkRequests.fetch_add(1, std::memory_order_acq_rel);
    return false;
}

void ProcKitSystem::AddAnimatedMaterial(ProceduralMaterial* material)
{
    if ((material->GetFlags() & kProcAnimated) == 0) return;
    const int32_t id = material->GetInstanceID();
    if (std::find(m_Animated.begin(), m_Animated.end(), id) != m_Animated.end()) return;
    m_Animated.push_back(id);
    m_AnimatedEnd.store(m_Animated.size(), std::memory_order_release);
}

void ProcKitSystem::RemoveAnimatedMaterial(int32_t id)
{
    auto found = std::find(m_Animated.begin(), m_Animated.end(), id);
    if (found == m_Animated.end()) return;
    m_Animated.erase(found);
    m_AnimatedEnd.store(m_Animated.size(), std::memory_order_release);
}

void ProcKitSystem::RemoveHandleUser(prockit::EngineHandle* handle, int32_t id)
{
    std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
    auto found = m_HandleUsers.find(handle);
    if (found != m_HandleUsers.end()) found->second.erase(id);
}

void ProcKitSystem::FreeHandleImageInputs(prockit::EngineHandle* handle)
{
    std::set<int32_t> users;
    {
        std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
        auto found = m_HandleUsers.find(handle);
        if (found == m_HandleUsers.end()) return;
        users = found->second;
    }
    for (int32_t id : users)
        if (ProceduralMaterial* material = FindMaterial(id)) material->GetData().FreeImageInputs();
}

void ProcKitSystem::ActivateLinkedData(LinkedProcKitData* record)
{
    LinkedProcKitData* previous = m_ActiveLinkedData.exchange(nullptr, std::memory_order_acq_rel);
    if (previous != nullptr && previous != record && previous->kitHandle != record->kitHandle)
        SetMemoryBudget(previous, false, false);
    SetMemoryBudget(record, true, false);
    m_ActiveLinkedData.store(record, std::memory_order_release);
}

void ProcKitSystem::SetMemoryBudget(LinkedProcKitData* record, bool active, bool raise)
{
    if (record == nullptr || record->kitHandle == nullptr) return;
    uint8_t description[88] = {};
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const unsigned half = std::max(1u, processors / 2);
    for (unsigned i = 0; i < 32; ++i)
    {
        uint8_t code = 9;
        if (m_ProcessorUsageMode == 1)
            code = i == 0 ? 9 : 1;
        else if (m_ProcessorUsageMode == 2)
            code = i < half ? 9 : 1;
        description[4 + i] = code;
    }
    if (raise) ++record->budgetLevel;
    int64_t budget;
    if (active)
    {
        budget = ProcKitMemoryBudgetForLevel(record->budgetLevel);
        if (budget == 1) budget = 67108864;
    }
    else
        budget = ProcKitMemoryBudgetForLevel(record->restingLevel);
    const uint32_t budget32 = uint32_t(budget);
    std::memcpy(description + 68, &budget32, 4);
    if (prockit::EngineSetHardResources(record->kitHandle, 0, description, nullptr, 0) != 0)
        ErrorString("Failed to set prockit memory budget");
    if (!raise && prockit::EngineStart(record->kitHandle, 0) != 0) ErrorString("Failed to update prockit memory budget");
}

void ProcKitSystem::ForgetLinkedData(LinkedProcKitData* record)
{
    if (record->kitHandle != nullptr)
    {
        std::lock_guard<std::mutex> lock(m_HandleUsersMutex);
        m_HandleUsers.erase(record->kitHandle);
    }
    LinkedProcKitData* expected = record;
    m_ActiveLinkedData.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void ProcKitSystem::ReleaseKitHandle(prockit::EngineHandle* handle)
{
    if (CurrentThreadIsMainThread() && m_WorkerBusy.load(std::memory_order_acquire) >= 1)
    {
        ProcKitCommand command;
        command.code = ProcKitCommand::kReleaseKitHandle;
        command.handle = handle;
        Append(std::move(command));
        return;
    }
    prockit::EngineReleaseHandle(handle);
}

void ProcKitSystem::TakeRestoredOutputs(std::map<int32_t, ProcKitOutputResult>& outputs)
{
    for (auto& entry : outputs)
    {
        ProcKitOutputResult& slot = m_RestoredOutputs[entry.first];
        ProcKitFreeOutput(slot.pixels);
        slot = entry.second;
    }
    outputs.clear();
}
