#pragma once
// One-dimensional zero-based arrays (System.Array and T[]).
#include "Kits/Qorvax/Declare.h"

namespace qorvax
{

[[noreturn]] void RaiseIndexOutOfRange();

class ArrayBase : public Object
{
public:
    size_t GetLength() const { return m_Length; }
    // Address of element `index` for elements of `elementSize` bytes.
    void* ElementAddress(size_t index, size_t elementSize)
    {
        return reinterpret_cast<char*>(this) + kArrayHeaderSize + index * elementSize;
    }
    void* GetData() { return reinterpret_cast<char*>(this) + kArrayHeaderSize; }
    const void* GetData() const { return reinterpret_cast<const char*>(this) + kArrayHeaderSize; }

private:
    friend ArrayBase* ArrayNew(Class* elementClass, intptr_t length);
    friend ArrayBase* ArrayNewForOverwrite(Class* elementClass, intptr_t length);
    uintptr_t m_Bounds; // null: one-dimensional, zero-based
    uintptr_t m_Length;
};
static_assert(sizeof(ArrayBase) == kArrayHeaderSize);

template <> struct ClassTraits<ArrayBase>
{
    static constexpr ClassName Name() { return {"mscorlib.dll", "System", "Array"}; }
    static constexpr ClassKind Kind() { return ClassKind::Reference; }
    static constexpr ElementType Code() { return ElementType::Class; }
    static void Describe(ClassBuilder<ArrayBase>& c);
};

// T is the element as stored: a primitive, a value type, an enum or a pointer to a managed class.
template <class T> class Array : public ArrayBase
{
public:
    int32_t Length() const { return static_cast<int32_t>(GetLength()); }
    T* Data() { return static_cast<T*>(GetData()); }
    const T* Data() const { return static_cast<const T*>(GetData()); }
    // Bounds-checked: IndexOutOfRangeException.
    T& operator[](intptr_t index)
    {
        if (index < 0 || static_cast<size_t>(index) >= GetLength())
            RaiseIndexOutOfRange();
        return Data()[index];
    }
    const T& operator[](intptr_t index) const { return const_cast<Array&>(*this)[index]; }
    T* begin() { return Data(); }
    T* end() { return Data() + GetLength(); }
};

// A new zeroed array; a negative length raises OverflowException.
ArrayBase* ArrayNew(Class* elementClass, intptr_t length);
// A new array for a caller that writes every element before managed code or a collection sees it:
// elements holding no references may keep old bytes (clearing a large block can cost as much as
// filling it).
ArrayBase* ArrayNewForOverwrite(Class* elementClass, intptr_t length);
template <class T> Array<T>* NewArray(intptr_t length)
{
    return static_cast<Array<T>*>(ArrayNew(ClassOf<Array<T>>()->GetElementClass(), length));
}
// 0 for a null array.
size_t ArrayLength(const ArrayBase* array);

} // namespace qorvax
