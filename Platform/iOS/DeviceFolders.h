#pragma once
#include <cstdint>
#include <string>

// The application's folders as the system answers them: the bundle and the user domain's
// documents, library and caches folders (under the sandbox home on this machine).
std::string GetBundlePath();
std::string GetDocumentsPath();
std::string GetLibraryPath();
std::string GetCachesPath();

// The backup-exclusion attribute of a path. Linux keeps user attributes in the "user."
// namespace, so the attribute is "user.com.apple.MobileBackup" here.
extern const char* const kBackupExclusionAttribute;
// Sets the attribute to the one byte 1 when excluded, removes it otherwise; true on success.
bool SetExcludedFromBackup(const char* path, bool excluded);
bool IsExcludedFromBackup(const char* path);
// The engine's file flags (a mask of flags to change and their new values): bit 0 and bit 3
// both stand for "not backed up".
bool SetFileFlagsIOS(const char* path, uint32_t mask, uint32_t values);
