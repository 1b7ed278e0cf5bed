#pragma once
// Collection interfaces, iterators and the list-shaped collections: List<T>, ArrayList, Queue<T>,
// Stack<T>. Bad arguments raise the managed exceptions.
#include "Kits/Qorvax/Qorvax.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace qorvax
{

class IDisposable : public Interface
{
public:
    virtual void Dispose() = 0;
    QORVAX_INTERFACE(IDisposable, "mscorlib.dll", "System", "IDisposable")
    {
        c.VirtualMethod("Dispose", &IDisposable::Dispose);
    }
};

class IEnumerator : public Interface
{
public:
    virtual bool MoveNext() = 0;
    virtual Object* get_Current() = 0;
    virtual void Reset() = 0;
    QORVAX_INTERFACE(IEnumerator, "mscorlib.dll", "System.Collections", "IEnumerator")
    {
        c.VirtualMethod("MoveNext", &IEnumerator::MoveNext);
        c.VirtualMethod("get_Current", &IEnumerator::get_Current);
        c.VirtualMethod("Reset", &IEnumerator::Reset);
    }
};

class IEnumerable : public Interface
{
public:
    virtual IEnumerator* GetEnumerator() = 0;
    QORVAX_INTERFACE(IEnumerable, "mscorlib.dll", "System.Collections", "IEnumerable")
    {
        c.VirtualMethod("GetEnumerator", &IEnumerable::GetEnumerator);
    }
};

class IList : public IEnumerable
{
public:
    virtual int32_t get_Count() = 0;
    virtual Object* GetItemObject(int32_t index) = 0;
    QORVAX_INTERFACE(IList, "mscorlib.dll", "System.Collections", "IList")
    {
        c.Implements(type<IEnumerable>);
        c.VirtualMethod("get_Count", &IList::get_Count);
    }
};

// Equality and hashing as the default comparers do: Equals/GetHashCode for references (strings by
// content), == for numbers, bytes for value types.
template <class T> bool ValuesEqual(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, String*>)
        return StringEquals(a, b);
    else if constexpr (detail::ManagedPointer<T>)
        return a == b || (a && b && const_cast<Object*>(static_cast<const Object*>(a))->Equals(b));
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return a == b;
    else
        return std::memcmp(&a, &b, sizeof(T)) == 0;
}

int32_t StringHash(const String* text);

template <class T> int32_t ValueHash(const T& value)
{
    if constexpr (std::is_same_v<T, String*>)
        return StringHash(value);
    else if constexpr (detail::ManagedPointer<T>)
        return value ? const_cast<Object*>(static_cast<const Object*>(value))->GetHashCode() : 0;
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return static_cast<int32_t>(std::hash<T>{}(value));
    else
    {
        uint32_t hash = 2166136261u;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
        return static_cast<int32_t>(hash);
    }
}

// Reports the references inside a value kept in native storage.
template <class T> void VisitValue(Tracer& tracer, const T& value)
{
    if constexpr (detail::ManagedPointer<T>)
        tracer.Visit(const_cast<Object*>(static_cast<const Object*>(value)));
    else if constexpr (std::is_class_v<T>)
    {
        for (int32_t offset : ClassOf<T>()->GetLayout().referenceOffsets)
            tracer.Visit(*reinterpret_cast<Object* const*>(reinterpret_cast<const char*>(&value) + offset));
    }
}

template <class T> Object* ToObject(const T& value)
{
    if constexpr (detail::ManagedPointer<T>)
        return const_cast<Object*>(static_cast<const Object*>(value));
    else
        return BoxValue(value);
}

// The offset of the field that `current` (resolved on `target`) answers when it is Iterator's own
// get_Current and the target's class overrides it nowhere in C++; -1 when only the call will do.
int32_t CurrentFieldOffset(const Object* target, const Method* current);

[[noreturn]] void RaiseCollectionModified();
[[noreturn]] void RaiseEnumerationNotStarted();

