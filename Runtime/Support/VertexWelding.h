#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"

// Extra data a vertex must also agree on to be welded: four floats compared within 0.000001 and
// four words compared bit for bit.
struct WeldVertexRecord
{
    float values[4];
    uint32_t words[4];
};

// Merges vertices with exactly equal positions (and matching records, when there are any).
// Kept vertices are compacted in order of first appearance, indices are rewritten through the
// remap, and remap[j] is the kept vertex that input vertex j became. True when the vertex count
// went down; otherwise positions, records and indices are unchanged and remap is the identity.
// Fails (false, nothing changed) when an index is out of range, or when there are more vertices
// than 16-bit indices can name.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                  dynamic_array<uint16_t>& remap);
bool WeldVerticesWithData(dynamic_array<Vector3f>& positions, dynamic_array<WeldVertexRecord>& records,
                          dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
