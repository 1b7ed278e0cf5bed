#include "Runtime/Core/PathUtility.h"

#include <cstring>

void JoinPathInto(std::string& out, const std::string& base, const std::string& name)
{
    if (base.empty() || name.empty())
    {
        out = base.empty() ? name : base;
        return;
    }
    out.clear();
    out.reserve(base.size() + name.size() + 1);
    const bool baseHasSeparator = base.back() == '/';
    const bool nameHasSeparator = name.front() == '/';
    out.append(base);
    if (baseHasSeparator && nameHasSeparator)
        out.append(name, 1, std::string::npos);
    else
    {
        if (!baseHasSeparator && !nameHasSeparator)
            out.push_back('/');
        out.append(name);
    }
}

std::string JoinPath(const std::string& base, const std::string& name)
{
    std::string out;
    JoinPathInto(out, base, name);
    return out;
}

std::string AppendExtension(const std::string& name, const std::string& extension)
{
    if (extension.empty())
        return name;
    return name + "." + extension;
}

namespace
{
// Position of the extension's '.', or npos when the last component has none.
size_t ExtensionDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return dot;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return std::string::npos;
    return dot;
}
} // namespace

std::string GetPathExtension(const std::string& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string RemoveExtension(const std::string& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string LastPathComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SkipFirstPathComponent(const std::string& path)
{
    const size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

std::string StripLeadingSlash(const std::string& path)
{
    if (path.size() >= 2 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

std::string DeleteLastPathComponent(const std::string& path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return std::string();
    const size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos)
        return std::string();
    size_t parentEnd = slash;
    while (parentEnd > 0 && path[parentEnd - 1] == '/')
        --parentEnd;
    if (parentEnd == 0)
        return "/";
    return path.substr(0, parentEnd);
}

void ConvertSeparatorsToForward(char* path)
{
    if (path == nullptr)
        return;
    for (; *path != 0; ++path)
        if (*path == '\\')
            *path = '/';
}

std::string SkipPathPrefix(const std::string& path, const char* prefix, size_t prefixLength, int mode)
{
    const std::string_view wanted(prefix != nullptr ? prefix : "", prefix != nullptr ? prefixLength : 0);
    size_t after;
    if (mode == kSkipPrefixAtStart)
    {
        if (path.compare(0, wanted.size(), wanted) != 0)
            return path;
        after = wanted.size();
    }
    else
    {
        const size_t found = path.find(wanted);
        if (found == std::string::npos)
            return path;
        after = found + wanted.size();
    }
    while (after < path.size() && path[after] == '/')
        ++after;
    return path.substr(after);
}

bool IsRelativePathInsideRoot(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool JoinPathUnderRoot(std::string& out, const std::string& root, const std::string& name)
{
    if (!IsRelativePathInsideRoot(name))
        return false;
    JoinPathInto(out, root, name);
    return true;
}

bool IsUnsafePathComponent(const std::string& name)
{
    return name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos;
}
