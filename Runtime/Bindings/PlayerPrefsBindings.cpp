// Internal calls of TovraEngine.PlayerPrefs: the platform layer's preference store (the player's is
// the user-defaults store) with null strings read as "".
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
const PreferenceStoreServices& Store()
{
    return *GetPlatformLayer().preferences;
}
} // namespace

// internal call: TovraEngine.PlayerPrefs::TrySetInt
bool PlayerPrefs_CUSTOM_TrySetInt(ScriptingStringArg key, int value)
{
    return Store().SetInt(key.ToUTF8().c_str(), value);
}

// internal call: TovraEngine.PlayerPrefs::TrySetFloat
bool PlayerPrefs_CUSTOM_TrySetFloat(ScriptingStringArg key, float value)
{
    return Store().SetFloat(key.ToUTF8().c_str(), value);
}

// internal call: TovraEngine.PlayerPrefs::TrySetSetString
bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingStringArg key, ScriptingStringArg value)
{
    return Store().SetString(key.ToUTF8().c_str(), value.ToUTF8().c_str());
}

// internal call: TovraEngine.PlayerPrefs::GetInt
int PlayerPrefs_CUSTOM_GetInt(ScriptingStringArg key, int defaultValue)
{
    int value = 0;
    return Store().GetInt(key.ToUTF8().c_str(), &value) ? value : defaultValue;
}

// internal call: TovraEngine.PlayerPrefs::GetFloat
float PlayerPrefs_CUSTOM_GetFloat(ScriptingStringArg key, float defaultValue)
{
    float value = 0.0f;
    return Store().GetFloat(key.ToUTF8().c_str(), &value) ? value : defaultValue;
}

// internal call: TovraEngine.PlayerPrefs::GetString
ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ScriptingStringArg key, ScriptingStringArg defaultValue)
{
    std::string value;
    if (!Store().GetString(key.ToUTF8().c_str(), &value)) value = defaultValue.ToUTF8();
    return ScriptingStringNewLength(value.data(), value.size());
}

// internal call: TovraEngine.PlayerPrefs::HasKey
bool PlayerPrefs_CUSTOM_HasKey(ScriptingStringArg key)
{
    return Store().HasKey(key.ToUTF8().c_str());
}

// internal call: TovraEngine.PlayerPrefs::DeleteKey
void PlayerPrefs_CUSTOM_DeleteKey(ScriptingStringArg key)
{
    Store().DeleteKey(key.ToUTF8().c_str());
}

// internal call: TovraEngine.PlayerPrefs::DeleteAll
void PlayerPrefs_CUSTOM_DeleteAll()
{
    Store().DeleteAll();
}

// internal call: TovraEngine.PlayerPrefs::Save
void PlayerPrefs_CUSTOM_Save()
{
    Store().Synchronize();
}
