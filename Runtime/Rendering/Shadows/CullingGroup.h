#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Qorvax/ScriptingTypes.h"
#include "Runtime/Serialize/PersistentReference.h"

struct CullResults;
struct SceneCullingParameters;

// Bit 7 of a sphere's state byte: visible; bits 0-6: its distance band.
enum
{
    kCullingGroupVisibleBit = 0x80,
    kCullingGroupBandMask = 0x7F,
};

struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "events are 8 bytes");

// The native side of one script culling group; the script side owns the spheres. Created,
// changed and destroyed on the main thread.
class CullingGroup
{
public:
    explicit CullingGroup(ScriptingGCHandle managedObject = 0);
    // Leaves the list and frees both managed handles.
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // The spheres stay owned by the caller; states are kept for `count` of them.
    void SetSpheres(const Sphere* spheres, int count);
    void SetDistanceLimits(const float* limits, int count);
    Vector3f GetReferencePoint() const;
    int GetCullingMode() const { return m_DistanceLimits.empty() ? 1 : 3; }

    ScriptingGCHandle managedObject;
    int listIndex;
    int targetCamera;
    const Sphere* spheres;
    int sphereCount;
    dynamic_array<uint8_t> currentStates;
    dynamic_array<uint8_t> previousStates;
    Vector3f referencePoint;
    // Instance identifier of the reference transform, 0 for none.
    int referenceTransform;
    bool keepVisibleBeyondLastBand;
    ScriptingGCHandle secondManagedHandle;

    const dynamic_array<Vector4f>& GetDistanceLimits() const { return m_DistanceLimits; }

private:
    dynamic_array<Vector4f> m_DistanceLimits;
};

class CullingGroupList
{
public:
    void Add(CullingGroup& group);
    // The last group moves into the removed one's place.
    void Remove(CullingGroup& group);
    int GetCount() const { return int(m_Groups.size()); }
    CullingGroup* Get(int index) const { return m_Groups[index]; }

private:
    dynamic_array<CullingGroup*> m_Groups;
};

// Null before start-up and after shutdown.
CullingGroupList* GetCullingGroupListPtr();
inline CullingGroupList* GetCullingGroupList()
{
    return GetCullingGroupListPtr();
}

// Culls every group against the camera on worker jobs (after the results' occlusion fence) and
// sends the events of the groups that target the camera; returns when all were sent.
void CullCullingGroups(CullingGroupList* list, const SceneCullingParameters& parameters, int cameraInstanceID,
                       CullResults& results);

void RemoveCullingGroup(CullingGroupList& list, CullingGroup& group);

// Culling groups live under the "Culling" label. Deleting runs the group's destruction and frees
// its memory; null deletes nothing. Main thread only.
void DeleteCullingGroup(CullingGroup* group);
// From any thread (the managed finaliser's): the main thread deletes the group at its next frame,
// so a group it is culling is never freed under it.
void DeleteCullingGroupOnMainThread(CullingGroup* group);
// "SendEvents" with the spheres that changed and are visible now, then with every change; both
// calls are made also when nothing changed.
void SendVisibleStateEvents(CullingGroup& group);
void SendStateChangeEvents(CullingGroup& group);

// State byte of a sphere in bands: the number of limits its squared distance minus r² exceeds.
int ComputeDistanceBand(const Sphere& sphere, const Vector3f& reference, const Vector4f* limits, int limitCount);
