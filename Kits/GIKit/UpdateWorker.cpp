#include "Kits/GIKit/UpdateWorker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/GIKit/Log.h"

namespace gikit
{
void CommandLog::Enable(bool enabled)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Enabled = enabled;
}

void CommandLog::Append(CommandKind kind, const GeoGuid& id, int32_t value)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Enabled) m_Entries.push_back({kind, id, value});
}

Vector<CommandLogEntry> CommandLog::Take()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    Vector<CommandLogEntry> entries;
    entries.swap(m_Entries);
    return entries;
}

namespace
{
enum : int32_t
{
    kLightingTask,
    kOutputTask,
    kProbeTask,
};

constexpr int kClustersPerTask = 64;
constexpr int kRowsPerTask = 8;
constexpr int kProbesPerTask = 64;
constexpr float kRGBMRange = 5.0f;

// RGBM with range 5: M = ceil(max(r, g, b) / 5 x 255), each channel v / (5 x M / 255) x 255
// rounded; negative and non-numbers count as 0.
void EncodeRGBM(const float value[3], uint8_t out[4])
{
    float c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = value[k] > 0.0f ? value[k] : 0.0f;
    float m = std::max(c[0], std::max(c[1], c[2])) / kRGBMRange;
    if (!(m > 0.0f))
    {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    m = std::min(m, 1.0f);
    const int multiplier = std::max(1, int(std::ceil(m * 255.0f)));
    const float scale = kRGBMRange * float(multiplier) / 255.0f;
    for (int k = 0; k < 3; ++k)
        out[k] = uint8_t(std::min(c[k] / scale, 1.0f) * 255.0f + 0.5f);
    out[3] = uint8_t(multiplier);
}

template <class T> void EraseId(Vector<T*>& list, const GeoGuid& id, bool keep, GeoGuid (*idOf)(const T*))
{
    for (size_t i = 0; i < list.size();)
    {
        if (idOf(list[i]) != id)
        {
            ++i;
            continue;
        }
        if (!keep) list[i]->Release();
        list.erase(list.begin() + long(i));
    }
}

GeoGuid SystemId(const CpuSystem* system)
{
    return system->GetSystemId();
}

GeoGuid ProbeSetId(const CpuProbeSet* probeSet)
{
    return probeSet->GetProbeSetId();
}

} // namespace

UpdateWorker::UpdateWorker(const UpdateManagerProperties& properties, CommandLog& log)
    : m_Properties(properties), m_Log(log)
{
}

UpdateWorker::~UpdateWorker()
{
    for (CpuSystem* system : m_Systems)
        system->Release();
    for (CpuProbeSet* probeSet : m_ProbeSets)
        probeSet->Release();
}

BaseSystem* UpdateWorker::Find(const GeoGuid& id, const BaseSystem*) const
{
    for (CpuSystem* system : m_Systems)
        if (system->GetSystemId() == id) return system;
    return nullptr;
}

BaseProbeSet* UpdateWorker::Find(const GeoGuid& id, const BaseProbeSet*) const
{
    for (CpuProbeSet* probeSet : m_ProbeSets)
        if (probeSet->GetProbeSetId() == id) return probeSet;
    return nullptr;
}

void UpdateWorker::AddSystem(CpuSystem* const& system)
{
    Log(CommandKind::AddSystem, system->GetSystemId());
    if (Find(system->GetSystemId(), static_cast<const BaseSystem*>(nullptr)) != nullptr)
    {
        LogError("a second system of one identifier was released");
        system->Release();
        return;
    }
    system->SetUpdateCounter(-1);
    m_Systems.push_back(system);
}

void UpdateWorker::RemoveSystem(const SystemRemoval& removal)
{
    Log(CommandKind::RemoveSystem, removal.m_Id, removal.m_KeepAllocated ? 1 : 0);
    EraseId(m_Systems, removal.m_Id, removal.m_KeepAllocated, &SystemId);
}

void UpdateWorker::AddProbeSet(CpuProbeSet* const& cpu)
{
    Log(CommandKind::AddProbeSet, cpu->GetProbeSetId());
    if (Find(cpu->GetProbeSetId(), static_cast<const BaseProbeSet*>(nullptr)) != nullptr)
    {
        LogError("a second probe set of one identifier was released");
        cpu->Release();
        return;
    }
    cpu->SetUpdateCounter(-1);
    m_ProbeSets.push_back(cpu);
}

void UpdateWorker::RemoveProbeSet(const SystemRemoval& removal)
{
    Log(CommandKind::RemoveProbeSet, removal.m_Id, removal.m_KeepAllocated ? 1 : 0);
    EraseId(m_ProbeSets, removal.m_Id, removal.m_KeepAllocated, &ProbeSetId);
}

void UpdateWorker::SetUpdateCounter(const int& counter)
{
    Log(CommandKind::SetUpdateCounter, GeoGuid(), counter);
    for (CpuSystem* system : m_Systems)
        system->SetUpdateCounter(counter);
    for (CpuProbeSet* probeSet : m_ProbeSets)
        probeSet->SetUpdateCounter(counter);
}

void UpdateWorker::UpdateEnvironment(const UpdateEnvironmentInfo& environment)
{
    Log(CommandKind::UpdateEnvironment, environment.m_Id, environment.m_Resolution);
    auto found = std::find_if(m_Environments.begin(), m_Environments.end(),
                              [&](const EnvironmentEntry& entry) { return entry.id == environment.m_Id; });
    if (found == m_Environments.end())
        found = m_Environments.insert(m_Environments.end(), EnvironmentEntry{environment.m_Id, {0, 0, 0}});
    std::memcpy(found->average, environment.m_Average, sizeof(found->average));
    for (CpuSystem* system : m_Systems)
        if (system->GetEnvironmentId() == environment.m_Id) system->SetUpdateCounter(-1);
    for (CpuProbeSet* probeSet : m_ProbeSets)
        if (probeSet->GetEnvironmentId() == environment.m_Id) probeSet->SetUpdateCounter(-1);
}

void UpdateWorker::RemoveEnvironment(const GeoGuid& id)
{
    Log(CommandKind::RemoveEnvironment, id);
    std::erase_if(m_Environments, [&](const EnvironmentEntry& entry) { return entry.id == id; });
    for (CpuSystem* system : m_Systems)
        if (system->GetEnvironmentId() == id) system->SetUpdateCounter(-1);
    for (CpuProbeSet* probeSet : m_ProbeSets)
        if (probeSet->GetEnvironmentId() == id) probeSet->SetUpdateCounter(-1);
}

void UpdateWorker::MarkAllChanged()
{
    Log(CommandKind::MarkAllChanged, GeoGuid());
    for (CpuSystem* system : m_Systems)
        system->SetUpdateCounter(-1);
    for (CpuProbeSet* probeSet : m_ProbeSets)
        probeSet->SetUpdateCounter(-1);
}

template <class Light>
void UpdateWorker::StoreLight(const Light& light, int32_t kind, Light LightEntry::*record)
{
    if (light.m_Header.m_Kind != kind)
    {
        LogError("a light record of kind %d refused where kind %d belongs", light.m_Header.m_Kind, kind);
        return;
    }
    Log(CommandKind::UpdateLight, light.m_Footer.m_Id, kind);
    LightEntry entry;
    entry.id = light.m_Footer.m_Id;
    entry.kind = kind;
    entry.*record = light;
    // The host's falloff table may change or go once the light is sent: the worker keeps a copy.
    if constexpr (requires { light.m_Falloff; })
    {
        if (light.m_Falloff != nullptr) entry.falloff = *light.m_Falloff;
        (entry.*record).m_Falloff = nullptr;
    }
    auto found = std::find_if(m_Lights.begin(), m_Lights.end(),
                              [&](const LightEntry& held) { return held.id == entry.id; });
    if (found != m_Lights.end())
        *found = entry;
    else
        m_Lights.push_back(entry);
    for (CpuSystem* system : m_Systems)
        system->SetUpdateCounter(-1);
}

void UpdateWorker::UpdateLight(const DirectionalLight& light)
{
    StoreLight(light, kDirectionalLightKind, &LightEntry::directional);
}

void UpdateWorker::UpdateLight(const PointLight& light)
{
    StoreLight(light, kPointLightKind, &LightEntry::point);
}

void UpdateWorker::UpdateLight(const Spotlight& light)
{
    StoreLight(light, kSpotlightKind, &LightEntry::spot);
}

void UpdateWorker::RemoveLight(const GeoGuid& id)
{
    Log(CommandKind::RemoveLight, id);
    if (std::erase_if(m_Lights, [&](const LightEntry& light) { return light.id == id; }) != 0)
        for (CpuSystem* system : m_Systems)
            system->SetUpdateCounter(-1);
}

void UpdateWorker::SetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    Log(CommandKind::SetWorkerProperties, GeoGuid(), properties.m_State);
    const bool rescaled = properties.m_IndirectOutputScale != m_WorkerProperties.m_IndirectOutputScale;
    m_WorkerProperties = properties;
    if (rescaled)
        for (CpuSystem* system : m_Systems)
            system->SetUpdateCounter(-1);
}

