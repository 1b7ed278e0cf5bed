#pragma once
// Text data (JSON) into a tree of values: none, booleans, 64-bit integers (number words without a
// point), doubles (with a point), texts, lists (List<Object*>) and dictionaries from text keys to
// values (StoredValueMap, members in text order, a repeated key replacing the earlier value in its
// place). Tolerant where it can go on (commas skipped, unknown escapes dropped, an unterminated
// string ending with the text), strict where it cannot: a grammar it cannot follow gives none for
// the enclosing object or list.
//
// A text that ends where a value must still come (an empty text, one ending inside an object or a
// list without trailing white space), a short or non-hexadecimal \u escape and nesting deeper than
// kMaxDepth raise FormatException: callers reading saved data see a failed load.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class TextDataParser : public qorvax::Object
{
public:
    // Objects and lists nested deeper than this raise instead of exhausting the stack.
    static constexpr int32_t kMaxDepth = 512;

    // The value of the text; ArgumentNullException for a null text. Characters after the first
    // complete value are never looked at.
    static qorvax::Object* Deserialize(qorvax::String* text);
    // Null for a null text, else Deserialize.
    static qorvax::Object* DeserializeOrNull(qorvax::String* text);

    QORVAX_CLASS(TextDataParser, qorvax::Object, "Game.dll", "Game", "TextDataParser")
    {
        c.Sealed();
        c.Method("Deserialize", &TextDataParser::Deserialize);
        c.Method("DeserializeOrNull", &TextDataParser::DeserializeOrNull);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TextDataParser);
