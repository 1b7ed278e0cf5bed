#pragma once
// Puts a text of the text table into a Text, at start: its own when set, else the one on the
// same object.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UILocalizedText : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Text* text;
    int32_t textId;

    void Awake()
    {
        if (TovraEngine::Object::op_Equality(text, nullptr))
            text = GetComponent<TovraEngine::UI::Text>();
    }
    void Localize()
    {
        if (!TovraEngine::Object::op_Equality(text, nullptr))
            text->set_text(RecordLookups::Text(textId));
    }

    QORVAX_CLASS(UILocalizedText, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UILocalizedText")
    {
        c.Field("text", &UILocalizedText::text);
        c.Field("textId", &UILocalizedText::textId);
        c.Method("Awake", &UILocalizedText::Awake);
        c.Method("Start", &UILocalizedText::Localize);
        c.Method("Localize", &UILocalizedText::Localize);
    }
};
} // namespace Game
