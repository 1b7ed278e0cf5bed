#include "Managed/TovraEngine.UI/Graphics/FontRebuildTracker.h"

#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace TovraEngine::UI
{
qorvax::Dictionary<Font*, qorvax::List<Text*>*>* FontRebuildTracker::Tracked()
{
    if (m_Tracked == nullptr) m_Tracked = qorvax::New<qorvax::Dictionary<Font*, qorvax::List<Text*>*>>();
    return m_Tracked;
}

// A delegate equal to every other made here, so that removing one removes the subscription.
Font::TextureRebuiltHandler* FontRebuildTracker::Listener()
{
    return static_cast<Font::TextureRebuiltHandler*>(qorvax::DelegateCreate(
        qorvax::ClassOf<Font::TextureRebuiltHandler>(), nullptr,
        qorvax::ClassOf<FontRebuildTracker>()->GetMethod("OnFontRebuilt")));
}

void FontRebuildTracker::Register(Text* text)
{
    Font* font = text->get_font();
    if (TovraEngine::Object::op_Equality(font, nullptr)) return;
    qorvax::Dictionary<Font*, qorvax::List<Text*>*>* tracked = Tracked();
    qorvax::List<Text*>* texts = nullptr;
    if (!tracked->TryGetValue(font, texts))
    {
        if (tracked->get_Count() == 0) Font::add_textureRebuilt(Listener());
        texts = qorvax::New<qorvax::List<Text*>>();
        tracked->Add(font, texts);
    }
    if (!texts->Contains(text)) texts->Add(text);
}

void FontRebuildTracker::Unregister(Text* text)
{
    Font* font = text->get_font();
    if (TovraEngine::Object::op_Equality(font, nullptr)) return;
    qorvax::Dictionary<Font*, qorvax::List<Text*>*>* tracked = Tracked();
    qorvax::List<Text*>* texts = nullptr;
    if (!tracked->TryGetValue(font, texts)) return;
    texts->Remove(text);
    if (texts->get_Count() > 0) return;
    tracked->Remove(font);
    if (tracked->get_Count() == 0) Font::remove_textureRebuilt(Listener());
}

void FontRebuildTracker::OnFontRebuilt(Font* font)
{
    qorvax::List<Text*>* texts = nullptr;
    if (m_Tracked == nullptr || !m_Tracked->TryGetValue(font, texts)) return;
    // By index: a text whose object is gone leaves the list while it is walked.
    for (int32_t i = 0; i < texts->get_Count(); ++i)
    {
        Text* text = texts->get_Item(i);
        text->OnFontTextureRebuilt();
        if (i < texts->get_Count() && texts->get_Item(i) != text) --i;
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::FontRebuildTracker);
