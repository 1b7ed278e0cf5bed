#include "Runtime/Rendering/Lights/LightProbes.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Settings/TriangleBarycentricCoordinates.h"

IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

void LightProbes::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(LightProbes, NamedObject, &ProduceHelper<LightProbes>, false);
}

namespace
{
// Keys compare as two unsigned 64-bit numbers read little-endian, the first 8 bytes first.
uint64_t HashHalf(const Hash128& hash, int half)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | hash.hashData.bytes[half * 8 + i];
    return value;
}

bool HashKeyLess(const Hash128& a, const Hash128& b)
{
    const uint64_t a0 = HashHalf(a, 0), b0 = HashHalf(b, 0);
    if (a0 != b0) return a0 < b0;
    return HashHalf(a, 1) < HashHalf(b, 1);
}
} // namespace

void LightProbes::SetRealtimeProbeData(const dynamic_array<RealtimeProbeEntry>* data)
{
    if (data == nullptr)
    {
        m_RealtimeProbeData = nullptr;
        return;
    }
    if (data->size() != m_Data.m_Positions.size()) return;
    m_RealtimeProbeData = data;
}

bool LightProbes::IsConsistent() const
{
    const int64_t probes = int64_t(m_Data.m_Positions.size());
    const int64_t cells = int64_t(m_Data.m_Tetrahedralization.m_Tetrahedra.size());
    const int64_t rays = int64_t(m_Data.m_Tetrahedralization.m_HullRays.size());
    for (int64_t c = 0; c < cells; ++c)
    {
        const Tetrahedron& cell = m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(c)];
        const int vertices = cell.IsOuter() ? 3 : 4;
        for (int i = 0; i < vertices; ++i)
        {
            const int64_t index = cell.indices[i];
            // An outer cell moves its hull probes along their rays, so they need one each.
            const int64_t limit = cell.IsOuter() ? std::min(probes, rays) : probes;
            if (index < 0 || index >= limit)
            {
                ErrorString(FormatString("Light probes '%s' are damaged: tetrahedron %lld names probe %lld of %lld.",
                                         GetName(), (long long)c, (long long)index, (long long)limit));
                return false;
            }
        }
        for (int i = 0; i < 4; ++i)
        {
            const int64_t neighbor = cell.neighbors[i];
            if (neighbor < -1 || neighbor >= cells)
            {
                ErrorString(FormatString(
                    "Light probes '%s' are damaged: tetrahedron %lld names neighbour %lld of %lld.", GetName(),
                    (long long)c, (long long)neighbor, (long long)cells));
                return false;
            }
        }
    }
    return true;
}

void LightProbes::ClearAfterFailedLoad()
{
    // Without its cells the asset answers zero lighting everywhere instead of walking bad indices.
    m_Data.m_Tetrahedralization.m_Tetrahedra.clear();
    m_Data.m_Tetrahedralization.m_HullRays.clear();
}

void LightProbes::GetProbeHarmonics(int probe, float realtimeWeight, SphericalHarmonicsL2& out) const
{
    out.Clear();
    if (probe < 0) return;
    if (size_t(probe) < m_BakedCoefficients.size()) out = m_BakedCoefficients[size_t(probe)];
    if (m_RealtimeProbeData != nullptr && size_t(probe) < m_RealtimeProbeData->size())
        out.AddWeightedRealtimeEntry((*m_RealtimeProbeData)[size_t(probe)].values, realtimeWeight);
}

void LightProbes::BlendProbes(int cell, const float weights[4], float realtimeWeight, SphericalHarmonicsL2& out) const
{
    const Tetrahedron& tet = m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
    const int vertices = tet.IsOuter() ? 3 : 4;
    for (int i = 0; i < vertices; ++i)
    {
        SphericalHarmonicsL2 probe;
        GetProbeHarmonics(tet.indices[i], realtimeWeight, probe);
        out.AddWeighted(probe, weights[i]);
    }
}

void LightProbes::GetInterpolatedProbe(const Vector3f& position, float realtimeWeight, int& cellCache,
                                       float weights[4], float& t, SphericalHarmonicsL2& out) const
{
    out.Clear();
    if (GetTetrahedronCount() > 0 && GetProbeCount() > 0)
    {
        int steps = 0;
        FindCell(position, cellCache, weights, t, steps);
        if (cellCache >= 0 && cellCache < GetTetrahedronCount())
            BlendProbes(cellCache, weights, realtimeWeight, out);
        return;
    }
    cellCache = -1;
    for (int i = 0; i < 4; ++i)
        weights[i] = 0.0f;
}

