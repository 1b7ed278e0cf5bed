#pragma once
// An entry of the text table: a text id and the same text in four language groups, in file and
// field order Korean, Japanese, the default (English and every other language) and Chinese. A
// text the entry lacks stays null; no other language stands in for it.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class LocalizedText : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "LocalizedText";

    int32_t id;
    qorvax::String* text1;
    qorvax::String* text2;
    qorvax::String* text3;
    qorvax::String* text4;

    void ctor(qorvax::BinaryReader* reader);
    // The id (a decimal integer) and the four texts, each as it stands, are all required.
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer);

    int32_t get_Id() { return id; }
    // The text of the device's language group; text 1 while the registry holds no text table.
    qorvax::String* GetForSystemLanguage();

    QORVAX_CLASS(LocalizedText, qorvax::Object, "Game.dll", "Game", "LocalizedText")
    {
        c.Field("id", &LocalizedText::id);
        c.Field("text1", &LocalizedText::text1);
        c.Field("text2", &LocalizedText::text2);
        c.Field("text3", &LocalizedText::text3);
        c.Field("text4", &LocalizedText::text4);
        c.Method(".ctor", static_cast<void (LocalizedText::*)(qorvax::BinaryReader*)>(&LocalizedText::ctor));
        c.Method(".ctor", static_cast<void (LocalizedText::*)(TextMap*)>(&LocalizedText::ctor));
        c.Method("Write", &LocalizedText::Write);
        c.Property("Id", &LocalizedText::get_Id);
        c.Method("GetForSystemLanguage", &LocalizedText::GetForSystemLanguage);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::LocalizedText);
