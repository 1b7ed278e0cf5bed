#pragma once
#include <cstdint>
#include <string>

// The application's device folders on this machine. On the device the system answers them;
// here they live under one sandbox home (the environment variable "TOVRA_SANDBOX_HOME", else
// "~/.tovra-sandbox") that tests point elsewhere with SetHome. These stand in for the shell's
// folder services until the platform layer provides them.
namespace SandboxFolders
{
void SetHome(const std::string& home);
std::string GetHome();
// <home>/Tovra.app
std::string GetApplicationBundlePath();
// <home>/Library/Caches
std::string GetCachesDirectoryPath();
// <home>/Library
std::string GetLibraryFolder();

// The backup-exclusion attribute of a path. Linux keeps user attributes in the "user."
// namespace, so the attribute is "user.com.apple.MobileBackup" here.
extern const char* const kBackupExclusionAttribute;
bool SetExcludedFromBackup(const char* path, bool exclude);
bool IsExcludedFromBackup(const char* path);
bool SetFileFlagsIOS(const char* path, uint32_t mask, uint32_t values);
} // namespace SandboxFolders