double SolveProbeCubic(double g, double h, double e)
{
    const double i = g / 3.0;
    const double j = h / 3.0 - i * i;
    const double l = i * i * i - i * h / 2.0 + e / 2.0;
    const double d = j * j * j + l * l;
    if (d >= 0.0)
    {
        const double s = std::cbrt(std::sqrt(d) - l);
        // s is 0 only when j and l are: a triple root at -i (and j / s would be 0 / 0).
        if (s == 0.0) return -i;
        return s - j / s - i;
    }
    const double k = std::sqrt(-j * j * j);
    const double phi = std::acos(std::clamp(-l / k, -1.0, 1.0));
    const double m = std::cbrt(k);
    return (m - j / m) * std::cos(phi / 3.0) - i;
}

float SolveProbeQuadratic(float g, float h, float e)
{
    if (std::fabs(g) < 0.00001f) return std::fabs(h) > 0.00001f ? -e / h : 0.0f;
    const float delta = h * h - 4.0f * g * e;
    if (delta < 0.0f) return 0.0f;
    return (std::sqrt(delta) - h) / (2.0f * g);
}

void LightProbes::ComputeOuterWeights(const Tetrahedron& cell, const Vector3f& position, float weights[4],
                                      float& t) const
{
    const Vector3f& p0 = m_Data.m_Positions[size_t(cell.indices[0])];
    const Vector3f& p1 = m_Data.m_Positions[size_t(cell.indices[1])];
    const Vector3f& p2 = m_Data.m_Positions[size_t(cell.indices[2])];
    const float side = Dot(position - p0, Cross(p2 - p0, p1 - p0));
    if (side < 0.0f)
    {
        // Inside the hull face: the smallest weight is the fourth, so the walk steps into the hull.
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        t = side;
        return;
    }
    const Matrix3x4f& m = cell.matrix;
    const float x = position.x, y = position.y, z = position.z;
    const float g = m.Get(0, 3) + m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 2) * z;
    const float h = m.Get(1, 3) + m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 2) * z;
    const float e = m.Get(2, 3) + m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 2) * z;
    t = cell.indices[3] == -1 ? float(SolveProbeCubic(g, h, e)) : SolveProbeQuadratic(g, h, e);

    const dynamic_array<Vector3f>& rays = m_Data.m_Tetrahedralization.m_HullRays;
    const Vector3f q0 = p0 + rays[size_t(cell.indices[0])] * t;
    const Vector3f q1 = p1 + rays[size_t(cell.indices[1])] * t;
    const Vector3f q2 = p2 + rays[size_t(cell.indices[2])] * t;
    const Vector3f w = TriangleBarycentricCoordinates(q0, q1, q2, position);
    weights[0] = w.x;
    weights[1] = w.y;
    weights[2] = w.z;
    weights[3] = 0.0f;
}

void LightProbes::ComputeWeights(const Tetrahedron& cell, const Vector3f& position, float weights[4], float& t) const
{
    if (cell.IsOuter())
    {
        ComputeOuterWeights(cell, position, weights, t);
        return;
    }
    const Vector3f d = position - m_Data.m_Positions[size_t(cell.indices[3])];
    const Matrix3x4f& m = cell.matrix;
    weights[0] = m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    weights[1] = m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    weights[2] = m.Get(2, 0) * d.x + m.Get(2, 1) * d.y + m.Get(2, 2) * d.z;
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
}

void LightProbes::FindCell(const Vector3f& position, int& cellCache, float weights[4], float& t, int& steps) const
{
    const int cells = GetTetrahedronCount();
    int c = cellCache;
    if (c < 0 || c >= cells) c = 0;
    int prev = -1, prev2 = -1;
    steps = 0;
    for (int i = 0; i < 4; ++i)
        weights[i] = 0.0f;
    while (steps < cells)
    {
        const Tetrahedron& cell = m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(c)];
        ComputeWeights(cell, position, weights, t);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f) break;
        if (c == prev2) break;
        int face;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            face = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            face = 1;
        else if (weights[2] < weights[3])
            face = 2;
        else
            face = 3;
        const int next = cell.neighbors[face];
        // A face without a neighbour ends the walk where it is (only an incomplete set has one).
        if (next < 0) break;
        prev2 = prev;
        prev = c;
        c = next;
        ++steps;
    }
    cellCache = c;
}

void LightProbes::RebuildProbeSetLookup()
{
    m_ProbeSetLookup.clear();
    for (const ProbeSetIndex& set : m_Data.m_ProbeSets)
        m_ProbeSetLookup.push_back(std::make_pair(set.m_Hash, set));
    std::sort(m_ProbeSetLookup.begin(), m_ProbeSetLookup.end(),
              [](const auto& a, const auto& b) { return HashKeyLess(a.first, b.first); });
}

int LightProbes::FindProbeSetOffset(const Hash128& hash) const
{
    const auto it = std::lower_bound(m_ProbeSetLookup.begin(), m_ProbeSetLookup.end(), hash,
                                     [](const auto& entry, const Hash128& key) { return HashKeyLess(entry.first, key); });
    if (it == m_ProbeSetLookup.end() || it->first != hash) return -1;
    return it->second.m_Offset;
}
