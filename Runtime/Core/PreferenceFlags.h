#pragma once
#include <string>

// The shell's preference store as the engine reaches it: the installed platform layer's store.

// The stored integer, or the default when the key is absent or holds another kind of value.
int GetPreferenceInt(const char* key, int defaultValue);
// The stored string, or empty when the key is absent or holds another kind of value.
std::string GetPreferenceString(const char* key);
void SetPreferenceString(const char* key, const std::string& value);
// "yes" is true, "no" false, anything else the default.
bool GetPreferenceBool(const char* key, bool defaultValue);
void SetPreferenceBool(const char* key, bool flag);
