#include "Runtime/Files/PathText.h"

namespace PathText
{
std::string JoinPath(const std::string& base, const std::string& name)
{
    if (base.empty())
        return name;
    if (name.empty())
        return base;
    bool baseSlash = base.back() == '/';
    bool nameSlash = name.front() == '/';
    if (baseSlash && nameSlash)
        return base + name.substr(1);
    if (baseSlash || nameSlash)
        return base + name;
    return base + "/" + name;
}

std::string AppendExtension(const std::string& name, const std::string& extension)
{
    if (extension.empty())
        return name;
    return name + "." + extension;
}

std::string DeleteLastPathComponent(const std::string& path)
{
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return std::string();
    size_t slash = path.rfind('/', end);
    if (slash == std::string::npos)
        return std::string();
    size_t parentEnd = path.find_last_not_of('/', slash);
    if (parentEnd == std::string::npos)
        return "/";
    return path.substr(0, parentEnd + 1);
}

std::string LastPathComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsUnsafePathComponent(const std::string& name)
{
    return name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos;
}
} // namespace PathText