// Base of iterator state machines (the C++ form of `yield return` methods): a derived class keeps
// its locals as fields, advances `state` in MoveNext and sets `current`.
class Iterator : public Object, public IEnumerator, public IDisposable
{
public:
    int32_t state;
    Object* current;
    Object* get_Current() override { return current; }
    void Reset() override { RaiseNotSupported("Specified method is not supported."); }
    void Dispose() override { state = -1; }
    // Current stays the field for every class below that does not override get_Current in C++ (an
    // override there is invisible to the class description).
    template <class Builder> static void QorvaxDescribeInherited(Builder& c)
    {
        using Self = typename Builder::Described;
        if constexpr (std::is_same_v<decltype(&Self::get_Current), Object* (Iterator::*)()>)
            c.CurrentIsField(&Iterator::current);
    }
    QORVAX_CLASS(Iterator, Object, "mscorlib.dll", "System.Collections", "Iterator")
    {
        c.Abstract();
        c.Implements(type<IEnumerator>);
        c.Implements(type<IDisposable>);
        c.Field("state", &Iterator::state, kFieldPrivate);
        c.Field("current", &Iterator::current, kFieldPrivate);
        // Declared here too, so that a call resolved on an iterator needs no interface crossing.
        c.VirtualMethod("get_Current", &Iterator::get_Current);
    }
};

