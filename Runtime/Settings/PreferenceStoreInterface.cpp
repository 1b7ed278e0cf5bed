#include "Runtime/Settings/PreferenceStoreInterface.h"

namespace
{
PreferenceStoreInterface* gPreferenceStore = nullptr;
}

void SetPreferenceStoreInterface(PreferenceStoreInterface* store)
{
    gPreferenceStore = store;
}

PreferenceStoreInterface* GetPreferenceStoreInterface()
{
    return gPreferenceStore;
}

int PreferenceStoreGetInt(const char* key, int defaultValue)
{
    return gPreferenceStore != nullptr ? gPreferenceStore->GetInt(key, defaultValue) : defaultValue;
}
