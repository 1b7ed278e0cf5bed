#pragma once
#include <cstdint>
#include <string>

// What the folder functions ask of the platform, in one table: the application's own folders,
// the few file-system questions folder creation needs, and fresh random identifiers. Tests
// install their own table so that folders, creation failures and identifiers are deterministic.
struct ApplicationFolderServices
{
    // The application bundle's contents folder and the user's documents folder of the application.
    std::string (*GetApplicationContentsFolder)();
    std::string (*GetDocumentsFolder)();
    bool (*DirectoryExists)(const char* path);
    // True when anything (file or folder) exists at the path.
    bool (*PathExists)(const char* path);
    bool (*CreateDirectory)(const char* path);
    void (*CreateUUIDBytes)(uint8_t bytes[16]);
};

// The default answers through the file system (its local handler's application folder, its
// entries) and, before the file system exists, the local disk; the documents folder is
// the device's documents folder.
const ApplicationFolderServices& GetDefaultApplicationFolderServices();
const ApplicationFolderServices& GetApplicationFolderServices();
// Replaces the table; null restores the default. Not thread-safe: called before threads run.
void SetApplicationFolderServices(const ApplicationFolderServices* services);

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
