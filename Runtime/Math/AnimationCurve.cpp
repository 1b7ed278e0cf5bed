#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Curves of every value type are evaluated one float component at a time.
template <class T>
struct Components;

template <>
struct Components<float>
{
    static constexpr int kCount = 1;
    static float* Get(float& v) { return &v; }
    static const float* Get(const float& v) { return &v; }
};

template <>
struct Components<Vector3f>
{
    static constexpr int kCount = 3;
    static float* Get(Vector3f& v) { return &v.x; }
    static const float* Get(const Vector3f& v) { return &v.x; }
};

template <>
struct Components<Quaternionf>
{
    static constexpr int kCount = 4;
    static float* Get(Quaternionf& v) { return &v.x; }
    static const float* Get(const Quaternionf& v) { return &v.x; }
};

// Which components of a segment are stepped (held at the left value): a +infinity outgoing slope
// on the left key or incoming slope on the right key. A quaternion steps as a whole.
template <class T>
void FindSteppedComponents(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, bool* stepped)
{
    typedef Components<T> C;
    const float* out = C::Get(lhs.outSlope);
    const float* in = C::Get(rhs.inSlope);
    bool any = false;
    for (int i = 0; i < C::kCount; ++i)
    {
        stepped[i] = out[i] == kInfinity || in[i] == kInfinity;
        any = any || stepped[i];
    }
    if constexpr (std::is_same_v<T, Quaternionf>)
        for (int i = 0; i < C::kCount; ++i)
            stepped[i] = any;
}

// ((t − first) mod D) + first, for D > 0.
float Repeat(float t, float first, float length)
{
    return first + ((t - first) - length * std::floor((t - first) / length));
}
} // namespace

template <class T>
void AnimationCurveTpl<T>::FindSegment(float t, int hint, int& lhs, int& rhs) const
{
    const int count = int(m_Curve.size());
    const int last = count - 1;
    if (hint >= 0 && hint < count)
    {
        if (m_Curve[hint].time < t)
        {
            for (int k = 0; k < 3; ++k)
            {
                const int j = hint + k + 1;
                if (j < count && m_Curve[j].time > t)
                {
                    lhs = hint + k;
                    rhs = std::min(j, last);
                    return;
                }
            }
        }
        else
        {
            for (int k = 0; k < 3; ++k)
            {
                const int n = hint - k;
                if (n >= 0 && m_Curve[n].time <= t)
                {
                    lhs = n;
                    rhs = std::min(n + 1, last);
                    return;
                }
            }
        }
    }
    // i = number of keys whose time is ≤ t.
    const Key* found = std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
                                        [](float value, const Key& key) { return value < key.time; });
    const int i = int(found - m_Curve.begin());
    lhs = std::max(i - 1, 0);
    rhs = std::min(i, last);
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhsIndex, int rhsIndex, float timeOffset) const
{
    cache.index = lhsIndex;
    cache.time = m_Curve[lhsIndex].time + timeOffset;
    cache.timeEnd = m_Curve[rhsIndex].time + timeOffset;
    GetSegmentCubic(lhsIndex, rhsIndex, cache.coeff);
}

template <class T>
void AnimationCurveTpl<T>::GetSegmentCubic(int lhsIndex, int rhsIndex, T coeff[4]) const
{
    typedef Components<T> C;
    const Key& lhs = m_Curve[lhsIndex];
    const Key& rhs = m_Curve[rhsIndex];

    float dx = rhs.time - lhs.time;
    if (dx < 0.0001f)
        dx = 0.0001f;
    const float inverseSquare = 1.0f / (dx * dx);

    bool stepped[C::kCount];
    FindSteppedComponents(lhs, rhs, stepped);
    float* a = C::Get(coeff[0]);
    float* b = C::Get(coeff[1]);
    float* c = C::Get(coeff[2]);
    float* d = C::Get(coeff[3]);
    const float* v0 = C::Get(lhs.value);
    const float* v1 = C::Get(rhs.value);
    const float* m0 = C::Get(lhs.outSlope);
    const float* m1 = C::Get(rhs.inSlope);
    for (int i = 0; i < C::kCount; ++i)
    {
        d[i] = v0[i];
        if (stepped[i])
        {
            a[i] = b[i] = c[i] = 0.0f;
            continue;
        }
        const float dv = v1[i] - v0[i];
        const float d1 = m0[i] * dx;
        const float d2 = m1[i] * dx;
        a[i] = (d1 + d2 - dv - dv) * inverseSquare / dx;
        b[i] = (dv + dv + dv - d1 - d1 - d2) * inverseSquare;
        c[i] = m0[i];
    }
}

