#pragma once
// The device language kept in the preference store under the language key (nothing in the game
// reads it back).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/LanguageUtil.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/PlayerPrefs.h"

namespace Game
{
class LanguagePreference : public qorvax::Object
{
public:
    // Stores the code and saves the store; a store that refuses raises its error.
    static void StoreSystemLanguage()
    {
        TovraEngine::PlayerPrefs::SetInt(qorvax::StringLiteral(Literals::kPrefLanguage), LanguageUtil::GetSystemLanguage());
        TovraEngine::PlayerPrefs::Save();
    }

    QORVAX_CLASS(LanguagePreference, qorvax::Object, "Game.dll", "Game", "LanguagePreference")
    {
        c.Sealed();
        c.Method("StoreSystemLanguage", &LanguagePreference::StoreSystemLanguage);
    }
};
} // namespace Game