void UpdateWorker::StartThreadGroup()
{
    if (m_Properties.m_ThreadGroup != nullptr && !m_GroupRunning)
    {
        m_Properties.m_ThreadGroup->StartThreads();
        m_GroupRunning = true;
    }
}

void UpdateWorker::StopThreadGroup()
{
    if (m_GroupRunning)
    {
        m_Properties.m_ThreadGroup->StopThreads();
        m_GroupRunning = false;
    }
}

void UpdateWorker::Stop()
{
    Log(CommandKind::Stop, GeoGuid());
    StopThreadGroup();
    m_StopRequested = true;
}

const float* UpdateWorker::EnvironmentAverage(const GeoGuid& id) const
{
    static const float kNone[3] = {0, 0, 0};
    for (const EnvironmentEntry& entry : m_Environments)
        if (entry.id == id) return entry.average;
    return kNone;
}

void UpdateWorker::RunPhaseTask(void* worker, int task, int)
{
    UpdateWorker* self = static_cast<UpdateWorker*>(worker);
    self->ExecuteTask((*self->m_PhaseTasks)[size_t(task)]);
}

void UpdateWorker::RunPhase(const char* name, const Vector<Task>& tasks)
{
    if (tasks.empty()) return;
    m_PhaseTasks = &tasks;
    TaskProcessor processor(int(tasks.size()), &UpdateWorker::RunPhaseTask, this);
    const int threads = m_GroupRunning ? m_Properties.m_ThreadGroup->GetThreadCount() : 0;
    if (threads > 0)
    {
        Vector<TaskRecord> records(static_cast<size_t>(threads));
        for (int i = 0; i < threads; ++i)
            records[size_t(i)] = {&processor, m_Properties.m_Limiter, i};
        m_Properties.m_ThreadGroup->RunTaskOnAllThreads(records.data(), name);
    }
    // What the threads left (a limiter stopped them) is finished here.
    while (RunTask(&processor, threads))
    {
    }
    m_PhaseTasks = nullptr;
}

