#pragma once
#include "Runtime/Serialize/SerializedFileWriter.h"

// Sample meshes from firstPathID on: a quad, one with two sub-meshes, a skinned one with a blend
// shape and a compressed quad (layout 8), or a quad and a strip in the separate-array layout 5.
// Answers how many were added. Meshes are written little-endian only.
int AddSampleMeshes(SerializedFileWriter& writer, SInt64 firstPathID, int layoutVersion);
