#pragma once
// The baked light probes of a scene: positions, their lighting as third-order spherical harmonics
// and a tetrahedralisation (with outer cells beyond the hull) in which any point can be located.
#include <cstdint>
#include <utility>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Matrix3x4f.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialize/SerializedMap.h"

// One cell. The fourth index is negative for an outer cell: -1 solves a cubic for the outward
// parameter, any other negative value a quadratic.
struct Tetrahedron
{
    int32_t indices[4] = {0, 0, 0, 0};
    // The cell across the face opposite each vertex.
    int32_t neighbors[4] = {-1, -1, -1, -1};
    // Inner cell: the left 3x3 block maps (position - vertex 3) to the weights of vertices 0-2.
    // Outer cell: each row is an affine function of the position giving one polynomial coefficient.
    Matrix3x4f matrix;

    bool IsOuter() const { return indices[3] < 0; }

    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
        static const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]",
                                                      "neighbors[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndexNames[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbors[i], kNeighborNames[i]);
        transfer.Transfer(matrix, "matrix");
    }
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra{kMemDynamicArray};
    // By probe: the direction a hull probe moves outward in an outer cell.
    dynamic_array<Vector3f> m_HullRays{kMemDynamicArray};

    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferArray(m_Tetrahedra, "m_Tetrahedra");
        transfer.TransferArray(m_HullRays, "m_HullRays");
    }
};

struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Hash, "m_Hash");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }
};

struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets{kMemDynamicArray};
    dynamic_array<Vector3f> m_Positions{kMemDynamicArray};
    SerializedMap<Hash128, int32_t> m_NonTetrahedralizedProbeSetIndexMap;

    static const char* GetTypeString() { return "LightProbeData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
        transfer.TransferArray(m_ProbeSets, "m_ProbeSets");
        transfer.TransferArray(m_Positions, "m_Positions");
        transfer.TransferArray(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
    }
};

// Realtime lighting of one probe: constant and three linear terms for red, green and blue.
struct RealtimeProbeEntry
{
    float values[12];
};

class LightProbes : public NamedObject
{
    DECLARE_OBJECT_CLASS(LightProbes, NamedObject, 258, "LightProbes")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit LightProbes(MemoryLabel label) : NamedObject(label) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int GetProbeCount() const { return int(m_Data.m_Positions.size()); }
    int GetTetrahedronCount() const { return int(m_Data.m_Tetrahedralization.m_Tetrahedra.size()); }

    // Attaches an array of one entry per probe (another size is ignored); null detaches. Not owned.
    void SetRealtimeProbeData(const dynamic_array<RealtimeProbeEntry>* data);
    const dynamic_array<RealtimeProbeEntry>* GetRealtimeProbeData() const { return m_RealtimeProbeData; }

    // Lighting at a point. `cellCache` is the renderer's last cell; -1 after a failed lookup.
    // Weights are those of the cell's vertices (the fourth 0 for an outer cell); `t` is the outward
    // parameter of an outer cell.
    void GetInterpolatedProbe(const Vector3f& position, float realtimeWeight, int& cellCache, float weights[4],
                              float& t, SphericalHarmonicsL2& out) const;
    // Baked lighting of one probe plus its realtime entry times the weight; zero past the end.
    void GetProbeHarmonics(int probe, float realtimeWeight, SphericalHarmonicsL2& out) const;
    // Walks from the cached cell towards the point. The walk ends in a cell whose weights are all
    // non-negative, when it turns back to the cell it came from two steps ago, or after as many
    // steps as there are cells; the weights are those computed last.
    void FindCell(const Vector3f& position, int& cellCache, float weights[4], float& t, int& steps) const;
    void BlendProbes(int cell, const float weights[4], float realtimeWeight, SphericalHarmonicsL2& out) const;

    void RebuildProbeSetLookup();
    // The first probe of the set with that hash, or -1.
    int FindProbeSetOffset(const Hash128& hash) const;

    // Every tetrahedron names probes below the probe count (the fourth may be negative for an outer
    // cell, whose three hull probes then need hull rays) and neighbours below the cell count (or
    // -1); logs the first fault. Loading clears an asset that fails.
    bool IsConsistent() const;

    LightProbeData m_Data;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients{kMemDynamicArray};

private:
    void ComputeWeights(const Tetrahedron& cell, const Vector3f& position, float weights[4], float& t) const;
    void ComputeOuterWeights(const Tetrahedron& cell, const Vector3f& position, float weights[4], float& t) const;
    void ClearAfterFailedLoad();

    // (hash, set) sorted by the hash read as two little-endian 64-bit numbers.
    dynamic_array<std::pair<Hash128, ProbeSetIndex>> m_ProbeSetLookup{kMemDynamicArray};
    const dynamic_array<RealtimeProbeEntry>* m_RealtimeProbeData = nullptr;
};

template <class TransferFunction> void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data, "m_Data");
    transfer.TransferArray(m_BakedCoefficients, "m_BakedCoefficients");
    if constexpr (TransferFunction::IsReading())
    {
        if (!IsConsistent())
            ClearAfterFailedLoad();
    }
}

// The light probes of the current lightmap settings; null without settings or without probes.
LightProbes* GetCurrentLightProbes();

// Real root of t^3 + g t^2 + h t + e, in double precision (the cubic outer cells solve).
double SolveProbeCubic(double g, double h, double e);
// Root of g t^2 + h t + e as outer cells of the quadratic kind solve it.
float SolveProbeQuadratic(float g, float h, float e);
