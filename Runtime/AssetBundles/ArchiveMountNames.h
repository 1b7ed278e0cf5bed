#pragma once
#include <string>
#include <vector>

#include "Runtime/Archive/ArchiveStorageHeader.h"

class ArchiveStorageReader;

// Names under which a bundle archive's files are mounted in "archive:/". The folder comes from the
// path of the archive's first directory node: "CustomAssetBundle..." and "CAB..." paths are used
// whole, "BuildPlayer..." paths by their file name without extension; anything else mounts at the
// root.
std::string ArchiveMountFolderName(const std::string& firstNodePath);
std::string ArchiveMountPath(const std::string& firstNodePath);
// The mount path of the archive's first node; "archive:/" for an empty directory.
std::string ArchiveMountPath(const ArchiveStorageReader& archive);
// The mounted paths of the archive's serialized-file nodes, in directory order.
std::vector<std::string> SerializedFilePathsOf(const ArchiveNodeArray& nodes, const std::string& mountPath);
