#include "Kits/GIKit/UpdateManager.h"

#include <algorithm>
#include <cstdio>
#include <pthread.h>

namespace gikit
{
namespace
{
bool Contains(const Vector<GeoGuid>& ids, const GeoGuid& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// For messages: the identifier's four words.
struct GuidText
{
    explicit GuidText(const GeoGuid& id)
    {
        std::snprintf(text, sizeof(text), "%08x%08x%08x%08x", id.A, id.B, id.C, id.D);
    }
    char text[33];
};
} // namespace

class MultithreadCpuUpdateManager::StopCommand : public Command
{
public:
    void Execute(UpdateWorker& worker) override { worker.Stop(); }
};

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties,
                                                         void* reserved)
    : m_Properties(properties), m_Worker(properties, m_Log), m_Ring(kCommandRingSize)
{
    if (reserved != nullptr) LogError("update manager: the reserved argument is not null and is ignored");
    if (properties.m_IrradianceOutputFormat != kOutputFormatRGBM ||
        properties.m_CubemapOutputFormat != kOutputFormatRGBM ||
        properties.m_OutputFormatByteOrder != kOutputByteOrderRGBM)
        LogError(
            "update manager: output format %d, cube-map format %d and byte order %d asked for; RGBM (6) in "
            "byte order 1 is written",
            properties.m_IrradianceOutputFormat, properties.m_CubemapOutputFormat,
            properties.m_OutputFormatByteOrder);
    if (properties.m_SolveType == 0 || !m_Ring.IsValid())
    {
        if (properties.m_SolveType != 0)
            LogError("update manager: no memory for the command ring; commands run at once");
        m_Worker.StartThreadGroup();
        return;
    }
    m_WorkerThread = std::thread([this] { WorkerMain(); });
    pthread_setname_np(m_WorkerThread.native_handle(), "GIKitManager");
    // The manager is whole, and the group's start-up lines are in the log, before the host goes on.
    m_GroupStarted.Wait();
}

void MultithreadCpuUpdateManager::WorkerMain()
{
    if (m_Properties.m_ThreadCreationCommand != nullptr)
        m_Properties.m_ThreadCreationCommand->OnWorkerThreadStarted();
    m_Worker.StartThreadGroup();
    m_GroupStarted.Set(1);
    for (;;)
    {
        void* record = m_Ring.Peek();
        if (record == nullptr)
        {
            m_Wake.Wait();
            continue;
        }
        Command* command = static_cast<Command*>(record);
        command->Execute(m_Worker);
        command->~Command();
        m_Ring.Pop();
        if (m_Worker.IsStopRequested()) return;
    }
}

void MultithreadCpuUpdateManager::Release()
{
    void* block = dynamic_cast<void*>(this);
    this->~MultithreadCpuUpdateManager();
    GIKIT_FREE(block, "update manager");
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    StopWorker();
    for (CpuSystem* system : m_Refused)
        system->Release();
    if (m_Properties.m_ThreadGroup != nullptr) m_Properties.m_ThreadGroup->Release();
}

CpuSystem* MultithreadCpuUpdateManager::CreateSystem(const SystemData& data)
{
    return New<CpuSystem>("CpuSystem", data, m_Properties.m_InputLightingPrecisionHint);
}

CpuSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadiosityCore* core,
                                                       const InputWorkspace* workspace,
                                                       const VisibilityData* visibility, bool defaultAlbedo)
{
    if (core == nullptr || workspace == nullptr || visibility == nullptr)
    {
        LogError("allocate system: the radiosity core, input workspace or visibility data is missing");
        return nullptr;
    }
    if (workspace->id != core->id || visibility->id != core->id)
    {
        LogError("allocate system %s: the input workspace or visibility data belongs to another system",
                 GuidText(core->id).text);
        return nullptr;
    }
    if (workspace->clusterCount != core->clusterCount || visibility->clusterCount != core->clusterCount)
    {
        LogError("allocate system %s: %d clusters in the core, %d in the input workspace, %d in the "
                 "visibility data",
                 GuidText(core->id).text, core->clusterCount, workspace->clusterCount,
                 visibility->clusterCount);
        return nullptr;
    }
    SystemData data;
    data.core = core;
    data.workspace = workspace;
    data.visibility = visibility;
    data.defaultAlbedo = defaultAlbedo;
    CpuSystem* system = CreateSystem(data);
    if (system == nullptr)
        LogError("allocate system %s: the factory made no system", GuidText(core->id).text);
    return system;
}

bool MultithreadCpuUpdateManager::AddSystem(CpuSystem* system)
{
    if (system == nullptr) return false;
    if (Contains(m_Added, system->GetSystemId()))
    {
        LogError("add system %s: a system of this identifier is already added",
                 GuidText(system->GetSystemId()).text);
        m_Refused.push_back(system);
        return false;
    }
    m_Added.push_back(system->GetSystemId());
    // The outputs are made here, on the host's thread, before the worker writes them.
    for (int o = 0; o < system->GetOutputCount(); ++o)
    {
        if (system->GetOutputTexture(o) == nullptr)
            system->CreateOutputTexture(m_Properties.m_TextureAllocator, o, uint32_t(kOutputFormatRGBM));
        if (!system->HasUsableOutput(o))
            LogError("add system %s: no usable texture for output %d; the output is not written",
                     GuidText(system->GetSystemId()).text, o);
    }
    IssueCommand<WorkerFunctionParameterCommand<CpuSystem*>>(&UpdateWorker::AddSystem, system);
    return true;
}

