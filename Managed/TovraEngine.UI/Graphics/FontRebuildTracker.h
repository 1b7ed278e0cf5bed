#pragma once
// Which texts use which font, so that a font's rebuilt glyph texture refreshes exactly its texts.
// The engine's class-wide rebuilt event is subscribed while any text is tracked.
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/TextRendering.h"

namespace TovraEngine::UI
{
class Text;

class FontRebuildTracker : public qorvax::Object
{
public:
    static inline qorvax::Dictionary<Font*, qorvax::List<Text*>*>* m_Tracked = nullptr;

    static void Register(Text* text);
    static void Unregister(Text* text);
    static void OnFontRebuilt(Font* font);

    QORVAX_CLASS(FontRebuildTracker, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "FontRebuildTracker")
    {
        using Self = FontRebuildTracker;
        c.StaticField("m_Tracked", &Self::m_Tracked, qorvax::kFieldPrivate);
        c.Method("Register", &Self::Register);
        c.Method("Unregister", &Self::Unregister);
        c.Method("OnFontRebuilt", &Self::OnFontRebuilt);
    }

private:
    static qorvax::Dictionary<Font*, qorvax::List<Text*>*>* Tracked();
    static Font::TextureRebuiltHandler* Listener();
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::FontRebuildTracker);
