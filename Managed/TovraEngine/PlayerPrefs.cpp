#include "Managed/TovraEngine/PlayerPrefs.h"

namespace TovraEngine
{
namespace
{
void RaiseIfRefused(bool stored)
{
    if (stored) return;
    auto* exception = qorvax::New<PreferencesException>(qorvax::StringNew(PlayerPrefs::kRefusedMessage));
    qorvax::Raise(exception);
}
} // namespace

bool PlayerPrefs::TrySetInt(qorvax::String* key, int32_t value)
{
    static qorvax::InternalCall<bool(qorvax::String*, int32_t)> s_Call(
        "TovraEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    return s_Call(key, value);
}

bool PlayerPrefs::TrySetFloat(qorvax::String* key, float value)
{
    static qorvax::InternalCall<bool(qorvax::String*, float)> s_Call(
        "TovraEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
    return s_Call(key, value);
}

bool PlayerPrefs::TrySetSetString(qorvax::String* key, qorvax::String* value)
{
    static qorvax::InternalCall<bool(qorvax::String*, qorvax::String*)> s_Call(
        "TovraEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    return s_Call(key, value);
}

void PlayerPrefs::SetInt(qorvax::String* key, int32_t value)
{
    RaiseIfRefused(TrySetInt(key, value));
}

void PlayerPrefs::SetFloat(qorvax::String* key, float value)
{
    RaiseIfRefused(TrySetFloat(key, value));
}

void PlayerPrefs::SetString(qorvax::String* key, qorvax::String* value)
{
    RaiseIfRefused(TrySetSetString(key, value));
}

int32_t PlayerPrefs::GetInt(qorvax::String* key, int32_t defaultValue)
{
    static qorvax::InternalCall<int32_t(qorvax::String*, int32_t)> s_Call(
        "TovraEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
    return s_Call(key, defaultValue);
}

float PlayerPrefs::GetFloat(qorvax::String* key, float defaultValue)
{
    static qorvax::InternalCall<float(qorvax::String*, float)> s_Call(
        "TovraEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
    return s_Call(key, defaultValue);
}

qorvax::String* PlayerPrefs::GetString(qorvax::String* key, qorvax::String* defaultValue)
{
    static qorvax::InternalCall<qorvax::String*(qorvax::String*, qorvax::String*)> s_Call(
        "TovraEngine.PlayerPrefs::GetString(System.String,System.String)");
    return s_Call(key, defaultValue);
}

qorvax::String* PlayerPrefs::GetString(qorvax::String* key)
{
    return GetString(key, qorvax::StringNew(""));
}

bool PlayerPrefs::HasKey(qorvax::String* key)
{
    static qorvax::InternalCall<bool(qorvax::String*)> s_Call("TovraEngine.PlayerPrefs::HasKey(System.String)");
    return s_Call(key);
}

void PlayerPrefs::DeleteKey(qorvax::String* key)
{
    static qorvax::InternalCall<void(qorvax::String*)> s_Call("TovraEngine.PlayerPrefs::DeleteKey(System.String)");
    s_Call(key);
}

void PlayerPrefs::DeleteAll()
{
    static qorvax::InternalCall<void()> s_Call("TovraEngine.PlayerPrefs::DeleteAll()");
    s_Call();
}

void PlayerPrefs::Save()
{
    static qorvax::InternalCall<void()> s_Call("TovraEngine.PlayerPrefs::Save()");
    s_Call();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::PreferencesException);
QORVAX_DESCRIBE_CLASS(TovraEngine::PlayerPrefs);
