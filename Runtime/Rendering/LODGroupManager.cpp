#include "Runtime/Rendering/LODGroupManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/VersionedHandlePool.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
const double kRecomputeInterval = 0.001;

// Real seconds since the engine started, unscaled and unpaused, from the time manager; 0 before
// it exists, so that every record made then is computed once.
double EngineRealtime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetRealtime() : 0.0;
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool IsAnimatedTag(float parameter)
{
    const uint32_t bits = Bits(parameter);
    return bits == LODGroupRecord::kAnimatedCrossFadeTag || bits == LODGroupRecord::kAnimatedCrossFadeBothWaysTag;
}

// The animated cross-fade between level bit b and its neighbours; false when it does not decide.
bool AnimateCrossFade(uint32_t tag, uint32_t b, float step, uint8_t& mask, float& fade)
{
    if (step <= 0.0f)
        return false;
    if (tag == LODGroupRecord::kAnimatedCrossFadeBothWaysTag)
    {
        const uint32_t finer = b >> 1;
        if (mask == finer)
        {
            mask = uint8_t(b | finer);
            fade = 1.0f;
            return true;
        }
        if (mask == (b | finer))
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = uint8_t(b);
                fade = 0.0f;
            }
            return true;
        }
    }
    const uint32_t coarser = b << 1;
    if (mask == coarser)
    {
        mask = uint8_t(b | coarser);
        fade = 0.0f;
        return true;
    }
    if (mask == (b | coarser))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            mask = uint8_t(b);
            fade = 0.0f;
        }
        return true;
    }
    return false;
}

VersionedHandlePool& ManagerHandles()
{
    static VersionedHandlePool pool(kMemRenderer);
    return pool;
}

LODGroupManager* gManager = nullptr;

void CreateLODGroupManager(void*)
{
    if (gManager != nullptr)
        return;
    gManager = NewObjectWithLabel<LODGroupManager>(kMemRenderer);
    SetLODManager(gManager);
}

void DestroyLODGroupManager(void*)
{
    if (gManager == nullptr)
        return;
    if (GetLODManager() == gManager)
        SetLODManager(nullptr);
    DeleteObjectWithLabel(gManager, kMemRenderer);
    gManager = nullptr;
    // The pool is a static that outlives the label allocators; its storage goes back while they run.
    ManagerHandles().ReleaseStorage();
}

InitCleanupRegistrar gRegistrar(&CreateLODGroupManager, &DestroyLODGroupManager);
} // namespace

void SelectLODGroupLevel(const LODGroupRecord& group, float metric, int startLevel, uint32_t startBit, float fadeStep,
                         uint8_t& mask, float& fade)
{
    if (group.forcedMask != 0)
    {
        mask = uint8_t(group.forcedMask);
        fade = 0.0f;
        return;
    }

    const int levelCount = int(std::min<uint32_t>(group.levelCount, LODGroupRecord::kMaxLevels));
    if (startLevel >= levelCount || metric > group.cullDistance)
    {
        // The fading-out state needs bit levelCount, which a byte mask only has below 8 levels.
        const bool animated = levelCount > 0 && levelCount < LODGroupRecord::kMaxLevels &&
                              IsAnimatedTag(group.fadeParameters[levelCount - 1]);
        if (!animated)
        {
            mask = 0;
            fade = 0.0f;
            return;
        }
        const uint8_t last = uint8_t(1u << (levelCount - 1));
        const uint8_t culled = uint8_t(1u << levelCount);
        if (fadeStep > 0.0f && mask == last)
        {
            mask = uint8_t(last | culled);
            fade = 1.0f;
        }
        else if (fadeStep > 0.0f && mask == (last | culled))
        {
            fade -= fadeStep;
            if (fade <= 0.0f)
            {
                mask = culled;
                fade = 0.0f;
            }
        }
        else
        {
            mask = culled;
            fade = 0.0f;
        }
        return;
    }

    uint32_t bit = startBit;
    for (int level = startLevel; level < levelCount; ++level, bit <<= 1)
    {
        const float threshold = group.thresholds[level];
        if (!(metric < threshold))
            continue;
        const float parameter = group.fadeParameters[level];
        const uint32_t bits = Bits(parameter);
        if (parameter > 0.0f && parameter > threshold - metric)
        {
            mask = uint8_t(bit | (bit << 1));
            fade = (threshold - metric) / parameter;
        }
        else if (bits == 0x80000000u)
        {
            const float previous = level == 0 ? group.fadeStartDistance : group.thresholds[level - 1];
            mask = uint8_t(bit);
            fade = (metric - previous) / (threshold - previous);
        }
        else if (!(IsAnimatedTag(parameter) && AnimateCrossFade(bits, bit, fadeStep, mask, fade)))
        {
            mask = uint8_t(bit);
            fade = 0.0f;
        }
        return;
    }
    mask = 0;
    fade = 0.0f;
}

