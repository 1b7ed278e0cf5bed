#pragma once
#include <cstdint>
#include <string>

// The application's preference store: integer, float and string values under string keys,
// kept by the platform's user defaults across launches. Before any single-key operation every
// "@" of the key becomes "_". Reads never convert between integers, floats and text: a value of
// another kind answers the default.
bool PrefsSetInt(const char* key, int32_t value);
bool PrefsSetFloat(const char* key, float value);
bool PrefsSetString(const char* key, const char* value);
int32_t PrefsGetInt(const char* key, int32_t defaultValue);
float PrefsGetFloat(const char* key, float defaultValue);
std::string PrefsGetString(const char* key, const char* defaultValue);
bool PrefsHasKey(const char* key);
// A flag kept as the text "yes" or "no"; any other value (or none) reads as the default.
bool ReadBoolPreference(const char* key, bool defaultValue);
bool WriteBoolPreference(const char* key, bool value);
void PrefsDeleteKey(const char* key);
// Removes every key the store lists, as listed (no "@" replacement).
void PrefsDeleteAll();
// Writes the store to disk now; false when the write failed (the previous file is kept).
bool PrefsSynchronize();

struct PreferenceStoreServices;
// This store as the platform layer's preference table.
extern const PreferenceStoreServices kUserDefaultsPreferenceStore;
