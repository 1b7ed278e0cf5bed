#include "Kits/Qorvax/Dictionary.h"

namespace qorvax
{

int32_t StringHash(const String* text)
{
    if (!text)
        return 0;
    uint32_t hash = 5381;
    for (char16_t c : text->View())
        hash = (hash * 33) ^ c;
    return static_cast<int32_t>(hash);
}

void RaiseCollectionModified()
{
    RaiseInvalidOperation("Collection was modified; enumeration operation may not execute.");
}

void RaiseEnumerationNotStarted()
{
    RaiseInvalidOperation("Enumeration has either not started or has already finished.");
}

void RaiseKeyNotFound()
{
    RaiseByName("System.Collections.Generic", "KeyNotFoundException",
                "The given key was not present in the dictionary.");
}

void RaiseDuplicateKey()
{
    RaiseArgument("An item with the same key has already been added.");
}

} // namespace qorvax
