#pragma once
// The bone records scripts exchange with the native avatar code: a skeleton bone's rest transform
// and a humanoid bone's mapping and limits. Their native forms carry the names as UTF-8 copies
// that ReleaseNative frees.
#include <cstdint>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
struct SkeletonBone
{
    qorvax::String* name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified;

    QORVAX_STRUCT(SkeletonBone, "TovraEngine.dll", "TovraEngine", "SkeletonBone")
    {
        c.Field("name", &SkeletonBone::name);
        c.Field("position", &SkeletonBone::position);
        c.Field("rotation", &SkeletonBone::rotation);
        c.Field("scale", &SkeletonBone::scale);
        c.Field("transformModified", &SkeletonBone::transformModified);
    }
};

struct SkeletonBoneNative
{
    char* name; // owned UTF-8 copy
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified;
};

struct HumanLimit
{
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;

    QORVAX_STRUCT(HumanLimit, "TovraEngine.dll", "TovraEngine", "HumanLimit")
    {
        c.Field("m_Min", &HumanLimit::m_Min, qorvax::kFieldPrivate);
        c.Field("m_Max", &HumanLimit::m_Max, qorvax::kFieldPrivate);
        c.Field("m_Center", &HumanLimit::m_Center, qorvax::kFieldPrivate);
        c.Field("m_AxisLength", &HumanLimit::m_AxisLength, qorvax::kFieldPrivate);
        c.Field("m_UseDefaultValues", &HumanLimit::m_UseDefaultValues, qorvax::kFieldPrivate);
    }
};

struct HumanBone
{
    qorvax::String* m_BoneName;
    qorvax::String* m_HumanName;
    HumanLimit limit;

    qorvax::String* get_boneName() const { return m_BoneName; }
    void set_boneName(qorvax::String* value) { m_BoneName = value; }
    qorvax::String* get_humanName() const { return m_HumanName; }
    void set_humanName(qorvax::String* value) { m_HumanName = value; }

    QORVAX_STRUCT(HumanBone, "TovraEngine.dll", "TovraEngine", "HumanBone")
    {
        c.Field("m_BoneName", &HumanBone::m_BoneName, qorvax::kFieldPrivate);
        c.Field("m_HumanName", &HumanBone::m_HumanName, qorvax::kFieldPrivate);
        c.Field("limit", &HumanBone::limit);
        c.Property("boneName", &HumanBone::get_boneName, &HumanBone::set_boneName);
        c.Property("humanName", &HumanBone::get_humanName, &HumanBone::set_humanName);
    }
};

struct HumanBoneNative
{
    char* boneName; // owned UTF-8 copies
    char* humanName;
    HumanLimit limit;
};

// A null name crosses as null and comes back as null.
SkeletonBoneNative ToNative(const SkeletonBone& bone);
SkeletonBone FromNative(const SkeletonBoneNative& bone);
void ReleaseNative(SkeletonBoneNative& bone);
HumanBoneNative ToNative(const HumanBone& bone);
HumanBone FromNative(const HumanBoneNative& bone);
void ReleaseNative(HumanBoneNative& bone);
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SkeletonBone);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::HumanLimit);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::HumanBone);