LODGroupManager::LODGroupManager()
    : m_Index(ManagerHandles().AllocateIndex() - 1), m_Groups(kMemRenderer), m_LODBias(1.0f), m_MaximumLODLevel(0),
      m_CrossFadeTime(0.5f), m_Cameras(kMemRenderer)
{
    m_Groups.push_back(LODGroupRecord{});
}

LODGroupManager::~LODGroupManager()
{
    for (CameraRecord* record : m_Cameras)
        DeleteObjectWithLabel(record, kMemRenderer);
    ManagerHandles().FreeIndex(m_Index + 1);
}

LODGroupManager::CameraLODData LODGroupManager::GetCameraLODData(const LODCameraParameters& parameters,
                                                                 const Camera* camera, float deltaTime)
{
    CameraRecord* record = nullptr;
    for (CameraRecord* candidate : m_Cameras)
        if (candidate->camera == camera)
            record = candidate;
    if (record == nullptr)
    {
        record = NewObjectWithLabel<CameraRecord>(kMemRenderer);
        record->camera = camera;
        record->lastComputeTime = -std::numeric_limits<double>::infinity();
        record->masks = dynamic_array<uint8_t>(m_Groups.size(), uint8_t(0), kMemRenderer);
        record->fades = dynamic_array<float>(m_Groups.size(), 0.0f, kMemRenderer);
        m_Cameras.push_back(record);
    }

    const double now = EngineRealtime();
    if (now - record->lastComputeTime > kRecomputeInterval)
    {
        record->lastComputeTime = now;
        ComputeCamera(*record, parameters, deltaTime);
    }
    return CameraLODData{record->masks.data(), record->fades.data(), uint32_t(record->masks.size())};
}

void LODGroupManager::ComputeCamera(CameraRecord& record, const LODCameraParameters& parameters, float deltaTime)
{
    // Groups registered after the record was made start hidden with no fade.
    if (record.masks.size() != m_Groups.size())
    {
        record.masks.resize_initialized(m_Groups.size(), 0);
        record.fades.resize_initialized(m_Groups.size(), 0.0f);
    }

    const float h = parameters.orthographic ? parameters.orthographicSize
                                            : std::tan(parameters.fieldOfView * float(M_PI / 180.0) * 0.5f);
    const float scale = 2.0f * h / m_LODBias;
    const float fadeStep = deltaTime / m_CrossFadeTime;
    const int startLevel = m_MaximumLODLevel;
    const uint32_t startBit = startLevel >= 8 ? 128u : 1u << (startLevel < 0 ? 0 : startLevel);
    record.fades[0] = 0.0f;
    for (size_t i = 1; i < m_Groups.size(); ++i)
    {
        const LODGroupRecord& group = m_Groups[i];
        const float metric =
            parameters.orthographic ? scale : scale * Magnitude(parameters.position - group.referencePoint);
        SelectLODGroupLevel(group, metric, startLevel, startBit, fadeStep, record.masks[i], record.fades[i]);
    }
}

void LODGroupManager::RemoveCamera(const Camera* camera)
{
    for (size_t i = 0; i < m_Cameras.size(); ++i)
    {
        if (m_Cameras[i]->camera != camera)
            continue;
        DeleteObjectWithLabel(m_Cameras[i], kMemRenderer);
        m_Cameras[i] = m_Cameras.back();
        m_Cameras.pop_back();
        return;
    }
}

void LODGroupManager::ExpireCameras()
{
    const double now = EngineRealtime();
    for (size_t i = 0; i < m_Cameras.size();)
    {
        if (now - m_Cameras[i]->lastComputeTime > m_CrossFadeTime)
        {
            DeleteObjectWithLabel(m_Cameras[i], kMemRenderer);
            m_Cameras[i] = m_Cameras.back();
            m_Cameras.pop_back();
        }
        else
            ++i;
    }
}

LODGroupManager& GetLODGroupManager()
{
    return *gManager;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gManager;
}
