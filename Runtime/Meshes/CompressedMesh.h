#pragma once
#include <cstdint>

#include "Runtime/Meshes/PackedBitVector.h"

class Mesh;

// The stored form of a compressed mesh: every vertex channel, the indices and the skin as
// quantised vectors.
struct CompressedMesh
{
    PackedFloatBitVector m_Vertices;
    PackedFloatBitVector m_UV;
    PackedFloatBitVector m_Normals;
    PackedFloatBitVector m_Tangents;
    PackedIntBitVector m_Weights;
    PackedIntBitVector m_NormalSigns;
    PackedIntBitVector m_TangentSigns;
    PackedFloatBitVector m_FloatColors;
    PackedIntBitVector m_BoneIndices;
    PackedIntBitVector m_Triangles;
    // 4 bits per texture channel i at bit 4i: dimension - 1 in bits 0-1, bit 2 the channel exists.
    uint32_t m_UVInfo = 0;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }
};

enum MeshCompressionLevel
{
    kMeshCompressionOff = 0,
    kMeshCompressionLow = 1,
    kMeshCompressionMed = 2,
    kMeshCompressionHigh = 3,
};

struct MeshCompressionBits
{
    int positions;
    int normals;
    int uvs;
    int colors;
};
// Every entry of level 0 is -1: nothing is compressed.
extern const MeshCompressionBits kMeshCompressionBits[4];

void CompressMesh(CompressedMesh& compressed, const Mesh& mesh, const MeshCompressionBits& bits);
// Rebuilds the mesh's vertices, indices and skin. Every member is checked against the others and
// against its own bytes first: damaged data logs "Corrupt compressed mesh", changes nothing and
// answers false.
bool DecompressMesh(const CompressedMesh& compressed, Mesh& mesh);
