#pragma once
#include <string>

#include "Platform/iOS/PlatformLayer.h"

// The application's folders through the installed platform layer's folder table. The default
// table answers through the file system (its local handler's application folder, its entries)
// and, before the file system exists, the local disk; the documents folder is the device's.
inline const ApplicationFolderServices& GetApplicationFolderServices()
{
    return *GetPlatformLayer().folders;
}

std::string GetApplicationContentsPath();
// The contents path joined with "Data".
std::string GetDataPath();
// The documents folder, created when missing; empty when there is none or it cannot be made.
std::string GetPersistentDataPath();
// The folder name the asset-bundle cache shares between applications.
const char* GetSharedFolderName();

// Creates path and its missing parents; true when the folder exists afterwards (an empty path
// succeeds and creates nothing).
bool CreateDirectoryRecursive(const std::string& path);
// Creates base + a fresh GUID's text as a folder, trying up to tries times; the new folder's
// path, or empty when every try failed.
std::string CreateTemporaryCacheDirectory(const std::string& base, int tries);
