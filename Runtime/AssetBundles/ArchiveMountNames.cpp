#include "Runtime/AssetBundles/ArchiveMountNames.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Core/PathUtility.h"

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
} // namespace

std::string ArchiveMountFolderName(const std::string& firstNodePath)
{
    if (StartsWith(firstNodePath, "CustomAssetBundle") || StartsWith(firstNodePath, "CAB"))
        return firstNodePath + "/";
    if (StartsWith(firstNodePath, "BuildPlayer"))
        return RemoveExtension(LastPathComponent(firstNodePath)) + "/";
    return std::string();
}

std::string ArchiveMountPath(const std::string& firstNodePath)
{
    return "archive:/" + ArchiveMountFolderName(firstNodePath);
}

std::string ArchiveMountPath(const ArchiveStorageReader& archive)
{
    const ArchiveNodeArray& nodes = archive.GetNodes();
    return ArchiveMountPath(nodes.empty() ? std::string() : nodes[0].path);
}

std::vector<std::string> SerializedFilePathsOf(const ArchiveNodeArray& nodes, const std::string& mountPath)
{
    std::vector<std::string> paths;
    for (const ArchiveNode& node : nodes)
        if ((node.flags & kArchiveNodeSerializedFile) != 0) paths.push_back(JoinPath(mountPath, node.path));
    return paths;
}
