#include "Kits/Qorvax/Array.h"

#include "Kits/Qorvax/Core.h"
#include "Kits/Qorvax/Exception.h"

#include <limits>

namespace qorvax
{

void ClassTraits<ArrayBase>::Describe(ClassBuilder<ArrayBase>& c)
{
    c.SetParent(ClassOf<Object>());
    c.Abstract();
}

void RaiseIndexOutOfRange()
{
    RaiseByName("System", "IndexOutOfRangeException", "Index was outside the bounds of the array.");
}

namespace
{
// The array's block, its length not yet set.
ArrayBase* AllocateArray(Class* elementClass, intptr_t length, bool overwritten)
{
    if (length < 0)
        RaiseOverflow();
    Class* arrayClass = elementClass->GetArrayClass(1);
    size_t elementSize = static_cast<size_t>(arrayClass->GetArrayElementSize());
    if (elementSize && static_cast<size_t>(length) > (std::numeric_limits<int32_t>::max() / elementSize))
        RaiseByName("System", "OutOfMemoryException", "Array dimensions exceeded supported range.");
    const bool holdsReferences =
        IsReferenceType(*elementClass->GetType()) || !elementClass->GetLayout().referenceOffsets.empty();
    const size_t cleared = overwritten && !holdsReferences ? kArrayHeaderSize : SIZE_MAX;
    return static_cast<ArrayBase*>(ObjectNewSized(arrayClass, kArrayHeaderSize + elementSize * size_t(length), cleared));
}
} // namespace

ArrayBase* ArrayNew(Class* elementClass, intptr_t length)
{
    ArrayBase* array = AllocateArray(elementClass, length, false);
    array->m_Length = static_cast<uintptr_t>(length);
    return array;
}

ArrayBase* ArrayNewForOverwrite(Class* elementClass, intptr_t length)
{
    ArrayBase* array = AllocateArray(elementClass, length, true);
    array->m_Length = static_cast<uintptr_t>(length);
    return array;
}

size_t ArrayLength(const ArrayBase* array)
{
    return array ? array->GetLength() : 0;
}

} // namespace qorvax
