#pragma once
// Integer, float and string values under string keys that persist across runs. Reads never convert
// between kinds: a key holding another kind answers the default.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
// Raised when the store refuses a value.
class PreferencesException : public qorvax::Exception
{
public:
    void ctor(qorvax::String* message) { _message = message; }

    QORVAX_CLASS(PreferencesException, qorvax::Exception, "TovraEngine.dll", "TovraEngine", "PreferencesException")
    {
        c.Constructor(&PreferencesException::ctor);
    }
};

class PlayerPrefs : public qorvax::Object
{
public:
    static constexpr const char* kRefusedMessage = "Could not store preference value";

    static bool TrySetInt(qorvax::String* key, int32_t value);
    static bool TrySetFloat(qorvax::String* key, float value);
    static bool TrySetSetString(qorvax::String* key, qorvax::String* value);
    static void SetInt(qorvax::String* key, int32_t value);
    static void SetFloat(qorvax::String* key, float value);
    static void SetString(qorvax::String* key, qorvax::String* value);
    static int32_t GetInt(qorvax::String* key, int32_t defaultValue);
    static int32_t GetInt(qorvax::String* key) { return GetInt(key, 0); }
    static float GetFloat(qorvax::String* key, float defaultValue);
    static float GetFloat(qorvax::String* key) { return GetFloat(key, 0.0f); }
    // A missing key with a null default reads as "", never as null.
    static qorvax::String* GetString(qorvax::String* key, qorvax::String* defaultValue);
    static qorvax::String* GetString(qorvax::String* key);
    static bool HasKey(qorvax::String* key);
    static void DeleteKey(qorvax::String* key);
    static void DeleteAll();
    // Writes the store to persistent storage now.
    static void Save();

    QORVAX_CLASS(PlayerPrefs, qorvax::Object, "TovraEngine.dll", "TovraEngine", "PlayerPrefs")
    {
        c.Sealed();
        c.Method("TrySetInt", &PlayerPrefs::TrySetInt, 0);
        c.Method("TrySetFloat", &PlayerPrefs::TrySetFloat, 0);
        c.Method("TrySetSetString", &PlayerPrefs::TrySetSetString, 0);
        c.Method("SetInt", &PlayerPrefs::SetInt);
        c.Method("SetFloat", &PlayerPrefs::SetFloat);
        c.Method("SetString", &PlayerPrefs::SetString);
        c.Method("GetInt", static_cast<int32_t (*)(qorvax::String*, int32_t)>(&PlayerPrefs::GetInt));
        c.Method("GetInt", static_cast<int32_t (*)(qorvax::String*)>(&PlayerPrefs::GetInt));
        c.Method("GetFloat", static_cast<float (*)(qorvax::String*, float)>(&PlayerPrefs::GetFloat));
        c.Method("GetFloat", static_cast<float (*)(qorvax::String*)>(&PlayerPrefs::GetFloat));
        c.Method("GetString",
                 static_cast<qorvax::String* (*)(qorvax::String*, qorvax::String*)>(&PlayerPrefs::GetString));
        c.Method("GetString", static_cast<qorvax::String* (*)(qorvax::String*)>(&PlayerPrefs::GetString));
        c.Method("HasKey", &PlayerPrefs::HasKey);
        c.Method("DeleteKey", &PlayerPrefs::DeleteKey);
        c.Method("DeleteAll", &PlayerPrefs::DeleteAll);
        c.Method("Save", &PlayerPrefs::Save);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::PreferencesException);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::PlayerPrefs);
