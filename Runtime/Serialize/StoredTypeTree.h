#pragma once
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

class SerializedFileMetadataReader;
class TypeTree;

// Stored type trees of serialized files: a block of 24-byte nodes and a string buffer (versions 10
// and 12 on), or nested nodes with their names inline (older versions and 11).
bool IsTypeTreeBlockFormat(int version);

// Reads one stored tree in the format of the version into tree. Fails (with the error logged for
// nested trees that are too wide or deep) on anything that does not fit the metadata.
bool ReadStoredTypeTree(SerializedFileMetadataReader& reader, int version, TypeTree& tree);

// Appends the tree in the format of the version; swap writes big-endian integers.
void WriteStoredTypeTree(std::vector<UInt8>& out, int version, bool swap, const TypeTree& tree);