void UpdateWorker::ExecuteTask(const Task& task)
{
    switch (task.kind)
    {
    case kLightingTask:
        LightClusters(*m_Solving[size_t(task.index)], task.begin, task.end);
        break;
    case kOutputTask:
        WriteOutputRows(*m_Solving[size_t(task.index)], task.output, task.begin, task.end);
        break;
    default:
        WriteProbes(*m_SolvingProbes[size_t(task.index)], task.begin, task.end);
        break;
    }
}

void UpdateWorker::LightClusters(CpuSystem& system, int begin, int end)
{
    const float* environment = EnvironmentAverage(system.GetEnvironmentId());
    const InputWorkspace& workspace = *system.GetInputWorkspace();
    for (int c = begin; c < end; ++c)
    {
        const float* position = workspace.positions + 3 * size_t(c);
        const float* normal = workspace.normals + 3 * size_t(c);
        float incident[3] = {environment[0], environment[1], environment[2]};
        for (const LightEntry& light : m_Lights)
        {
            float irradiance[3];
            if (light.kind == kDirectionalLightKind)
                DirectionalLightIrradiance(light.directional, normal, irradiance);
            else if (light.kind == kPointLightKind)
                PointLightIrradiance(light.point, light.falloff, position, normal, irradiance);
            else
                SpotlightIrradiance(light.spot, light.falloff, position, normal, irradiance);
            for (int k = 0; k < 3; ++k)
                incident[k] += irradiance[k];
        }
        float* out = system.m_Incident.data() + 4 * size_t(c);
        for (int k = 0; k < 3; ++k)
            out[k] = incident[k];
        out[3] = 0.0f;
    }
}

