#pragma once
// A tree of values into text data (JSON), with no white space: none as null, booleans in lower
// case, lists and dictionaries in their enumeration order, the numeric kinds as their own
// invariant text, a single character and every other value as a quoted text (of its text form).
//
// Two copies differ only in how a quoted text is written. TextDataSerializer (saves, sections and
// web data) writes its characters as they stand, escaping only the quote and the backslash, so a
// stored text never breaks out of its quotes; TextDataSerializerCopy (the application services)
// escapes the control characters and everything outside printable ASCII as well.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class TextDataSerializer : public qorvax::Object
{
public:
    static qorvax::String* Serialize(qorvax::Object* value);
    static qorvax::String* SerializeText(qorvax::Object* value) { return Serialize(value); }

    QORVAX_CLASS(TextDataSerializer, qorvax::Object, "Game.dll", "Game", "TextDataSerializer")
    {
        c.Sealed();
        c.Method("Serialize", &TextDataSerializer::Serialize);
        c.Method("SerializeText", &TextDataSerializer::SerializeText);
    }
};

class TextDataSerializerCopy : public qorvax::Object
{
public:
    static qorvax::String* Serialize(qorvax::Object* value);
    static qorvax::String* SerializeText(qorvax::Object* value) { return Serialize(value); }

    QORVAX_CLASS(TextDataSerializerCopy, qorvax::Object, "Game.dll", "Game", "TextDataSerializerCopy")
    {
        c.Sealed();
        c.Method("Serialize", &TextDataSerializerCopy::Serialize);
        c.Method("SerializeText", &TextDataSerializerCopy::SerializeText);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TextDataSerializer);
QORVAX_DESCRIBED_IN_SOURCE(Game::TextDataSerializerCopy);
