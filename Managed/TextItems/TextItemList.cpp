#include "Managed/TextItems/TextItemList.h"

#include "Kits/Qorvax/Text.h"

namespace TextItems
{
qorvax::String* TextItemList::s_Separator;

int32_t TextItemList::Add(qorvax::Object* item)
{
    qorvax::ArrayList* items = get_InnerList();
    items->Add(item);
    return items->get_Count();
}

qorvax::String* TextItemList::Join()
{
    if (s_Separator == nullptr) s_Separator = qorvax::StringNew(kSeparator);
    return Join(s_Separator);
}

qorvax::String* TextItemList::Join(qorvax::String* separator)
{
    const int32_t count = get_Count();
    auto* texts = qorvax::NewArray<qorvax::String*>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        qorvax::Object* item = list->get_Item(i);
        texts->Data()[i] = item != nullptr ? item->ToString() : qorvax::StringNew("");
    }
    return qorvax::StringJoin(separator, texts);
}
} // namespace TextItems

void RegisterTextItemsAssembly()
{
    qorvax::RegisterAssemblyDefinition("TextItems.dll", [] { qorvax::ClassOf<TextItems::TextItemList>(); });
}

QORVAX_DESCRIBE_CLASS(TextItems::TextItemList);