template <class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, int index, float start, float end) const
{
    cache.index = index;
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = Key::Zero();
    cache.coeff[3] = m_Curve[index].value;
}

template <class T>
T AnimationCurveTpl<T>::EvaluateCache(const Cache& cache, float t)
{
    typedef Components<T> C;
    const float x = t - cache.time;
    T result;
    float* r = C::Get(result);
    const float* a = C::Get(cache.coeff[0]);
    const float* b = C::Get(cache.coeff[1]);
    const float* c = C::Get(cache.coeff[2]);
    const float* d = C::Get(cache.coeff[3]);
    for (int i = 0; i < C::kCount; ++i)
        r[i] = d[i] + x * (c[i] + x * (b[i] + x * a[i]));
    return result;
}

template <class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    const float length = last - first;
    int mode;
    if (t < first)
        mode = m_PreInfinity;
    else if (t > last)
        mode = m_PostInfinity;
    else
        return t;

    if (mode == kWrapClamp)
        return t < first ? first : last;
    // A curve whose keys share one time has no span to wrap over.
    if (!(length > 0.0f))
        return first;
    if (mode == kWrapPingPong)
    {
        const float e = (t - first) - 2.0f * length * std::floor((t - first) / (2.0f * length)) - length;
        return first + (length - std::fabs(e));
    }
    return Repeat(t, first, length);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    typedef Components<T> C;
    const int count = int(m_Curve.size());
    if (count == 0)
        return Key::Zero();
    if (count == 1)
        return m_Curve[0].value;

    const float w = WrapTime(t);
    int lhsIndex, rhsIndex;
    FindSegment(w, m_Cache.index, lhsIndex, rhsIndex);
    const Key& lhs = m_Curve[lhsIndex];
    const Key& rhs = m_Curve[rhsIndex];

    const float dx = rhs.time - lhs.time;
    if (dx == 0.0f)
        return lhs.value;
    bool stepped[C::kCount];
    FindSteppedComponents(lhs, rhs, stepped);
    const float u = (w - lhs.time) / dx;
    const float u2 = u * u;
    const float u3 = u2 * u;
    T result;
    float* r = C::Get(result);
    const float* v0 = C::Get(lhs.value);
    const float* v1 = C::Get(rhs.value);
    const float* out = C::Get(lhs.outSlope);
    const float* in = C::Get(rhs.inSlope);
    for (int i = 0; i < C::kCount; ++i)
    {
        if (stepped[i])
        {
            r[i] = v0[i];
            continue;
        }
        const float m0 = out[i] * dx;
        const float m1 = in[i] * dx;
        r[i] = (2.0f * u3 - 3.0f * u2 + 1.0f) * v0[i] + (u3 - 2.0f * u2 + u) * m0 + (u3 - u2) * m1 +
               (3.0f * u2 - 2.0f * u3) * v1[i];
    }
    return result;
}

