#pragma once
#include "Runtime/Objects/NamedObject.h"

namespace TextRendering
{
// The text module's font as one named asset among others; only the text module makes them.
class Font : public NamedObject
{
protected:
    explicit Font(MemoryLabel label) : NamedObject(label) {}
};
} // namespace TextRendering
