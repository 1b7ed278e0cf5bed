// Internal calls of TovraEngine.PlayerPrefs: the preference store with null strings read as "".
#include "Platform/iOS/PreferenceStore.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

// internal call: TovraEngine.PlayerPrefs::TrySetInt
bool PlayerPrefs_CUSTOM_TrySetInt(ScriptingStringArg key, int value)
{
    return PrefsSetInt(key.ToUTF8().c_str(), value);
}

// internal call: TovraEngine.PlayerPrefs::TrySetFloat
bool PlayerPrefs_CUSTOM_TrySetFloat(ScriptingStringArg key, float value)
{
    return PrefsSetFloat(key.ToUTF8().c_str(), value);
}

// internal call: TovraEngine.PlayerPrefs::TrySetSetString
bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingStringArg key, ScriptingStringArg value)
{
    return PrefsSetString(key.ToUTF8().c_str(), value.ToUTF8().c_str());
}

// internal call: TovraEngine.PlayerPrefs::GetInt
int PlayerPrefs_CUSTOM_GetInt(ScriptingStringArg key, int defaultValue)
{
    return PrefsGetInt(key.ToUTF8().c_str(), defaultValue);
}

// internal call: TovraEngine.PlayerPrefs::GetFloat
float PlayerPrefs_CUSTOM_GetFloat(ScriptingStringArg key, float defaultValue)
{
    return PrefsGetFloat(key.ToUTF8().c_str(), defaultValue);
}

// internal call: TovraEngine.PlayerPrefs::GetString
ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ScriptingStringArg key, ScriptingStringArg defaultValue)
{
    const std::string value = PrefsGetString(key.ToUTF8().c_str(), defaultValue.ToUTF8().c_str());
    return ScriptingStringNewLength(value.data(), value.size());
}

// internal call: TovraEngine.PlayerPrefs::HasKey
bool PlayerPrefs_CUSTOM_HasKey(ScriptingStringArg key)
{
    return PrefsHasKey(key.ToUTF8().c_str());
}

// internal call: TovraEngine.PlayerPrefs::DeleteKey
void PlayerPrefs_CUSTOM_DeleteKey(ScriptingStringArg key)
{
    PrefsDeleteKey(key.ToUTF8().c_str());
}

// internal call: TovraEngine.PlayerPrefs::DeleteAll
void PlayerPrefs_CUSTOM_DeleteAll()
{
    PrefsDeleteAll();
}

// internal call: TovraEngine.PlayerPrefs::Save
void PlayerPrefs_CUSTOM_Save()
{
    PrefsSynchronize();
}
