#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Settings/QualityTargetsInterface.h"

class Camera;

// One registered LOD group as the selection reads it (96 bytes, the layout registering
// components fill in).
struct LODGroupRecord
{
    enum { kMaxLevels = 8 };
    // Fade parameters that are neither a band width nor negative zero (percentage fade).
    static constexpr uint32_t kAnimatedCrossFadeTag = 0x80000001u;
    static constexpr uint32_t kAnimatedCrossFadeBothWaysTag = 0x80000003u;

    Vector3f referencePoint;
    // Where the finest level's percentage fade starts.
    float fadeStartDistance;
    float cullDistance;
    uint32_t levelCount;
    float thresholds[kMaxLevels];
    float fadeParameters[kMaxLevels];
    uint32_t reserved;
    // 0 when the group is not forced to a mask.
    uint32_t forcedMask;
};
static_assert(sizeof(LODGroupRecord) == 96, "group records are 24 words");

// The group's visibility mask and fade for one camera: bit i of the mask shows level i; bit
// levelCount is the state of a group fading out because it is culled.
void SelectLODGroupLevel(const LODGroupRecord& group, float metric, int startLevel, uint32_t startBit, float fadeStep,
                         uint8_t& mask, float& fade);

// What a camera's LOD computation needs of the camera.
struct LODCameraParameters
{
    Vector3f position;
    float fieldOfView = 60.0f; // degrees
    float orthographicSize = 5.0f;
    bool orthographic = false;
};

// Decides per camera and per LOD group which level is visible and how far a transition has
// gone. Process-wide, created at start-up; main thread only. Entry 0 of the group table is
// reserved for "no group".
class LODGroupManager : public LODManagerInterface
{
public:
    LODGroupManager();
    ~LODGroupManager() override;

    struct CameraLODData
    {
        const uint8_t* masks;
        const float* fades;
        uint32_t count;
    };
    // The camera's record is created on first use and recomputed at most once per millisecond.
    // The pointers stay valid until the next call that changes the camera records.
    CameraLODData GetCameraLODData(const LODCameraParameters& parameters, const Camera* camera, float deltaTime);
    void RemoveCamera(const Camera* camera);
    // Drops every camera record not recomputed within the cross-fade time.
    void ExpireCameras();

    void SetLODBias(float bias) override { m_LODBias = bias; }
    void SetMaximumLODLevel(int level) override { m_MaximumLODLevel = level; }
    float GetLODBias() const { return m_LODBias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    float GetCrossFadeTime() const { return m_CrossFadeTime; }
    uint32_t GetIndex() const { return m_Index; }
    size_t GetCameraRecordCount() const { return m_Cameras.size(); }

    // The table registering components write; entry 0 stays reserved.
    dynamic_array<LODGroupRecord>& GetGroups() { return m_Groups; }

private:
    struct CameraRecord
    {
        const Camera* camera;
        double lastComputeTime;
        dynamic_array<uint8_t> masks;
        dynamic_array<float> fades;
    };
    void ComputeCamera(CameraRecord& record, const LODCameraParameters& parameters, float deltaTime);

    uint32_t m_Index;
    dynamic_array<LODGroupRecord> m_Groups;
    float m_LODBias;
    int m_MaximumLODLevel;
    float m_CrossFadeTime;
    dynamic_array<CameraRecord*> m_Cameras;
};

LODGroupManager& GetLODGroupManager();
// Null when no manager exists.
LODGroupManager* GetLODGroupManagerPtr();
