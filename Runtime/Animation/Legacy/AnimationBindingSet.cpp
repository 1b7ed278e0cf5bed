#include "Runtime/Animation/Legacy/AnimationBindingSet.h"

#include <cstring>
#include <utility>

#include "Runtime/Animation/Clips/AnimationClip.h"

const char* const kLocalRotationAttribute = "m_LocalRotation";
const char* const kLocalEulerAttribute = "m_LocalEuler";
const char* const kLocalPositionAttribute = "m_LocalPosition";
const char* const kLocalScaleAttribute = "m_LocalScale";

namespace
{
constexpr uint32_t kEmptyHash = 0;
constexpr int kTransformClassID = 4;

template <class Curve>
uint32_t CachedBindingHash(Curve& curve, const char* attribute)
{
    if (curve.bindingHash == 0)
        curve.bindingHash = AnimationBindingHash(curve.path.c_str(), attribute);
    return curve.bindingHash;
}

template <class Curves>
void AddTransformBindings(AnimationBindingSet& set, Curves& curves, const char* attribute)
{
    for (auto& curve : curves)
        set.Insert(curve.path.c_str(), kTransformClassID, attribute, nullptr, CachedBindingHash(curve, attribute));
}
constexpr size_t kMinimumBuckets = 32;
// Sized for 1024 entries.
constexpr size_t kInitialBuckets = 4096;

size_t BucketCountFor(size_t count)
{
    size_t buckets = kMinimumBuckets;
    while (buckets / 2 <= count)
        buckets *= 2;
    return buckets;
}
} // namespace

uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    {
        h = (h << 4) + *p;
        const uint32_t g = h & 0xF0000000u;
        h ^= g | (g >> 24);
    }
    return h;
}

uint32_t AnimationBindingHash(const char* path, const char* attribute)
{
    const uint32_t hash = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    return hash < 2 ? 2 : hash;
}

AnimationBindingSet::AnimationBindingSet() : m_Buckets(kInitialBuckets) {}

size_t AnimationBindingSet::Probe(const char* path, int classID, const char* attribute, const Object* script,
                                  uint32_t hash) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t position = hash & mask;
    // The set is never more than half full, so an empty bucket ends every probe.
    for (size_t step = 1;; ++step)
    {
        const Entry& entry = m_Buckets[position];
        if (entry.hash == kEmptyHash)
            return position;
        if (entry.hash == hash && entry.classID == classID && entry.script == script &&
                 std::strcmp(entry.path.c_str(), path) == 0 && std::strcmp(entry.attribute.c_str(), attribute) == 0)
        {
            return position;
        }
        position = (position + step) & mask;
    }
}

int AnimationBindingSet::Find(const char* path, int classID, const char* attribute, const Object* script,
                              uint32_t hash) const
{
    const size_t bucket = Probe(path, classID, attribute, script, hash);
    return m_Buckets[bucket].index;
}

int AnimationBindingSet::Insert(const char* path, int classID, const char* attribute, const Object* script,
                                uint32_t hash)
{
    const int found = Find(path, classID, attribute, script, hash);
    if (found >= 0)
        return found;
    if (static_cast<size_t>(m_Count) + 1 > m_Buckets.size() / 2)
        Rehash(BucketCountFor(static_cast<size_t>(m_Count) + 1));

    Entry& entry = m_Buckets[Probe(path, classID, attribute, script, hash)];
    entry.path = path;
    entry.classID = classID;
    entry.attribute = attribute;
    entry.script = script;
    entry.hash = hash;
    entry.index = m_Count;
    return m_Count++;
}

void AnimationBindingSet::Rehash(size_t bucketCount)
{
    std::vector<Entry> old(bucketCount);
    old.swap(m_Buckets);
    for (Entry& entry : old)
    {
        if (entry.hash == kEmptyHash)
            continue;
        const size_t bucket = Probe(entry.path.c_str(), entry.classID, entry.attribute.c_str(), entry.script,
                                    entry.hash);
        m_Buckets[bucket] = std::move(entry);
    }
}

void AddClipBindings(AnimationBindingSet& set, AnimationClip& clip)
{
    AddTransformBindings(set, clip.m_RotationCurves, kLocalRotationAttribute);
    AddTransformBindings(set, clip.m_EulerCurves, kLocalEulerAttribute);
    AddTransformBindings(set, clip.m_PositionCurves, kLocalPositionAttribute);
    AddTransformBindings(set, clip.m_ScaleCurves, kLocalScaleAttribute);
    for (FloatCurve& curve : clip.m_FloatCurves)
        set.Insert(curve.path.c_str(), curve.classID, curve.attribute.c_str(), curve.script.Resolve(),
                   CachedBindingHash(curve, curve.attribute.c_str()));
}
