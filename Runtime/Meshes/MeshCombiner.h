#pragma once
#include <cstddef>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class Mesh;

// One source of a combine: a sub-mesh of a mesh and where it goes.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    // When it has a channel, that channel comes from here instead (same vertex count).
    Mesh* vertexStreamsMesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform;
    // Applied to the second and third texture coordinates.
    Vector4f lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);
};

// Clears target and refills it from the sources: vertices appended in order (through each
// transform when useMatrices), skins re-based onto appended bind poses, indices into one sub-mesh
// or one per source. Bad sources are reported and left out; an unreadable target, a target that is
// also a source, or more vertices than 16-bit indices reach stop it before anything changes.
void CombineMeshes(const CombineInstance* instances, size_t count, Mesh& target, bool mergeSubMeshes,
                   bool useMatrices);