void UpdateWorker::WriteOutputRows(CpuSystem& system, int output, int begin, int end)
{
    IGpuTextureUpdater* updater = system.m_OutputTextures[output]->GetUpdater();
    uint8_t* memory = updater->GetOutputMemory(0);
    const size_t rowBytes = size_t(updater->GetRowBytes());
    const RadiosityCore& core = *system.GetRadiosityCore();
    const float scale = m_WorkerProperties.m_IndirectOutputScale;
    for (int y = begin; y < end; ++y)
    {
        uint8_t* row = memory + size_t(y) * rowBytes;
        for (int x = 0; x < core.outputWidth; ++x)
        {
            const int32_t c = core.texelClusters[size_t(y) * size_t(core.outputWidth) + size_t(x)];
            float value[3] = {0, 0, 0};
            if (c >= 0)
            {
                const float* albedo = system.m_Albedo.data() + 4 * size_t(c);
                const float* emission = system.m_Emission.data() + 4 * size_t(c);
                const float* incident = system.m_Incident.data() + 4 * size_t(c);
                for (int k = 0; k < 3; ++k)
                    value[k] =
                        output == 0 ? albedo[k] * incident[k] * scale + emission[k] : incident[k] * scale;
            }
            EncodeRGBM(value, row + 4 * size_t(x));
        }
    }
}

void UpdateWorker::WriteProbes(CpuProbeSet& probeSet, int begin, int end)
{
    const float* environment = EnvironmentAverage(probeSet.GetEnvironmentId());
    for (int p = begin; p < end; ++p)
    {
        float* out = probeSet.GetOutput() + 12 * size_t(p);
        for (int channel = 0; channel < 3; ++channel)
        {
            out[4 * channel] = environment[channel];
            out[4 * channel + 1] = out[4 * channel + 2] = out[4 * channel + 3] = 0.0f;
        }
    }
}

void UpdateWorker::RunUpdate()
{
    m_Solving.clear();
    m_SolvingProbes.clear();
    for (CpuSystem* system : m_Systems)
        if (system->GetUpdateCounter() < 0) m_Solving.push_back(system);
    for (CpuProbeSet* probeSet : m_ProbeSets)
        if (probeSet->GetUpdateCounter() < 0) m_SolvingProbes.push_back(probeSet);

    Vector<Task> lighting, outputs, probes;
    for (size_t s = 0; s < m_Solving.size(); ++s)
    {
        CpuSystem& system = *m_Solving[s];
        const int clusters = system.GetClusterCount();
        for (int c = 0; c < clusters; c += kClustersPerTask)
            lighting.push_back({kLightingTask, int32_t(s), 0, c, std::min(c + kClustersPerTask, clusters)});
        for (int o = 0; o < system.GetOutputCount(); ++o)
        {
            if (!system.HasUsableOutput(o)) continue;
            system.m_OutputUpdated[o] = true;
            const int height = system.GetOutputHeight();
            for (int y = 0; y < height; y += kRowsPerTask)
                outputs.push_back({kOutputTask, int32_t(s), o, y, std::min(y + kRowsPerTask, height)});
        }
    }
    for (size_t p = 0; p < m_SolvingProbes.size(); ++p)
    {
        const int count = m_SolvingProbes[p]->GetProbeCount();
        const int step = m_Properties.m_UseEntireProbeSetSolver ? std::max(count, 1) : kProbesPerTask;
        for (int b = 0; b < count; b += step)
            probes.push_back({kProbeTask, int32_t(p), 0, b, std::min(b + step, count)});
    }

    RunPhase("GIKit Input Lighting", lighting);
    for (CpuSystem* system : m_Solving)
        for (int o = 0; o < CpuSystem::kMaxOutputs; ++o)
            if (system->m_OutputUpdated[o]) system->m_OutputTextures[o]->GetUpdater()->BeginWrite();
    RunPhase("GIKit Solvers", outputs);
    RunPhase("GIKit Dynamic Object Interpolation", probes);

    for (CpuSystem* system : m_Solving)
    {
        for (int o = 0; o < CpuSystem::kMaxOutputs; ++o)
            if (system->m_OutputUpdated[o]) system->m_OutputTextures[o]->GetUpdater()->EndWrite();
        system->SetUpdateCounter(m_UpdateIndex);
        system->CommitOutput();
    }
    for (CpuProbeSet* probeSet : m_SolvingProbes)
        probeSet->SetUpdateCounter(m_UpdateIndex);
    Log(CommandKind::Update, GeoGuid(), int32_t(m_Solving.size()));
    ++m_UpdateIndex;
}
} // namespace gikit
