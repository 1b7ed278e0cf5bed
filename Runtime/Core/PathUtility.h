#pragma once
#include <cstddef>
#include <string>

// Path text functions. Paths use '/' as separator; these work on text only and never fail.

std::string JoinPath(const std::string& base, const std::string& name);
void JoinPathInto(std::string& out, const std::string& base, const std::string& name);
std::string AppendExtension(const std::string& name, const std::string& extension);
std::string GetPathExtension(const std::string& path);
std::string RemoveExtension(const std::string& path);
std::string LastPathComponent(const std::string& path);
std::string SkipFirstPathComponent(const std::string& path);
std::string StripLeadingSlash(const std::string& path);
// The parent folder; "/" for a path whose only separators lead it, empty without a separator.
std::string DeleteLastPathComponent(const std::string& path);
void ConvertSeparatorsToForward(char* path);

enum SkipPathPrefixMode
{
    kSkipPrefixAnywhere = 0,
    kSkipPrefixAtStart = 1,
};
// Mode 1: the text after prefix when path starts with it; other modes: after the first
// occurrence of prefix anywhere. Separators that follow are skipped too.
std::string SkipPathPrefix(const std::string& path, const char* prefix, size_t prefixLength, int mode);

// True when name, joined under a root folder, stays inside it: not empty, not absolute, and no
// component is "..". Names that come from outside data are checked with this before they are
// joined under a cache or data root.
bool IsRelativePathInsideRoot(const std::string& name);
// True for a single name that would leave the folder it is joined to: empty, ".", ".." or
// anything holding a separator.
bool IsUnsafePathComponent(const std::string& name);
// JoinPath for a name that must stay under root; false (and out untouched) when it would escape.
bool JoinPathUnderRoot(std::string& out, const std::string& root, const std::string& name);
