#pragma once
#include "Runtime/Serialize/SerializedFileWriter.h"

// Sample meshes from firstPathID on: a quad, one with two sub-meshes, a skinned one with a blend
// shape and a compressed quad (layout 8), or a quad and a strip in the separate-array layout 5.
// Answers how many were added. Meshes are written little-endian only.
int AddSampleMeshes(SerializedFileWriter& writer, SInt64 firstPathID, int layoutVersion);

// The built-in resources' meshes under their local identifiers: "Cube.fbx" (the unit cube),
// "icosphere.fbx" and "icosahedron.fbx" (holding the unit sphere; point-light volumes) and
// "pyramid.fbx" (apex at the origin, base at z 1 from -1 to 1; spot-light volumes).
enum : SInt64
{
    kBuiltinCubeMeshID = 10202,
    kBuiltinIcosphereMeshID = 10211,
    kBuiltinIcosahedronMeshID = 10212,
    kBuiltinPyramidMeshID = 10213,
};
int AddBuiltinMeshes(SerializedFileWriter& writer);
