#pragma once
// A flag of the preference store, kept as the integer 1 or 0; a write saves the store at once.
#include "Managed/TovraEngine/PlayerPrefs.h"

namespace Game::PrefFlag
{
inline bool Get(const char* key, bool defaultValue)
{
    return TovraEngine::PlayerPrefs::GetInt(qorvax::StringLiteral(key), defaultValue ? 1 : 0) != 0;
}
inline void Set(const char* key, bool value)
{
    TovraEngine::PlayerPrefs::SetInt(qorvax::StringLiteral(key), value ? 1 : 0);
    TovraEngine::PlayerPrefs::Save();
}
} // namespace Game::PrefFlag
