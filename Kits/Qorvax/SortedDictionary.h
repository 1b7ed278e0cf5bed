#pragma once
// SortedDictionary<K,V> kept in key order by its comparer, and the generic comparer interface.
// Entries live in native storage, sorted; their references are reported through VisitReferences.
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Text.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace qorvax
{

// Negative when x sorts before y, zero when equal, positive after.
template <class T> class IComparer : public Interface
{
public:
    virtual int32_t Compare(T x, T y) = 0;

    using QorvaxGenericSelf = IComparer;
    QORVAX_INTERFACE(IComparer, "mscorlib.dll", "System.Collections.Generic", "IComparer`1")
    {
        c.GenericInstance(type<T>);
        c.VirtualMethod("Compare", &IComparer::Compare);
    }
};

[[noreturn]] void RaiseNoDefaultComparer();

// The order without a comparer: numbers by value, texts ordinally (the invariant stand-in for the
// culture's order); other keys need a comparer.
template <class K> int32_t DefaultCompare(const K& x, const K& y)
{
    if constexpr (std::is_arithmetic_v<K> || std::is_enum_v<K>)
        return x < y ? -1 : (y < x ? 1 : 0);
    else if constexpr (std::is_same_v<K, String*>)
        return StringCompareOrdinal(x, y);
    else
        RaiseNoDefaultComparer();
}

template <class Owner> class SortedEnumerator : public Object, public IDictionaryEnumerator
{
public:
    Owner* owner;
    int32_t version;
    int32_t index; // next entry
    int32_t current; // -1 before the start and after the end

    bool MoveNext() override
    {
        if (version != owner->_version)
            RaiseCollectionModified();
        if (size_t(index) < owner->m_Entries.size())
        {
            current = index++;
            return true;
        }
        current = -1;
        return false;
    }
    Object* get_Key() override { return ToObject(Entry().key); }
    Object* get_Value() override { return ToObject(Entry().value); }
    DictionaryEntry get_Entry() override { return {get_Key(), get_Value()}; }
    Object* get_Current() override { return BoxValue(typename Owner::Pair{Entry().key, Entry().value}); }
    void Reset() override
    {
        if (version != owner->_version)
            RaiseCollectionModified();
        index = 0;
        current = -1;
    }
    QORVAX_GENERIC_CLASS(SortedEnumerator, Object, "System.dll", "System.Collections.Generic",
                         "SortedDictionary`2/Enumerator")
    {
        c.GenericInstance(type<Owner*>);
        c.Implements(type<IDictionaryEnumerator>);
        c.Field("owner", &SortedEnumerator::owner, kFieldPrivate);
    }

private:
    auto& Entry()
    {
        if (current < 0)
            RaiseEnumerationNotStarted();
        return owner->m_Entries[size_t(current)];
    }
};

template <class K, class V> class SortedDictionary : public Object, public IDictionary
{
public:
    using Pair = KeyValuePair<K, V>;
    struct Entry
    {
        K key;
        V value;
    };
    std::vector<Entry> m_Entries; // ascending under the comparer
    IComparer<K>* m_Comparer;
    Object* _comparer; // the same object, for the collector
    int32_t _version;

    void ctor() {}
    // A null comparer keeps the default order.
    void ctorWithComparer(Object* comparer)
    {
        if (comparer)
            m_Comparer = DownCast<IComparer<K>>(comparer);
        _comparer = comparer;
    }
    int32_t get_Count() override { return static_cast<int32_t>(m_Entries.size()); }
    V get_Item(K key)
    {
        size_t i = Find(key);
        if (i == m_Entries.size())
            RaiseKeyNotFound();
        return m_Entries[i].value;
    }
    void set_Item(K key, V value) { Insert(key, value, false); }
    void Add(K key, V value) { Insert(key, value, true); }
    bool TryGetValue(K key, V& value)
    {
        size_t i = Find(key);
        value = i == m_Entries.size() ? V{} : m_Entries[i].value;
        return i != m_Entries.size();
    }
    bool ContainsKey(K key) { return Find(key) != m_Entries.size(); }
    bool Remove(K key)
    {
        size_t i = Find(key);
        if (i == m_Entries.size())
            return false;
        m_Entries.erase(m_Entries.begin() + static_cast<ptrdiff_t>(i));
        ++_version;
        return true;
    }
    void Clear()
    {
        m_Entries.clear();
        ++_version;
    }
    Object* GetObject(Object* key) override
    {
        if (!key)
            RaiseArgumentNull("key");
        K k;
        if (!FromObject(key, k))
            return nullptr;
        size_t i = Find(k);
        return i == m_Entries.size() ? nullptr : ToObject(m_Entries[i].value);
    }
    void SetObject(Object* key, Object* value) override
    {
        K k;
        V v;
        if (!key)
            RaiseArgumentNull("key");
        if (!FromObject(key, k) || !FromObject(value, v))
            RaiseArgument("The value is not of the dictionary's key or value type.");
        set_Item(k, v);
    }
    bool ContainsObject(Object* key) override
    {
        K k;
        return key && FromObject(key, k) && Find(k) != m_Entries.size();
    }
    IDictionaryEnumerator* GetDictionaryEnumerator() override
    {
        auto* e = New<SortedEnumerator<SortedDictionary>>();
        e->owner = this;
        e->version = _version;
        e->current = -1;
        return e;
    }
    void VisitReferences(Tracer& tracer) override
    {
        for (const Entry& e : m_Entries)
        {
            VisitValue(tracer, e.key);
            VisitValue(tracer, e.value);
        }
    }

    // C++ iteration in key order.
    template <class F> void ForEach(F&& f)
    {
        for (Entry& e : m_Entries)
            f(e.key, e.value);
    }

    QORVAX_GENERIC_CLASS(SortedDictionary, Object, "System.dll", "System.Collections.Generic", "SortedDictionary`2")
    {
        c.GenericInstance(type<K>, type<V>);
        c.Implements(type<IDictionary>);
        c.NativeReferences();
        c.Field("_comparer", &SortedDictionary::_comparer, kFieldPrivate, type<IComparer<K>>);
        c.Field("_version", &SortedDictionary::_version, kFieldPrivate);
        c.Constructor(&SortedDictionary::ctor);
        c.Method(".ctor", &SortedDictionary::ctorWithComparer);
        c.Property("Count", &SortedDictionary::get_Count);
        c.Property("Item", &SortedDictionary::get_Item, &SortedDictionary::set_Item);
        c.Method("Add", &SortedDictionary::Add);
        c.Method("TryGetValue", &SortedDictionary::TryGetValue);
        c.Method("ContainsKey", &SortedDictionary::ContainsKey);
        c.Method("Remove", &SortedDictionary::Remove);
        c.Method("Clear", &SortedDictionary::Clear);
    }

private:
    int32_t Compare(const K& x, const K& y) const
    {
        return m_Comparer ? m_Comparer->Compare(x, y) : DefaultCompare(x, y);
    }
    // The first entry not before the key.
    size_t LowerBound(const K& key) const
    {
        size_t low = 0, high = m_Entries.size();
        while (low < high)
        {
            size_t middle = low + (high - low) / 2;
            if (Compare(m_Entries[middle].key, key) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }
    // The entry of the key, or the entry count.
    size_t Find(const K& key) const
    {
        CheckKey(key);
        size_t i = LowerBound(key);
        return i < m_Entries.size() && Compare(m_Entries[i].key, key) == 0 ? i : m_Entries.size();
    }
    void Insert(const K& key, const V& value, bool add)
    {
        CheckKey(key);
        size_t i = LowerBound(key);
        if (i < m_Entries.size() && Compare(m_Entries[i].key, key) == 0)
        {
            if (add)
                RaiseDuplicateKey();
            m_Entries[i].value = value;
        }
        else
            m_Entries.insert(m_Entries.begin() + static_cast<ptrdiff_t>(i), Entry{key, value});
        ++_version;
    }
    static void CheckKey(const K& key) { detail::CheckDictionaryKey(key); }
    template <class U> static bool FromObject(Object* object, U& out) { return detail::FromDictionaryObject(object, out); }
};

} // namespace qorvax
