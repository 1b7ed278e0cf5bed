#pragma once
#include <string>

// The path functions the file system needs. They follow the engine's shared path functions
// (JoinPath, AppendExtension, DeleteLastPathComponent, LastPathComponent) and give way to them
// once those are on main; they are kept in a namespace so the two never collide.
namespace PathText
{
std::string JoinPath(const std::string& base, const std::string& name);
std::string AppendExtension(const std::string& name, const std::string& extension);
// The parent folder: trailing '/' ignored; "/" for a path whose only separators lead; empty
// without a separator.
std::string DeleteLastPathComponent(const std::string& path);
std::string LastPathComponent(const std::string& path);
// True for names that would leave the folder they are joined to: empty, ".", ".." or
// anything holding a separator.
bool IsUnsafePathComponent(const std::string& name);
} // namespace PathText
