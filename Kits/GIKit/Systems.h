#pragma once
#include <cstdint>

#include "Kits/GIKit/AlbedoBuffers.h"
#include "Kits/GIKit/DataFormat.h"
#include "Kits/GIKit/GeoTypes.h"
#include "Kits/GIKit/GpuTexture.h"
#include "Kits/GIKit/Memory.h"
#include "Kits/GIKit/PrecomputedData.h"

// The kit's systems (a GI system's solve state and outputs) and probe sets. The host's data they
// are made from stays the host's and must outlive them.
namespace gikit
{
class UpdateWorker;

// What a system is made from; the three objects share one identifier and cluster count.
struct SystemData
{
    const RadiosityCore* core = nullptr;
    const InputWorkspace* workspace = nullptr;
    const VisibilityData* visibility = nullptr;
    // Albedo 1 until albedo data arrives (else 0).
    bool defaultAlbedo = true;
};

class BaseSystem : public IGeoReleasable, public NonCopyable
{
public:
    explicit BaseSystem(const GeoGuid& id) : m_Id(id) {}

    const GeoGuid& GetSystemId() const { return m_Id; }
    const GeoGuid& GetEnvironmentId() const { return m_EnvironmentId; }
    // The update that last solved the system; -1 solves it at the next update.
    int GetUpdateCounter() const { return m_UpdateCounter; }
    void SetUpdateCounter(int counter) { m_UpdateCounter = counter; }

    // Setters the host's parameter commands call on the worker; each marks the system changed.
    void SetSystemEnvironmentId(const GeoGuid& id);
    virtual void SetSystemAlbedoData(const SystemAlbedoData& data) = 0;

private:
    GeoGuid m_Id;
    GeoGuid m_EnvironmentId;
    int m_UpdateCounter = -1;
};

// The CPU solver's state: per cluster its albedo, emission and incident light.
class CpuSystemCommon : public BaseSystem
{
public:
    explicit CpuSystemCommon(const SystemData& data);

    const RadiosityCore* GetRadiosityCore() const { return m_Data.core; }
    const InputWorkspace* GetInputWorkspace() const { return m_Data.workspace; }
    int GetClusterCount() const { return m_Data.core->clusterCount; }
    // The buffers' published values, when their cluster counts are the system's.
    void SetSystemAlbedoData(const SystemAlbedoData& data) override;

protected:
    friend class UpdateWorker;
    SystemData m_Data;
    Vector<float> m_Albedo; // r, g, b, 0 per cluster
    Vector<float> m_Emission;
    Vector<float> m_Incident;
};

class CpuSystem : public CpuSystemCommon
{
public:
    static constexpr int kMaxOutputs = 5;

    CpuSystem(const SystemData& data, int inputLightingPrecisionHint = 0);
    // Destroys the system (whatever its class) and frees its block through the kit's allocator.
    void Release() override;
    ~CpuSystem() override;

    // Makes output `index`'s texture and stores it in its slot: the allocator's 2D texture when it
    // gives one, else one in the kit's memory.
    virtual IGpuTexture* CreateOutputTexture(IGpuTextureAllocator* allocator, int index, uint32_t flags);
    // After an update: commits every output the update wrote and clears its flag.
    virtual void CommitOutput();

    // Output 0, and output 1 when the core asks for it.
    int GetOutputCount() const { return (m_Data.core->flags & kRadiosityCoreSecondOutput) != 0 ? 2 : 1; }
    int GetOutputWidth() const { return m_Data.core->outputWidth; }
    int GetOutputHeight() const { return m_Data.core->outputHeight; }
    // A texture whose updater gives memory of at least 4 bytes a texel a row.
    bool HasUsableOutput(int index) const;
    IGpuTexture* GetOutputTexture(int index) const
    {
        return index >= 0 && index < kMaxOutputs ? m_OutputTextures[index] : nullptr;
    }
    int GetInputLightingPrecisionHint() const { return m_InputLightingPrecisionHint; }

protected:
    friend class UpdateWorker;
    IGpuTexture* m_OutputTextures[kMaxOutputs] = {};
    bool m_OutputUpdated[kMaxOutputs] = {};
    int m_InputLightingPrecisionHint;
};

// The probe set's output kind: per probe 12 floats, 4 spherical-harmonic coefficients for each of
// red, green and blue.
constexpr int kProbeOutputSH4 = 4;

class BaseProbeSet : public IGeoReleasable, public NonCopyable
{
public:
    explicit BaseProbeSet(const GeoGuid& id) : m_Id(id) {}

    const GeoGuid& GetProbeSetId() const { return m_Id; }
    const GeoGuid& GetEnvironmentId() const { return m_EnvironmentId; }
    int GetUpdateCounter() const { return m_UpdateCounter; }
    void SetUpdateCounter(int counter) { m_UpdateCounter = counter; }
    void SetProbeSetEnvironmentId(const GeoGuid& id);

private:
    GeoGuid m_Id;
    GeoGuid m_EnvironmentId;
    int m_UpdateCounter = -1;
};

class CpuProbeSet : public BaseProbeSet
{
public:
    CpuProbeSet(const ProbeSetCore& core, int probeCount, float* output);
    void Release() override;

    int GetProbeCount() const { return m_ProbeCount; }
    // 12 floats a probe, written by the kit's threads.
    float* GetOutput() const { return m_Output; }

private:
    int m_ProbeCount;
    float* m_Output;
};
} // namespace gikit
