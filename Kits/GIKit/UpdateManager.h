#pragma once
#include <atomic>
#include <new>
#include <thread>
#include <utility>

#include "Kits/GIKit/CommandRing.h"
#include "Kits/GIKit/Commands.h"
#include "Kits/GIKit/Event.h"
#include "Kits/GIKit/Log.h"
#include "Kits/GIKit/UpdateWorker.h"

namespace gikit
{
// The kit's update manager: systems, probe sets, lights and the environment go to its worker as
// commands; each update solves what changed (README.md) on the worker and the host's threads.
// Every operation is called from one host thread (the main thread).
class MultithreadCpuUpdateManager : public IGeoReleasable, public NonCopyable
{
public:
    // The second argument is reserved and must be null. With a solve type other than 0 the worker
    // thread starts here.
    MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void* reserved);
    // Destroys the manager and frees its block through the kit's allocator.
    void Release() override;
    // Stops the worker, releases what it holds, then the thread group.
    ~MultithreadCpuUpdateManager() override;

    // A system from the three objects of one identifier and cluster count, made by the factory
    // and not yet added; null (logged) for data that does not fit together.
    CpuSystem* AllocateSystem(const RadiosityCore* core, const InputWorkspace* workspace,
                              const VisibilityData* visibility, bool defaultAlbedo);
    // Makes the system's output textures (on this thread), then queues the addition. False for
    // null or an identifier already added; a refused system is released when its identifier is
    // removed (or with the manager).
    bool AddSystem(CpuSystem* system);
    void RemoveSystem(const GeoGuid& id, bool keepAllocated);
    // Probes firstProbe to firstProbe + probeCount - 1 of the core, written as `outputKind`
    // (kProbeOutputSH4 only) to `output`; null (logged) when they do not fit.
    CpuProbeSet* AllocateProbeSet(const ProbeSetCore* core, int firstProbe, int probeCount, int outputKind,
                                  float* output);
    // False for null or an identifier already added; the host then releases the probe set.
    bool AddProbeSet(CpuProbeSet* probeSet);
    void RemoveProbeSet(const GeoGuid& id, bool keepAllocated);

    // Every system's and probe set's update counter; -1 solves all of them at the next update.
    void SetUpdateCounter(int counter);
    // `texels`: 6 x resolution x resolution texels of 4 floats, read during the call.
    void UpdateEnvironment(const GeoGuid& id, int resolution, const float* texels);
    void RemoveEnvironment(const GeoGuid& id);
    void MarkAllChanged();
    void RemoveLight(const GeoGuid& id);
    // Sent only when m_Apply is positive.
    void SetWorkerProperties(const UpdateManagerWorkerProperties& properties);

    // True while the largest allowed number of updates waits for the worker.
    bool IsMaxUpdatesInFlight() const { return m_UpdatesInFlight.load() >= kMaxUpdatesInFlight; }
    virtual void Update();
    // Returns once every command issued before has run.
    void Flush();
    // Runs what is queued, then stops the worker and the thread group; afterwards every command
    // runs at once on the calling thread.
    void StopWorker();

    bool RunsOnOwnThread() const { return m_WorkerThread.joinable(); }
    RingBuffer& GetCommandRing() { return m_Ring; }
    Event& GetWakeEvent() { return m_Wake; }
    CommandLog& GetCommandLog() { return m_Log; }

    // Writes the command into the ring and wakes the worker, or runs it at once without a thread.
    template <class C, class... Args> void IssueCommand(Args&&... args)
    {
        static_assert(alignof(C) <= 16, "ring records are 16-byte aligned");
        if (!RunsOnOwnThread())
        {
            C command(std::forward<Args>(args)...);
            command.Execute(m_Worker);
            return;
        }
        RingBufferWriter writer(m_Ring, sizeof(C));
        if (writer.GetData() == nullptr)
        {
            LogError("a command of %zu bytes does not fit the command ring", sizeof(C));
            return;
        }
        new (writer.GetData()) C(std::forward<Args>(args)...);
        writer.Commit();
        EventSet(m_Wake, 1);
    }

    static constexpr int kMaxUpdatesInFlight = 2;
    static constexpr size_t kCommandRingSize = 256 * 1024;

protected:
    // The system factory: a plain CPU system with the properties' input-lighting precision hint.
    virtual CpuSystem* CreateSystem(const SystemData& data);

private:
    class StopCommand;
    void WorkerMain();

    UpdateManagerProperties m_Properties;
    CommandLog m_Log;
    UpdateWorker m_Worker;
    RingBuffer m_Ring;
    Event m_Wake;
    Event m_GroupStarted;
    std::atomic<int> m_UpdatesInFlight{0};
    // The host thread's view: identifiers added and not removed, and refused systems.
    Vector<GeoGuid> m_Added;
    Vector<GeoGuid> m_AddedProbeSets;
    Vector<CpuSystem*> m_Refused;
    bool m_Stopped = false;
    std::thread m_WorkerThread;
};

// A kit manager (its own factory) in a block of the kit's allocator.
MultithreadCpuUpdateManager* CreateMultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
} // namespace gikit
