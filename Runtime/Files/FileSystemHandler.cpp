#include "Runtime/Files/FileSystemHandler.h"

#include <cstring>

const char* FileNameOfPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    if (const char* slash = strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

const char* FileSystemHandler::GetFileName(const char* path)
{
    return FileNameOfPath(path);
}
