#pragma once
// The device language as the engine's language code; the codes the text table tells apart.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Application.h"

namespace Game
{
class LanguageUtil : public qorvax::Object
{
public:
    static constexpr int32_t kChinese = 6;
    static constexpr int32_t kJapanese = 22;
    static constexpr int32_t kKorean = 23;

    static int32_t GetSystemLanguage() { return TovraEngine::Application::get_systemLanguage(); }

    QORVAX_CLASS(LanguageUtil, qorvax::Object, "Game.dll", "Game", "LanguageUtil")
    {
        c.Sealed();
        c.Method("GetSystemLanguage", &LanguageUtil::GetSystemLanguage);
    }
};
} // namespace Game
