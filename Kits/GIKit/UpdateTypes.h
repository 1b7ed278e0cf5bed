#pragma once
#include <cstdint>

#include "Kits/GIKit/GeoTypes.h"
#include "Kits/GIKit/GpuTexture.h"
#include "Kits/GIKit/Tasks.h"

namespace gikit
{
// What an update manager is made with.
struct UpdateManagerProperties
{
    IGpuTextureAllocator* m_TextureAllocator = nullptr;
    int32_t m_Reserved4 = 0;
    // kOutputFormatRGBM and kOutputByteOrderRGBM: the only output the stand-in writes.
    int32_t m_IrradianceOutputFormat = kOutputFormatRGBM;
    int32_t m_CubemapOutputFormat = kOutputFormatRGBM;
    int32_t m_OutputFormatByteOrder = kOutputByteOrderRGBM;
    // 0 runs every command at once on the calling thread; any other value gives the manager a
    // worker thread of its own, fed through the command ring.
    int32_t m_SolveType = 1;
    int32_t m_Reserved24 = 4;
    int32_t m_Reserved28 = 0;
    // 0: no statistics (the stand-in keeps none).
    int32_t m_StatsProfile = 0;
    // The host's threads for the phases of an update; null runs them on the worker alone.
    IThreadGroup* m_ThreadGroup = nullptr;
    Limiter* m_Limiter = nullptr;
    ThreadCreationCommand* m_ThreadCreationCommand = nullptr;
    // -1: the worker thread runs on any processor (the stand-in never pins it).
    int32_t m_WorkerThreadAffinity = -1;
    int32_t m_Reserved52 = -1;
    // Handed to the systems the kit's own factory makes.
    int32_t m_InputLightingPrecisionHint = 0;
    // True solves each probe set as one task; false splits it into tasks of 64 probes.
    bool m_UseEntireProbeSetSolver = false;
};

// The settings of the worker's solve.
struct UpdateManagerWorkerProperties
{
    int32_t m_State = 1;
    // Scales the bounced light of every output texel.
    float m_IndirectOutputScale = 1.0f;
    float m_BounceScale = 0.9f;
    float m_TemporalCoherenceThreshold = 1.0f;
    float m_Reserved16 = 0.0625f;
    // The record reaches the worker only when this is positive.
    float m_Apply = 1.0f;
    int32_t m_Reserved24 = 0;
    bool m_Flags[4] = {false, true, true, true};
};

// An environment as the worker keeps it: the average of its texels.
struct UpdateEnvironmentInfo
{
    GeoGuid m_Id;
    int32_t m_Resolution = 0;
    float m_Average[3] = {0, 0, 0};
};

struct SystemRemoval
{
    GeoGuid m_Id;
    // True hands the object back to the host, which releases it after a flush; false releases it on
    // the worker.
    bool m_KeepAllocated = false;
};

// What reached the worker, in order, for the host's tests.
enum class CommandKind : int32_t
{
    AddSystem,
    RemoveSystem,
    AddProbeSet,
    RemoveProbeSet,
    SetParameter,
    SetUpdateCounter,
    UpdateEnvironment,
    RemoveEnvironment,
    MarkAllChanged,
    UpdateLight,
    RemoveLight,
    SetWorkerProperties,
    Update,
    Flush,
    Stop,
};

struct CommandLogEntry
{
    CommandKind kind;
    GeoGuid id;
    int32_t value;
};
} // namespace gikit
