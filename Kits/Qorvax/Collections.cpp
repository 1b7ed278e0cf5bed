#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/SortedDictionary.h"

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

int32_t CurrentFieldOffset(const Object* target, const Method* current)
{
    if (target == nullptr || current == nullptr || current->GetClass() != ClassOf<Iterator>())
        return -1;
    return target->GetClass()->GetCurrentFieldOffset();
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

void RaiseNoDefaultComparer()
{
    RaiseInvalidOperation("Failed to compare two elements in the array.");
}

} // namespace qorvax

namespace qorvax
{
bool StringEqualsIgnoreCase(const String* a, const String* b)
{
    if (a == nullptr || b == nullptr) return a == b;
    const std::u16string_view x = a->View(), y = b->View();
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (FoldCaseOrdinal(x[i]) != FoldCaseOrdinal(y[i])) return false;
    return true;
}

int32_t StringHashIgnoreCase(const String* text)
{
    if (text == nullptr) return 0;
    uint32_t hash = 2166136261u;
    for (char16_t c : text->View())
        hash = (hash ^ FoldCaseOrdinal(c)) * 16777619u;
    return int32_t(hash);
}

StringComparer* StringComparer::get_Ordinal()
{
    return static_cast<StringComparer*>(ObjectNew(ClassOf<StringComparer>()));
}

StringComparer* StringComparer::get_OrdinalIgnoreCase()
{
    StringComparer* comparer = get_Ordinal();
    comparer->m_IgnoreCase = true;
    return comparer;
}
} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::Iterator);
QORVAX_DESCRIBE_CLASS(qorvax::ArrayList);
QORVAX_DESCRIBE_CLASS(qorvax::CollectionBase);