void MultithreadCpuUpdateManager::RemoveSystem(const GeoGuid& id, bool keepAllocated)
{
    std::erase(m_Added, id);
    std::erase_if(m_Refused,
                  [&](CpuSystem* system)
                  {
                      if (system->GetSystemId() != id) return false;
                      system->Release();
                      return true;
                  });
    IssueCommand<WorkerFunctionParameterCommand<SystemRemoval>>(&UpdateWorker::RemoveSystem,
                                                                SystemRemoval{id, keepAllocated});
}

CpuProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const ProbeSetCore* core, int firstProbe,
                                                           int probeCount, int outputKind, float* output)
{
    if (core == nullptr)
    {
        LogError("allocate probe set: the probe-set core is missing");
        return nullptr;
    }
    if (outputKind != kProbeOutputSH4 || firstProbe < 0 || probeCount < 0 ||
        int64_t(firstProbe) + probeCount > core->probeCount || (probeCount > 0 && output == nullptr))
    {
        LogError("allocate probe set %s: probes %d to %d of %d (output kind %d%s) cannot be written",
                 GuidText(core->id).text, firstProbe, firstProbe + probeCount - 1, core->probeCount,
                 outputKind, output == nullptr ? ", no output" : "");
        return nullptr;
    }
    CpuProbeSet* probeSet = New<CpuProbeSet>("CpuProbeSet", *core, probeCount, output);
    if (probeSet == nullptr) LogError("allocate probe set %s: no memory", GuidText(core->id).text);
    return probeSet;
}

bool MultithreadCpuUpdateManager::AddProbeSet(CpuProbeSet* probeSet)
{
    if (probeSet == nullptr) return false;
    if (Contains(m_AddedProbeSets, probeSet->GetProbeSetId()))
    {
        LogError("add probe set %s: a probe set of this identifier is already added",
                 GuidText(probeSet->GetProbeSetId()).text);
        return false;
    }
    m_AddedProbeSets.push_back(probeSet->GetProbeSetId());
    IssueCommand<WorkerFunctionParameterCommand<CpuProbeSet*>>(&UpdateWorker::AddProbeSet, probeSet);
    return true;
}

void MultithreadCpuUpdateManager::RemoveProbeSet(const GeoGuid& id, bool keepAllocated)
{
    std::erase(m_AddedProbeSets, id);
    IssueCommand<WorkerFunctionParameterCommand<SystemRemoval>>(&UpdateWorker::RemoveProbeSet,
                                                                SystemRemoval{id, keepAllocated});
}

void MultithreadCpuUpdateManager::SetUpdateCounter(int counter)
{
    IssueCommand<WorkerFunctionParameterCommand<int>>(&UpdateWorker::SetUpdateCounter, counter);
}

void MultithreadCpuUpdateManager::UpdateEnvironment(const GeoGuid& id, int resolution, const float* texels)
{
    if (resolution < 1 || resolution > 4096 || texels == nullptr)
    {
        LogError("update environment %s: %d x %d texels%s", GuidText(id).text, resolution, resolution,
                 texels == nullptr ? ", none given" : "");
        return;
    }
    UpdateEnvironmentInfo environment;
    environment.m_Id = id;
    environment.m_Resolution = resolution;
    const size_t count = 6 * size_t(resolution) * size_t(resolution);
    double sums[3] = {0, 0, 0};
    for (size_t t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k)
            sums[k] += double(texels[4 * t + size_t(k)]);
    for (int k = 0; k < 3; ++k)
        environment.m_Average[k] = float(sums[k] / double(count));
    IssueCommand<WorkerFunctionParameterCommand<UpdateEnvironmentInfo>>(&UpdateWorker::UpdateEnvironment,
                                                                        environment);
}

void MultithreadCpuUpdateManager::RemoveEnvironment(const GeoGuid& id)
{
    IssueCommand<WorkerFunctionParameterCommand<GeoGuid>>(&UpdateWorker::RemoveEnvironment, id);
}

void MultithreadCpuUpdateManager::MarkAllChanged()
{
    IssueCommand<WorkerFunctionCommand>(&UpdateWorker::MarkAllChanged);
}

void MultithreadCpuUpdateManager::RemoveLight(const GeoGuid& id)
{
    IssueCommand<WorkerFunctionParameterCommand<GeoGuid>>(&UpdateWorker::RemoveLight, id);
}

void MultithreadCpuUpdateManager::SetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    if (properties.m_Apply > 0.0f)
        IssueCommand<WorkerFunctionParameterCommand<UpdateManagerWorkerProperties>>(
            &UpdateWorker::SetWorkerProperties, properties);
}

void MultithreadCpuUpdateManager::Update()
{
    m_UpdatesInFlight.fetch_add(1);
    IssueCommand<UpdateCommand>(m_UpdatesInFlight);
}

void MultithreadCpuUpdateManager::Flush()
{
    Event done;
    IssueCommand<FlushCommand>(done);
    done.Wait();
}

void MultithreadCpuUpdateManager::StopWorker()
{
    if (m_Stopped) return;
    m_Stopped = true;
    IssueCommand<StopCommand>();
    if (m_WorkerThread.joinable())
    {
        EventSet(m_Wake, 1);
        m_WorkerThread.join();
    }
}

MultithreadCpuUpdateManager* CreateMultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
{
    return New<MultithreadCpuUpdateManager>("MultithreadCpuUpdateManager", properties, nullptr);
}
} // namespace gikit