template <class T>
T AnimationCurveTpl<T>::Evaluate(float t) const
{
    const int count = int(m_Curve.size());
    if (count == 1)
        return m_Curve[0].value;
    if (m_Cache.time <= t && t < m_Cache.timeEnd)
        return EvaluateCache(m_Cache, t);
    if (count == 0)
        return Key::Zero();

    const int last = count - 1;
    const float firstTime = m_Curve[0].time;
    const float lastTime = m_Curve[last].time;
    const float length = lastTime - firstTime;

    auto repeat = [&](float time) {
        float w = length > 0.0f ? Repeat(time, firstTime, length) : firstTime;
        w = Clamp(w, firstTime, lastTime);
        int lhs, rhs;
        FindSegment(w, m_Cache.index, lhs, rhs);
        CalculateCacheData(m_Cache, lhs, rhs, time - w);
        return EvaluateCache(m_Cache, time);
    };

    if (t >= lastTime)
    {
        if (m_PostInfinity == kWrapClamp)
        {
            SetConstantCache(m_Cache, last, lastTime, kInfinity);
            return m_Curve[last].value;
        }
        if (m_PostInfinity == kWrapRepeat)
            return repeat(t);
        return EvaluateWithoutCache(t);
    }
    if (t < firstTime)
    {
        if (m_PreInfinity == kWrapClamp)
        {
            SetConstantCache(m_Cache, 0, t - 1000.0f, firstTime);
            return m_Curve[0].value;
        }
        if (m_PreInfinity == kWrapRepeat)
            return repeat(t);
        return EvaluateWithoutCache(t);
    }

    int lhs, rhs;
    FindSegment(t, m_Cache.index, lhs, rhs);
    CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
    return EvaluateCache(m_Cache, t);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t) const
{
    const int count = int(m_Curve.size());
    if (count == 1)
        return m_Curve[0].value;
    if (m_ClampCache.time <= t && t < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, t);
    if (count == 0)
        return Key::Zero();

    const int last = count - 1;
    if (t > m_Curve[last].time)
    {
        SetConstantCache(m_ClampCache, last, m_Curve[last].time, kInfinity);
        return m_Curve[last].value;
    }
    if (t < m_Curve[0].time)
    {
        SetConstantCache(m_ClampCache, 0, t - 1000.0f, m_Curve[0].time);
        return m_Curve[0].value;
    }
    int lhs, rhs;
    FindSegment(t, m_ClampCache.index, lhs, rhs);
    CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
    return EvaluateCache(m_ClampCache, t);
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const Key& key)
{
    ResetEvaluationCache();
    Key* position = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                     [](const Key& k, float time) { return k.time < time; });
    if (position != m_Curve.end() && position->time == key.time)
        return -1;
    const int index = int(position - m_Curve.begin());
    m_Curve.push_back(key);
    std::rotate(m_Curve.begin() + index, m_Curve.end() - 1, m_Curve.end());
    return index;
}

template <class T>
void AnimationCurveTpl<T>::RemoveKeys(int begin, int end)
{
    begin = std::clamp(begin, 0, GetKeyCount());
    end = std::clamp(end, begin, GetKeyCount());
    m_Curve.erase(m_Curve.begin() + begin, m_Curve.begin() + end);
    ResetEvaluationCache();
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float scale)
{
    typedef Components<T> C;
    for (Key& key : m_Curve)
    {
        key.time *= scale;
        float* in = C::Get(key.inSlope);
        float* out = C::Get(key.outSlope);
        for (int i = 0; i < C::kCount; ++i)
        {
            in[i] /= scale;
            out[i] /= scale;
        }
    }
    ResetEvaluationCache();
}

template <class T>
void AnimationCurveTpl<T>::DropNonFiniteKeys()
{
    typedef Components<T> C;
    auto nonFinite = [](const Key& key) {
        if (IsNotFinite(key.time))
            return true;
        const float* v = C::Get(key.value);
        for (int i = 0; i < C::kCount; ++i)
            if (IsNotFinite(v[i]))
                return true;
        return false;
    };
    Key* kept = std::remove_if(m_Curve.begin(), m_Curve.end(), nonFinite);
    m_Curve.erase(kept, m_Curve.end());
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve[0].time, m_Curve.back().time);
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
