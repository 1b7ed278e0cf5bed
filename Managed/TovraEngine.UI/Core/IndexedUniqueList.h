#pragma once
// A list of unique items with an item-to-index map: membership and removal in constant time,
// iteration by index. Removal moves the last item into the hole, so order is not kept.
#include <utility>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Dictionary.h"

namespace TovraEngine::UI
{
template <class T> class IndexedUniqueList : public qorvax::Object, public qorvax::IList
{
public:
    qorvax::List<T>* m_List;
    qorvax::Dictionary<T, int32_t>* m_AvailableIndices;

    void ctor()
    {
        m_List = qorvax::New<qorvax::List<T>>();
        m_AvailableIndices = qorvax::New<qorvax::Dictionary<T, int32_t>>();
    }

    // A present item is refused by the map before the list grows, so list and map stay in step.
    void Add(T item)
    {
        m_AvailableIndices->Add(item, m_List->get_Count());
        m_List->Add(item);
    }
    bool AddUnique(T item)
    {
        if (m_AvailableIndices->ContainsKey(item)) return false;
        Add(item);
        return true;
    }
    bool Remove(T item)
    {
        int32_t index = -1;
        if (!m_AvailableIndices->TryGetValue(item, index)) return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        T item = m_List->get_Item(index);
        m_AvailableIndices->Remove(item);
        const int32_t last = m_List->get_Count() - 1;
        if (index != last)
        {
            T moved = m_List->get_Item(last);
            m_List->set_Item(index, moved);
            m_AvailableIndices->set_Item(moved, index);
        }
        m_List->RemoveAt(last);
    }
    bool Contains(T item) { return m_AvailableIndices->ContainsKey(item); }
    int32_t IndexOf(T item)
    {
        int32_t index = -1;
        return m_AvailableIndices->TryGetValue(item, index) ? index : -1;
    }
    int32_t get_Count() override { return m_List->get_Count(); }
    void Clear()
    {
        m_List->Clear();
        m_AvailableIndices->Clear();
    }
    void CopyTo(qorvax::Array<T>* array, int32_t arrayIndex)
    {
        if (array == nullptr) qorvax::RaiseArgumentNull("array");
        if (arrayIndex < 0 || arrayIndex > array->Length() - get_Count())
            qorvax::RaiseArgument("Destination array was not long enough.");
        for (int32_t i = 0; i < get_Count(); ++i)
            array->Data()[arrayIndex + i] = m_List->get_Item(i);
    }
    bool get_IsReadOnly() { return false; }
    T get_Item(int32_t index) { return m_List->get_Item(index); }
    void set_Item(int32_t index, T item)
    {
        T old = m_List->get_Item(index);
        m_AvailableIndices->Remove(old);
        m_List->set_Item(index, item);
        m_AvailableIndices->Add(item, index);
    }
    qorvax::Object* GetItemObject(int32_t index) override { return qorvax::ToObject(get_Item(index)); }
    // The item at the index is tested again after a removal: the last item moved into it.
    template <class Predicate> void RemoveAll(Predicate&& match)
    {
        int32_t i = 0;
        while (i < m_List->get_Count())
        {
            T item = m_List->get_Item(i);
            if (match(item))
                Remove(item);
            else
                ++i;
        }
    }
    // `compare` answers below, at or above zero as a comparison does.
    template <class Comparison> void Sort(Comparison&& compare)
    {
        m_List->Sort([&compare](const T& a, const T& b) { return compare(a, b) < 0; });
        for (int32_t i = 0; i < m_List->get_Count(); ++i)
            m_AvailableIndices->set_Item(m_List->get_Item(i), i);
    }
    // Walk by index: an enumerator would cost an allocation per walk.
    qorvax::IEnumerator* GetEnumerator() override { qorvax::RaiseNotImplemented(); }
    void Insert(int32_t, T)
    {
        qorvax::RaiseNotSupported("Inserting at a position is meaningless: this list keeps no order.");
    }

    QORVAX_GENERIC_CLASS(IndexedUniqueList, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI",
                         "IndexedUniqueList`1")
    {
        c.GenericInstance(qorvax::type<T>);
        c.Implements(qorvax::type<qorvax::IList>);
        c.Implements(qorvax::type<qorvax::IEnumerable>);
        c.Field("m_List", &IndexedUniqueList::m_List, qorvax::kFieldPrivate);
        c.Field("m_AvailableIndices", &IndexedUniqueList::m_AvailableIndices, qorvax::kFieldPrivate);
        c.Constructor(&IndexedUniqueList::ctor);
        c.Method("Add", &IndexedUniqueList::Add);
        c.Method("AddUnique", &IndexedUniqueList::AddUnique);
        c.Method("Remove", &IndexedUniqueList::Remove);
        c.Method("RemoveAt", &IndexedUniqueList::RemoveAt);
        c.Method("Contains", &IndexedUniqueList::Contains);
        c.Method("IndexOf", &IndexedUniqueList::IndexOf);
        c.Property("Count", &IndexedUniqueList::get_Count);
        c.Method("Clear", &IndexedUniqueList::Clear);
        c.Method("CopyTo", &IndexedUniqueList::CopyTo);
        c.Property("IsReadOnly", &IndexedUniqueList::get_IsReadOnly);
        c.Property("Item", &IndexedUniqueList::get_Item, &IndexedUniqueList::set_Item);
        c.VirtualMethod("GetEnumerator", &IndexedUniqueList::GetEnumerator);
        c.Method("Insert", &IndexedUniqueList::Insert);
    }
};
} // namespace TovraEngine::UI
