#pragma once
// The texts a panel collects before sending them with a message, joined into one line.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace TextItems
{
class TextItemList : public qorvax::CollectionBase
{
public:
    static qorvax::String* s_Separator;
    static constexpr const char* kSeparator = ", ";

    void ctor() { qorvax::CollectionBase::ctor(); }
    // The count after the append.
    int32_t Add(qorvax::Object* item);
    // The items' texts in the order added (a null item as ""), with the fixed separator.
    qorvax::String* Join();
    qorvax::String* Join(qorvax::String* separator);

    QORVAX_CLASS(TextItemList, qorvax::CollectionBase, "TextItems.dll", "TextItems", "TextItemList")
    {
        c.StaticField("s_Separator", &TextItemList::s_Separator, qorvax::kFieldPrivate);
        c.Constructor(&TextItemList::ctor);
        c.Method("Add", &TextItemList::Add);
        c.Method("Join", static_cast<qorvax::String* (TextItemList::*)()>(&TextItemList::Join));
        c.Method("Join", static_cast<qorvax::String* (TextItemList::*)(qorvax::String*)>(&TextItemList::Join));
    }
};
} // namespace TextItems

// Lets the runtime open "TextItems.dll".
void RegisterTextItemsAssembly();

QORVAX_DESCRIBED_IN_SOURCE(TextItems::TextItemList);
