#pragma once
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <utility>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/TransferQueries.h"
#include "Runtime/Math/Vector3f.h"

// A key of a curve: its time, then value and the two tangents.
template <class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value{};
    T inSlope = Zero();
    T outSlope = Zero();

    KeyframeTpl() = default;
    KeyframeTpl(float t, const T& v) : time(t), value(v), inSlope(Zero()), outSlope(Zero()) {}

    static T Zero()
    {
        if constexpr (std::is_same_v<T, Quaternionf>)
            return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
        else
            return T{};
    }

    static const char* GetTypeString() { return "Keyframe"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

typedef KeyframeTpl<float> Keyframe;

static_assert(sizeof(KeyframeTpl<float>) == 16, "float keys are 16 bytes");
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "vector keys are 40 bytes");
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52, "quaternion keys are 52 bytes");

enum WrapMode
{
    kWrapPingPong = 0,
    kWrapRepeat = 1,
    kWrapClamp = 2,
};

// A sorted list of keys evaluated as piecewise cubic Hermite segments. The last segment used is
// kept as a polynomial so that evaluating at slowly advancing times costs one polynomial and no
// search. The float curve evaluates with wrap modes; the vector and quaternion curves clamp only.
template <class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Key;
    typedef dynamic_array<Key> KeyArray;

    struct Cache
    {
        int index = 0;
        float time = std::numeric_limits<float>::infinity();
        float timeEnd = -std::numeric_limits<float>::infinity();
        T coeff[4] = {}; // a, b, c, d: value = d + x·(c + x·(b + x·a)), x = s − time

        void Reset()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
            timeEnd = -std::numeric_limits<float>::infinity();
        }
    };

    AnimationCurveTpl() = default;

    // With wrap modes; uses and refills the evaluation cache. Each component is its own cubic (a
    // quaternion comes back unnormalised).
    T Evaluate(float time) const;
    // The wrap-mode value without touching the cache (ping-pong and unknown modes use it).
    T EvaluateWithoutCache(float time) const;
    // Clamped to the first and last key outside the key range; uses and refills the clamp cache.
    T EvaluateClamp(float time) const;
    void EvaluateClamp(float time, T& out) const { out = EvaluateClamp(time); }

    void ResetEvaluationCache()
    {
        m_Cache.Reset();
        m_ClampCache.Reset();
    }

    // Index of the inserted key, or −1 when a key already has that time.
    int AddKey(const Key& key);
    void RemoveKeys(int begin, int end);
    void ScaleTime(float scale);
    // Removes keys whose time or value is infinite or NaN. Does not reset the caches.
    void DropNonFiniteKeys();
    // Replaces the keys with a copy of [begin, end). Does not reset the caches.
    void AssignKeys(const Key* begin, const Key* end) { m_Curve.assign(begin, end); }

    // (first key time, last key time); (+infinity, −infinity) without keys.
    std::pair<float, float> GetRange() const;

    int GetKeyCount() const { return int(m_Curve.size()); }
    const Key& GetKey(int i) const { return m_Curve[i]; }
    // Editing a key in place leaves the caches to the caller (ResetEvaluationCache).
    Key& GetKey(int i) { return m_Curve[i]; }
    const KeyArray& GetKeys() const { return m_Curve; }

    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }
    // The cached segment may encode the old mode (a clamped span), so it is dropped.
    void SetPreInfinity(int mode)
    {
        m_PreInfinity = mode;
        ResetEvaluationCache();
    }
    void SetPostInfinity(int mode)
    {
        m_PostInfinity = mode;
        ResetEvaluationCache();
    }
    int GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int order) { m_RotationOrder = order; }

    // The segment from key lhs to key rhs as coeff = (a, b, c, d) of a·u³ + b·u² + c·u + d in
    // u = time − key lhs's time; a stepped segment holds the left value.
    void GetSegmentCubic(int lhs, int rhs, T coeff[4]) const;

    // Keys around t; rhs never passes the last key. The hint is the cache's segment.
    void FindSegment(float t, int hint, int& lhs, int& rhs) const;

    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr unsigned kMemberMetaFlags = 1;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferSetVersion(transfer, 2);
        transfer.TransferArray(m_Curve, "m_Curve", kMemberMetaFlags);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kMemberMetaFlags);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kMemberMetaFlags);
        transfer.Transfer(m_RotationOrder, "m_RotationOrder", kMemberMetaFlags);
        // Required after every read; harmless after a write.
        ResetEvaluationCache();
    }

private:
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    void SetConstantCache(Cache& cache, int index, float start, float end) const;
    static T EvaluateCache(const Cache& cache, float t);
    float WrapTime(float t) const;

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyArray m_Curve;
    int m_PreInfinity = kWrapClamp;
    int m_PostInfinity = kWrapClamp;
    int m_RotationOrder = 4;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> VectorAnimationCurve;
typedef AnimationCurveTpl<Quaternionf> QuaternionAnimationCurve;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
