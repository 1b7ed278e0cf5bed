#pragma once
#include <mutex>

#include "Kits/GIKit/Lights.h"
#include "Kits/GIKit/Memory.h"
#include "Kits/GIKit/Systems.h"
#include "Kits/GIKit/UpdateTypes.h"

namespace gikit
{
// The record of what reached the worker; off until enabled.
class CommandLog
{
public:
    void Enable(bool enabled);
    void Append(CommandKind kind, const GeoGuid& id, int32_t value);
    // The entries since the last take, oldest first.
    Vector<CommandLogEntry> Take();

private:
    std::mutex m_Lock;
    bool m_Enabled = false;
    Vector<CommandLogEntry> m_Entries;
};

// The state the worker thread owns: systems, probe sets, lights, environments and the solve's
// settings. Commands run its operations on the worker (or at once on the calling thread when the
// manager has no thread); nothing else touches it.
class UpdateWorker : public NonCopyable
{
public:
    UpdateWorker(const UpdateManagerProperties& properties, CommandLog& log);
    // Releases every system and probe set still held.
    ~UpdateWorker();

    void AddSystem(CpuSystem* const& system);
    void RemoveSystem(const SystemRemoval& removal);
    void AddProbeSet(CpuProbeSet* const& probeSet);
    void RemoveProbeSet(const SystemRemoval& removal);
    void SetUpdateCounter(const int& counter);
    void UpdateEnvironment(const UpdateEnvironmentInfo& environment);
    // Systems and probe sets that used it are marked changed.
    void RemoveEnvironment(const GeoGuid& id);
    void MarkAllChanged();
    void UpdateLight(const DirectionalLight& light);
    void UpdateLight(const PointLight& light);
    void UpdateLight(const Spotlight& light);
    void RemoveLight(const GeoGuid& id);
    void SetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    // One update: solves every changed system and probe set (README.md) and commits the outputs.
    void RunUpdate();
    // Starts or stops the host's thread group, on the thread that runs the worker.
    void StartThreadGroup();
    void StopThreadGroup();
    void Stop();
    bool IsStopRequested() const { return m_StopRequested; }

    BaseSystem* Find(const GeoGuid& id, const BaseSystem*) const;
    BaseProbeSet* Find(const GeoGuid& id, const BaseProbeSet*) const;
    void Log(CommandKind kind, const GeoGuid& id, int32_t value = 0) { m_Log.Append(kind, id, value); }

private:
    struct LightEntry
    {
        GeoGuid id;
        int32_t kind;
        // The record of the kind.
        DirectionalLight directional;
        PointLight point;
        Spotlight spot;
        LightFalloffTable falloff;
    };
    struct EnvironmentEntry
    {
        GeoGuid id;
        float average[3];
    };
    struct Task
    {
        int32_t kind;
        int32_t index; // system or probe set
        int32_t output;
        int32_t begin, end;
    };

    template <class Light> void StoreLight(const Light& light, int32_t kind, Light LightEntry::*record);
    const float* EnvironmentAverage(const GeoGuid& id) const;
    void RunPhase(const char* name, const Vector<Task>& tasks);
    static void RunPhaseTask(void* worker, int task, int threadIndex);
    void ExecuteTask(const Task& task);
    void LightClusters(CpuSystem& system, int begin, int end);
    void WriteOutputRows(CpuSystem& system, int output, int begin, int end);
    void WriteProbes(CpuProbeSet& probeSet, int begin, int end);

    UpdateManagerProperties m_Properties;
    UpdateManagerWorkerProperties m_WorkerProperties;
    CommandLog& m_Log;
    Vector<CpuSystem*> m_Systems;
    Vector<CpuProbeSet*> m_ProbeSets;
    Vector<LightEntry> m_Lights;
    Vector<EnvironmentEntry> m_Environments;
    const Vector<Task>* m_PhaseTasks = nullptr;
    Vector<CpuSystem*> m_Solving;
    Vector<CpuProbeSet*> m_SolvingProbes;
    int m_UpdateIndex = 0;
    bool m_GroupRunning = false;
    bool m_StopRequested = false;
};
} // namespace gikit