// List<T> keeps the layout native code reads: after the header the item array, then the 32-bit
// size word, then the version (field 0 is the DefaultCapacity constant, so _items is field 1).
template <class T> class List : public Object, public IList
{
public:
    Array<T>* _items;
    int32_t _size;
    int32_t _version;

    void ctor() { _items = NewArray<T>(0); }
    void ctorWithCapacity(int32_t capacity)
    {
        if (capacity < 0)
            RaiseArgumentOutOfRange("capacity", "Non-negative number required.");
        _items = NewArray<T>(capacity);
    }
    int32_t get_Count() override { return _size; }
    int32_t get_Capacity() { return _items->Length(); }
    void set_Capacity(int32_t capacity)
    {
        if (capacity < _size)
            RaiseArgumentOutOfRange("value", "capacity was less than the current size.");
        Array<T>* items = NewArray<T>(capacity);
        std::copy(_items->Data(), _items->Data() + _size, items->Data());
        _items = items;
    }
    T get_Item(int32_t index)
    {
        CheckIndex(index);
        return _items->Data()[index];
    }
    void set_Item(int32_t index, T value)
    {
        CheckIndex(index);
        _items->Data()[index] = value;
        ++_version;
    }
    Object* GetItemObject(int32_t index) override { return ToObject(get_Item(index)); }
    void Add(T item)
    {
        if (_size == _items->Length())
            set_Capacity(_size == 0 ? 4 : _size * 2);
        _items->Data()[_size++] = item;
        ++_version;
    }
    void Insert(int32_t index, T item)
    {
        if (index < 0 || index > _size)
            RaiseArgumentOutOfRange("index", "Index must be within the bounds of the List.");
        if (_size == _items->Length())
            set_Capacity(_size == 0 ? 4 : _size * 2);
        T* data = _items->Data();
        std::move_backward(data + index, data + _size, data + _size + 1);
        data[index] = item;
        ++_size;
        ++_version;
    }
    void RemoveAt(int32_t index)
    {
        CheckIndex(index);
        T* data = _items->Data();
        std::move(data + index + 1, data + _size, data + index);
        --_size;
        data[_size] = T{};
        ++_version;
    }
    int32_t IndexOf(T item)
    {
        for (int32_t i = 0; i < _size; ++i)
            if (ValuesEqual(_items->Data()[i], item))
                return i;
        return -1;
    }
    bool Contains(T item) { return IndexOf(item) >= 0; }
    bool Remove(T item)
    {
        int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void Clear()
    {
        std::fill(_items->Data(), _items->Data() + _size, T{});
        _size = 0;
        ++_version;
    }
    void Reverse()
    {
        std::reverse(_items->Data(), _items->Data() + _size);
        ++_version;
    }
    // Sorts with a strict-weak-order `less` (stable, so equal items keep their order).
    template <class Less> void Sort(Less less)
    {
        std::stable_sort(_items->Data(), _items->Data() + _size, less);
        ++_version;
    }
    Array<T>* ToArray()
    {
        Array<T>* copy = NewArray<T>(_size);
        std::copy(_items->Data(), _items->Data() + _size, copy->Data());
        return copy;
    }
    IEnumerator* GetEnumerator() override;

    T* begin() { return _items->Data(); }
    T* end() { return _items->Data() + _size; }

    QORVAX_GENERIC_CLASS(List, Object, "mscorlib.dll", "System.Collections.Generic", "List`1")
    {
        c.GenericInstance(type<T>);
        c.Implements(type<IList>);
        c.Implements(type<IEnumerable>);
        c.Constant("DefaultCapacity", int32_t(4));
        c.Field("_items", &List::_items, kFieldPrivate);
        c.Field("_size", &List::_size, kFieldPrivate);
        c.Field("_version", &List::_version, kFieldPrivate);
        c.Constructor(&List::ctor);
        c.Method(".ctor", &List::ctorWithCapacity);
        c.Property("Count", &List::get_Count);
        c.Property("Capacity", &List::get_Capacity, &List::set_Capacity);
        c.Property("Item", &List::get_Item, &List::set_Item);
        c.Method("Add", &List::Add);
        c.Method("Insert", &List::Insert);
        c.Method("RemoveAt", &List::RemoveAt);
        c.Method("Remove", &List::Remove);
        c.Method("IndexOf", &List::IndexOf);
        c.Method("Contains", &List::Contains);
        c.Method("Clear", &List::Clear);
        c.Method("Reverse", &List::Reverse);
        c.Method("ToArray", &List::ToArray);
        c.VirtualMethod("GetEnumerator", &List::GetEnumerator);
    }

private:
    void CheckIndex(int32_t index)
    {
        if (index < 0 || index >= _size)
            RaiseArgumentOutOfRange("index",
                                    "Index was out of range. Must be non-negative and less than the size of the collection.");
    }
};

// Enumerates an IList by index, failing once the list changed underneath.
template <class T> class ListEnumerator : public Object, public IEnumerator
{
public:
    List<T>* list;
    int32_t index;
    int32_t version;
    Object* current;

    bool MoveNext() override
    {
        if (version != list->_version)
            RaiseCollectionModified();
        if (index < list->_size)
        {
            current = ToObject(list->_items->Data()[index++]);
            return true;
        }
        index = list->_size + 1;
        current = nullptr;
        return false;
    }
    Object* get_Current() override
    {
        if (index == 0 || index > list->_size)
            RaiseEnumerationNotStarted();
        return current;
    }
    void Reset() override
    {
        if (version != list->_version)
            RaiseCollectionModified();
        index = 0;
        current = nullptr;
    }
    QORVAX_GENERIC_CLASS(ListEnumerator, Object, "mscorlib.dll", "System.Collections.Generic", "List`1/Enumerator")
    {
        c.GenericInstance(type<T>);
        c.Implements(type<IEnumerator>);
        c.Field("list", &ListEnumerator::list, kFieldPrivate);
        c.Field("index", &ListEnumerator::index, kFieldPrivate);
        c.Field("version", &ListEnumerator::version, kFieldPrivate);
        c.Field("current", &ListEnumerator::current, kFieldPrivate);
    }
};

template <class T> IEnumerator* List<T>::GetEnumerator()
{
    auto* e = New<ListEnumerator<T>>();
    e->list = this;
    e->version = _version;
    return e;
}

// An array's own enumerator: its elements in order (value types boxed); the length is read at
// each step, as arrays never change length.
template <class T> class ArrayEnumerator : public Object, public IEnumerator
{
public:
    Array<T>* array;
    int32_t index;
    Object* current;

    bool MoveNext() override
    {
        if (index < array->Length())
        {
            current = ToObject(array->Data()[index++]);
            return true;
        }
        index = array->Length() + 1;
        current = nullptr;
        return false;
    }
    Object* get_Current() override
    {
        if (index == 0 || index > array->Length())
            RaiseEnumerationNotStarted();
        return current;
    }
    void Reset() override
    {
        index = 0;
        current = nullptr;
    }
    QORVAX_GENERIC_CLASS(ArrayEnumerator, Object, "mscorlib.dll", "System", "Array/ArrayEnumerator")
    {
        c.GenericInstance(type<T>);
        c.Implements(type<IEnumerator>);
        c.Field("array", &ArrayEnumerator::array, kFieldPrivate);
        c.Field("index", &ArrayEnumerator::index, kFieldPrivate);
        c.Field("current", &ArrayEnumerator::current, kFieldPrivate);
    }
};

// A null array raises System.NullReferenceException, as enumerating one in a script does.
template <class T> IEnumerator* GetArrayEnumerator(Array<T>* array)
{
    if (array == nullptr)
        RaiseNullReference("");
    auto* e = New<ArrayEnumerator<T>>();
    e->array = array;
    return e;
}

// The non-generic list of objects.
class ArrayList : public List<Object*>
{
public:
    int32_t AddObject(Object* item)
    {
        Add(item);
        return _size - 1;
    }
    QORVAX_CLASS(ArrayList, List<Object*>, "mscorlib.dll", "System.Collections", "ArrayList")
    {
        c.Constructor(&ArrayList::ctor);
        c.Method("Add", &ArrayList::AddObject);
    }
};

// The base of typed collections: it owns an inner list of objects, made on first use.
class CollectionBase : public Object
{
public:
    ArrayList* list;

    void ctor() {}
    ArrayList* get_InnerList()
    {
        if (list == nullptr)
            list = New<ArrayList>();
        return list;
    }
    int32_t get_Count() { return list != nullptr ? list->get_Count() : 0; }

    QORVAX_CLASS(CollectionBase, Object, "mscorlib.dll", "System.Collections", "CollectionBase")
    {
        c.Abstract();
        c.Field("list", &CollectionBase::list, kFieldPrivate);
        c.Constructor(&CollectionBase::ctor);
        c.Property("InnerList", &CollectionBase::get_InnerList);
        c.Property("Count", &CollectionBase::get_Count);
    }
};

// First-in first-out over a ring buffer.
template <class T> class Queue : public Object
{
public:
    Array<T>* _array;
    int32_t _head;
    int32_t _size;
    int32_t _version;

    void ctor() { _array = NewArray<T>(0); }
    int32_t get_Count() { return _size; }
    void Enqueue(T item)
    {
        if (_size == _array->Length())
        {
            Array<T>* grown = NewArray<T>(_size == 0 ? 4 : _size * 2);
            for (int32_t i = 0; i < _size; ++i)
                grown->Data()[i] = _array->Data()[(_head + i) % _array->Length()];
            _array = grown;
            _head = 0;
        }
        _array->Data()[(_head + _size) % _array->Length()] = item;
        ++_size;
        ++_version;
    }
    T Dequeue()
    {
        T item = Peek();
        _array->Data()[_head] = T{};
        _head = (_head + 1) % _array->Length();
        --_size;
        ++_version;
        return item;
    }
    T Peek()
    {
        if (_size == 0)
            RaiseInvalidOperation("Queue empty.");
        return _array->Data()[_head];
    }
    bool Contains(T item)
    {
        for (int32_t i = 0; i < _size; ++i)
            if (ValuesEqual(_array->Data()[(_head + i) % _array->Length()], item))
                return true;
        return false;
    }
    void Clear()
    {
        std::fill(_array->Data(), _array->Data() + _array->Length(), T{});
        _head = _size = 0;
        ++_version;
    }
    QORVAX_GENERIC_CLASS(Queue, Object, "System.dll", "System.Collections.Generic", "Queue`1")
    {
        c.GenericInstance(type<T>);
        c.Field("_array", &Queue::_array, kFieldPrivate);
        c.Field("_head", &Queue::_head, kFieldPrivate);
        c.Field("_size", &Queue::_size, kFieldPrivate);
        c.Field("_version", &Queue::_version, kFieldPrivate);
        c.Constructor(&Queue::ctor);
        c.Property("Count", &Queue::get_Count);
        c.Method("Enqueue", &Queue::Enqueue);
        c.Method("Dequeue", &Queue::Dequeue);
        c.Method("Peek", &Queue::Peek);
        c.Method("Contains", &Queue::Contains);
        c.Method("Clear", &Queue::Clear);
    }
};

// Last-in first-out.
template <class T> class Stack : public Object
{
public:
    Array<T>* _array;
    int32_t _size;
    int32_t _version;

    void ctor() { _array = NewArray<T>(0); }
    int32_t get_Count() { return _size; }
    void Push(T item)
    {
        if (_size == _array->Length())
        {
            Array<T>* grown = NewArray<T>(_size == 0 ? 4 : _size * 2);
            std::copy(_array->Data(), _array->Data() + _size, grown->Data());
            _array = grown;
        }
        _array->Data()[_size++] = item;
        ++_version;
    }
    T Pop()
    {
        T item = Peek();
        _array->Data()[--_size] = T{};
        ++_version;
        return item;
    }
    T Peek()
    {
        if (_size == 0)
            RaiseInvalidOperation("Stack empty.");
        return _array->Data()[_size - 1];
    }
    void Clear()
    {
        std::fill(_array->Data(), _array->Data() + _size, T{});
        _size = 0;
        ++_version;
    }
    QORVAX_GENERIC_CLASS(Stack, Object, "System.dll", "System.Collections.Generic", "Stack`1")
    {
        c.GenericInstance(type<T>);
        c.Field("_array", &Stack::_array, kFieldPrivate);
        c.Field("_size", &Stack::_size, kFieldPrivate);
        c.Field("_version", &Stack::_version, kFieldPrivate);
        c.Constructor(&Stack::ctor);
        c.Property("Count", &Stack::get_Count);
        c.Method("Push", &Stack::Push);
        c.Method("Pop", &Stack::Pop);
        c.Method("Peek", &Stack::Peek);
        c.Method("Clear", &Stack::Clear);
    }
};

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::Iterator);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::ArrayList);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::CollectionBase);
