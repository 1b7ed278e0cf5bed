#pragma once
// All work on procedural materials: link and generation requests go to one worker thread running
// the procedural-material kit; results come back under a lock the main thread only ever tries,
// and are uploaded at most 40 materials a frame, followed by one CPU fence the worker waits on.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Procedural/ProceduralTypes.h"

class ProceduralMaterial;

struct ProcKitCommand
{
    enum Code : int32_t
    {
        kAddHandleUser = 0,
        kReleaseJob = 1,
        kError = 2,
        kLinkPending = 3,
        kEnableGeneration = 5,
        kCompute = 6,
        kRequeueTrim = 7,
        kAddToLinkList = 8,
        kLinkedGenerate = 9,
        kReleaseKitHandle = 10,
        kApplyJob = 11,
        kOutputResult = 12,
        kWaitFence = 13,
        kGenerationFailed = 14,
    };
    int32_t code = 0;
    ProceduralMaterialData* job = nullptr;
    prockit::EngineHandle* handle = nullptr;
    int32_t materialID = 0;
    int32_t textureID = 0;
    uint32_t value = 0; // a fence or a kit error code
    ProcKitOutputResult result;
    std::string message;
};

class ProcKitSystem
{
public:
    enum
    {
        kUploadsPerFrame = 40,
        kKeepQueueStorageBelow = 43,
    };
    struct Progress
    {
        float* value = nullptr;
        float scale = 1;
        float total = 0;
        float done = 0;
    };

    ProcKitSystem();
    ~ProcKitSystem();

    // The one system: made with its kit context and worker at engine start (generation enabled
    // there), destroyed at shut-down after the worker has been joined.
    static void CreateInstance();
    static void DestroyInstance();

    void Update(bool loading);
    bool IsBusy() const;
    void WaitForIdle(Progress* progress);
    void QueueProcKit(ProceduralMaterial* material, bool trim);
    bool QueueForLinking(ProceduralMaterial* material);
    void PostResult(ProcKitCommand command, bool lock);
    void PostError(const std::string& message, int32_t materialID, uint32_t code);
    void LockResults();
    void UnlockResults() { m_ResultLock.store(0, std::memory_order_release); }

    void AddAnimatedMaterial(ProceduralMaterial* material);
    void RemoveAnimatedMaterial(int32_t materialID);
    void RemoveHandleUser(prockit::EngineHandle* handle, int32_t materialID);
    void FreeHandleImageInputs(prockit::EngineHandle* handle);
    void ActivateLinkedData(LinkedProcKitData* record);
    void SetMemoryBudget(LinkedProcKitData* record, bool active, bool raiseLevel);
    void ForgetLinkedData(LinkedProcKitData* record);
    void ReleaseKitHandle(prockit::EngineHandle* handle);
    void TakeRestoredOutputs(std::map<int32_t, ProcKitOutputResult>& outputs);
    // Worker side: fills the image input with its texture's pixels, which only the main thread may
    // read (at its next Update); opaque red when the texture cannot be read. False, with the image
    // left empty, when the system shuts down before the request is served.
    bool FetchTextureInput(int32_t materialID, ProcKitImageInput& image);
    static void* OnMalloc(size_t size, size_t alignment);

    prockit::EngineContext* GetKitContext() const { return m_KitContext; }
    int GetGeneration() const { return m_Generation.load(std::memory_order_acquire); }
    void IncrementGeneration() { m_Generation.fetch_add(1, std::memory_order_acq_rel); }
    int GetPendingUploadCount() const { return m_PendingUploadCount.load(std::memory_order_acquire); }
    int GetFenceCount() const { return m_FenceCount.load(std::memory_order_acquire); }
    size_t GetMainQueueSize() const { return m_MainQueue.size(); }
    const std::vector<ProcKitCommand>& GetMainQueue() const { return m_MainQueue; }
    size_t GetAnimatedCount() const { return m_AnimatedEnd.load(std::memory_order_acquire); }
    bool IsGenerationEnabled() const { return m_GenerationEnabled.load(std::memory_order_acquire) >= 1; }
    void SetProcessorUsageMode(int mode) { m_ProcessorUsageMode = mode; }
    // Worker side: the outputs the computation under way asked for, by current UID.
    std::map<uint32_t, ProcKitOutputInfo>& CurrentOutputs() { return m_CurrentOutputs; }
    std::map<int32_t, ProcKitOutputResult>& RestoredOutputs() { return m_RestoredOutputs; }

private:
    void WorkerLoop();
    void ProcessCommands(std::vector<ProcKitCommand>& queue);
    void Execute(ProcKitCommand& command);
    void Append(ProcKitCommand command);
    void LinkPending();
    void ComputeProcKit(ProceduralMaterialData* job);
    ProceduralMaterial* ApplyJobResult(ProceduralMaterialData* job);
    void ReleaseJob(ProceduralMaterialData* job);
    void UploadPending();
    void ServiceTextureInputRequest();
    static void OnOutputCompleted(void* user, uint32_t uid, const prockit::OutputResult& result);

    prockit::EngineContext* m_KitContext = nullptr;
    std::atomic<int> m_Generation{0};
    std::map<uint32_t, ProcKitOutputInfo> m_CurrentOutputs;
    std::counting_semaphore<> m_WorkSemaphore{0};
    std::counting_semaphore<> m_ServicedSemaphore{0};
    std::atomic<int> m_Outstanding{0};
    std::atomic<int> m_WorkerBusy{0};
    std::vector<ProcKitCommand> m_MainQueue;
    std::vector<ProcKitCommand> m_WorkerQueue;
    std::vector<ProcKitCommand> m_ResultQueue;
    std::atomic<int> m_ResultLock{0};
    std::atomic<int> m_ResultWaiter{0};
    std::atomic<int> m_LinkRequests{0};
    std::vector<ProceduralMaterialData*> m_LinkList;
    std::atomic<size_t> m_LinkListSize{0};
    ProceduralMaterialData* m_JobInComputation = nullptr;
    std::map<int32_t, ProcKitOutputResult> m_RestoredOutputs;
    std::map<int32_t, std::vector<std::pair<int32_t, ProcKitOutputResult>>> m_PendingUploads;
    std::atomic<int> m_PendingUploadCount{0};
    std::atomic<int> m_FenceCount{0};
    std::atomic<int> m_GenerationEnabled{0};
    std::vector<int32_t> m_Animated;
    std::atomic<size_t> m_AnimatedEnd{0};
    std::atomic<LinkedProcKitData*> m_ActiveLinkedData{nullptr};
    int m_ProcessorUsageMode = 0;
    bool m_Waiting = false;
    // Linked data can be released last on either thread.
    std::mutex m_HandleUsersMutex;
    std::map<prockit::EngineHandle*, std::set<int32_t>> m_HandleUsers;
    std::atomic<bool> m_Quit{false};
    struct TextureInputRequest
    {
        enum State
        {
            kIdle = 0,
            kRequested = 1,
            kServed = 2,
            kServing = 3,
        };
        int32_t materialID = 0;
        int32_t textureID = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
        std::atomic<int> state{kIdle};
    };
    TextureInputRequest m_TextureInput;
    std::thread m_Worker;
};

ProcKitSystem* GetProcKitSystem();
ProcKitSystem* GetProcKitSystemB();
// The job being linked, told of every UID the linker renumbers.
void OnLinkerUIDCollision(void* userData, int kind, uint32_t oldUID, uint32_t newUID);
