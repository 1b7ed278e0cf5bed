#pragma once

// What the settings managers read from the shell's preference store. The shell installs its store
// at start-up; without one every query answers its default.
class PreferenceStoreInterface
{
public:
    virtual ~PreferenceStoreInterface() = default;
    // The stored value when it is a number of an integer kind, else the default.
    virtual int GetInt(const char* key, int defaultValue) = 0;
};

void SetPreferenceStoreInterface(PreferenceStoreInterface* store);
PreferenceStoreInterface* GetPreferenceStoreInterface();
int PreferenceStoreGetInt(const char* key, int defaultValue);
