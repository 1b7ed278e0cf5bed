#pragma once
// Hash tables: Dictionary<K,V>, the non-generic Hashtable, and IDictionary with its enumerator.
// Entries live in native storage in insertion order (reused slots aside); their references are
// reported to the collector through VisitReferences.
#include "Kits/Qorvax/Collections.h"

#include <type_traits>
#include <vector>

namespace qorvax
{

struct DictionaryEntry
{
    Object* key;
    Object* value;
    QORVAX_STRUCT(DictionaryEntry, "mscorlib.dll", "System.Collections", "DictionaryEntry")
    {
        c.Field("_key", &DictionaryEntry::key, kFieldPrivate);
        c.Field("_value", &DictionaryEntry::value, kFieldPrivate);
    }
};

template <class K, class V> struct KeyValuePair
{
    K key;
    V value;
    using QorvaxGenericSelf = KeyValuePair;
    QORVAX_STRUCT(KeyValuePair, "mscorlib.dll", "System.Collections.Generic", "KeyValuePair`2")
    {
        c.GenericInstance(type<K>, type<V>);
        c.Field("key", &KeyValuePair::key, kFieldPrivate);
        c.Field("value", &KeyValuePair::value, kFieldPrivate);
    }
};

class IDictionaryEnumerator : public IEnumerator
{
public:
    virtual Object* get_Key() = 0;
    virtual Object* get_Value() = 0;
    virtual DictionaryEntry get_Entry() = 0;
    QORVAX_INTERFACE(IDictionaryEnumerator, "mscorlib.dll", "System.Collections", "IDictionaryEnumerator")
    {
        c.Implements(type<IEnumerator>);
        c.VirtualMethod("get_Key", &IDictionaryEnumerator::get_Key);
        c.VirtualMethod("get_Value", &IDictionaryEnumerator::get_Value);
        c.VirtualMethod("get_Entry", &IDictionaryEnumerator::get_Entry);
    }
};

class IDictionary : public Interface
{
public:
    virtual int32_t get_Count() = 0;
    virtual Object* GetObject(Object* key) = 0;
    virtual void SetObject(Object* key, Object* value) = 0;
    virtual bool ContainsObject(Object* key) = 0;
    virtual IDictionaryEnumerator* GetDictionaryEnumerator() = 0;
    QORVAX_INTERFACE(IDictionary, "mscorlib.dll", "System.Collections", "IDictionary")
    {
        c.VirtualMethod("get_Count", &IDictionary::get_Count);
        c.VirtualMethod("get_Item", &IDictionary::GetObject);
        c.VirtualMethod("set_Item", &IDictionary::SetObject);
        c.VirtualMethod("Contains", &IDictionary::ContainsObject);
        c.VirtualMethod("GetEnumerator", &IDictionary::GetDictionaryEnumerator);
    }
};

// The exact run-time type test (`value.GetType() == typeof(T)`) by which tables of mixed values
// are read: no base class, no interface, and an enum is not its underlying integer.
template <class T> bool HoldsExactly(const Object* value)
{
    return value && value->GetClass() == ClassOf<T>();
}

[[noreturn]] void RaiseKeyNotFound();
[[noreturn]] void RaiseDuplicateKey();

namespace detail
{
// A null key of a reference type raises ArgumentNullException.
template <class K> void CheckDictionaryKey(const K& key)
{
    if constexpr (ManagedPointer<K>)
        if (!key)
            RaiseArgumentNull("key");
}
// A key or value handed over as an object: false when it is not of the dictionary's type.
template <class U> bool FromDictionaryObject(Object* object, U& out)
{
    if constexpr (ManagedPointer<U>)
    {
        using Pointee = std::remove_pointer_t<U>;
        if (object && !object->GetClass()->IsSubclassOf(ClassOf<Pointee>()))
            return false;
        out = static_cast<U>(object);
        return true;
    }
    else
    {
        if (!object || object->GetClass() != ClassOf<U>())
            return false;
        out = *static_cast<U*>(Unbox(object));
        return true;
    }
}
} // namespace detail

// The hash table behind both dictionaries.
// The letter case folding of ordinal comparisons that ignore case (StringComparer.OrdinalIgnoreCase):
// the same upper-casing as ToUpperInvariant.
inline char16_t FoldCaseOrdinal(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? char16_t(c - 32) : c;
}
bool StringEqualsIgnoreCase(const String* a, const String* b);
int32_t StringHashIgnoreCase(const String* text);

// Chooses how a dictionary of string keys compares them; other key types always compare by value.
class StringComparer : public Object
{
public:
    bool m_IgnoreCase;

    static StringComparer* get_Ordinal();
    static StringComparer* get_OrdinalIgnoreCase();

    QORVAX_CLASS(StringComparer, Object, "mscorlib.dll", "System", "StringComparer")
    {
        c.Field("m_IgnoreCase", &StringComparer::m_IgnoreCase, kFieldPrivate);
        c.Method("get_Ordinal", &StringComparer::get_Ordinal);
        c.Method("get_OrdinalIgnoreCase", &StringComparer::get_OrdinalIgnoreCase);
    }
};

template <class K, class V> class HashStore
{
public:
    struct Entry
    {
        int32_t hash; // -1: free
        int32_t next;
        K key;
        V value;
    };
    std::vector<Entry> entries;
    std::vector<int32_t> buckets;
    int32_t freeList = -1;
    int32_t freeCount = 0;
    // String keys compare ordinally without regard to case.
    bool ignoreCase = false;

    int32_t KeyHash(const K& key) const
    {
        if constexpr (std::is_same_v<K, String*>)
            if (ignoreCase)
                return StringHashIgnoreCase(key);
        return ValueHash(key);
    }
    bool KeysEqual(const K& a, const K& b) const
    {
        if constexpr (std::is_same_v<K, String*>)
            if (ignoreCase)
                return StringEqualsIgnoreCase(a, b);
        return ValuesEqual(a, b);
    }

    int32_t Count() const { return static_cast<int32_t>(entries.size()) - freeCount; }
    int32_t Find(const K& key) const
    {
        if (buckets.empty())
            return -1;
        int32_t hash = KeyHash(key) & 0x7FFFFFFF;
        for (int32_t i = buckets[size_t(hash) % buckets.size()]; i >= 0; i = entries[size_t(i)].next)
            if (entries[size_t(i)].hash == hash && KeysEqual(entries[size_t(i)].key, key))
                return i;
        return -1;
    }
    // Answers false when the key exists and `add` forbids replacing it.
    bool Insert(const K& key, const V& value, bool add)
    {
        if (int32_t i = Find(key); i >= 0)
        {
            if (add)
                return false;
            entries[size_t(i)].value = value;
            return true;
        }
        if (buckets.empty() || Count() + 1 > static_cast<int32_t>(buckets.size()))
            Rehash(buckets.empty() ? 7 : buckets.size() * 2 + 1);
        int32_t hash = KeyHash(key) & 0x7FFFFFFF;
        int32_t index;
        if (freeCount > 0)
        {
            index = freeList;
            freeList = entries[size_t(index)].next;
            --freeCount;
            entries[size_t(index)] = Entry{hash, -1, key, value};
        }
        else
        {
            index = static_cast<int32_t>(entries.size());
            entries.push_back(Entry{hash, -1, key, value});
        }
        size_t bucket = size_t(hash) % buckets.size();
        entries[size_t(index)].next = buckets[bucket];
        buckets[bucket] = index;
        return true;
    }
    bool Erase(const K& key)
    {
        if (buckets.empty())
            return false;
        int32_t hash = KeyHash(key) & 0x7FFFFFFF;
        size_t bucket = size_t(hash) % buckets.size();
        for (int32_t i = buckets[bucket], last = -1; i >= 0; last = i, i = entries[size_t(i)].next)
        {
            Entry& e = entries[size_t(i)];
            if (e.hash != hash || !KeysEqual(e.key, key))
                continue;
            if (last < 0)
                buckets[bucket] = e.next;
            else
                entries[size_t(last)].next = e.next;
            e = Entry{-1, freeList, K{}, V{}};
            freeList = i;
            ++freeCount;
            return true;
        }
        return false;
    }
    void Clear()
    {
        entries.clear();
        buckets.clear();
        freeList = -1;
        freeCount = 0;
    }
    void Visit(Tracer& tracer) const
    {
        for (const Entry& e : entries)
            if (e.hash >= 0)
            {
                VisitValue(tracer, e.key);
                VisitValue(tracer, e.value);
            }
    }

private:
    void Rehash(size_t size)
    {
        buckets.assign(size, -1);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i].hash < 0)
                continue;
            size_t bucket = size_t(entries[i].hash) % size;
            entries[i].next = buckets[bucket];
            buckets[bucket] = static_cast<int32_t>(i);
        }
    }
};

// Walks a HashStore in entry order; the owner's version detects changes.
template <class Owner> class HashEnumerator : public Object, public IDictionaryEnumerator
{
public:
    Owner* owner;
    int32_t index;
    int32_t version;
    int32_t current; // entry index, -1 before the start or after the end

    bool MoveNext() override
    {
        if (version != owner->_version)
            RaiseCollectionModified();
        auto& entries = owner->m_Store.entries;
        while (static_cast<size_t>(index) < entries.size())
        {
            int32_t i = index++;
            if (entries[size_t(i)].hash >= 0)
            {
                current = i;
                return true;
            }
        }
        current = -1;
        return false;
    }
    Object* get_Key() override { return ToObject(Entry().key); }
    Object* get_Value() override { return ToObject(Entry().value); }
    DictionaryEntry get_Entry() override { return {get_Key(), get_Value()}; }
    Object* get_Current() override
    {
        if constexpr (requires { typename Owner::Pair; })
            return BoxValue(typename Owner::Pair{Entry().key, Entry().value});
        else
            return BoxValue(get_Entry());
    }
    void Reset() override
    {
        if (version != owner->_version)
            RaiseCollectionModified();
        index = 0;
        current = -1;
    }
    QORVAX_GENERIC_CLASS(HashEnumerator, Object, "mscorlib.dll", "System.Collections", "HashEnumerator`1")
    {
        c.GenericInstance(type<Owner*>);
        c.Implements(type<IDictionaryEnumerator>);
        c.Field("owner", &HashEnumerator::owner, kFieldPrivate);
    }

private:
    auto& Entry()
    {
        if (current < 0)
            RaiseEnumerationNotStarted();
        return owner->m_Store.entries[size_t(current)];
    }
};

template <class K, class V> class Dictionary : public Object, public IDictionary
{
public:
    using Pair = KeyValuePair<K, V>;
    HashStore<K, V> m_Store;
    int32_t _version;

    StringComparer* _comparer;

    void ctor() {}
    void ctorWithComparer(StringComparer* comparer)
    {
        _comparer = comparer;
        m_Store.ignoreCase = comparer != nullptr && comparer->m_IgnoreCase;
    }
    int32_t get_Count() override { return m_Store.Count(); }
    V get_Item(K key)
    {
        CheckKey(key);
        int32_t i = m_Store.Find(key);
        if (i < 0)
            RaiseKeyNotFound();
        return m_Store.entries[size_t(i)].value;
    }
    void set_Item(K key, V value)
    {
        CheckKey(key);
        m_Store.Insert(key, value, false);
        ++_version;
    }
    void Add(K key, V value)
    {
        CheckKey(key);
        if (!m_Store.Insert(key, value, true))
            RaiseDuplicateKey();
        ++_version;
    }
    bool TryGetValue(K key, V& value)
    {
        CheckKey(key);
        int32_t i = m_Store.Find(key);
        value = i < 0 ? V{} : m_Store.entries[size_t(i)].value;
        return i >= 0;
    }
    bool ContainsKey(K key)
    {
        CheckKey(key);
        return m_Store.Find(key) >= 0;
    }
    bool Remove(K key)
    {
        CheckKey(key);
        bool removed = m_Store.Erase(key);
        if (removed)
            ++_version;
        return removed;
    }
    void Clear()
    {
        m_Store.Clear();
        ++_version;
    }
    Object* GetObject(Object* key) override
    {
        if (!key)
            RaiseArgumentNull("key");
        K k;
        if (!FromObject(key, k))
            return nullptr;
        int32_t i = m_Store.Find(k);
        return i < 0 ? nullptr : ToObject(m_Store.entries[size_t(i)].value);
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
        return key && FromObject(key, k) && m_Store.Find(k) >= 0;
    }
    IDictionaryEnumerator* GetDictionaryEnumerator() override
    {
        auto* e = New<HashEnumerator<Dictionary>>();
        e->owner = this;
        e->version = _version;
        e->current = -1;
        return e;
    }
    void VisitReferences(Tracer& tracer) override { m_Store.Visit(tracer); }

    // C++ iteration over live entries.
    template <class F> void ForEach(F&& f)
    {
        for (auto& e : m_Store.entries)
            if (e.hash >= 0)
                f(e.key, e.value);
    }

    QORVAX_GENERIC_CLASS(Dictionary, Object, "mscorlib.dll", "System.Collections.Generic", "Dictionary`2")
    {
        c.GenericInstance(type<K>, type<V>);
        c.Implements(type<IDictionary>);
        c.NativeReferences();
        c.Field("_version", &Dictionary::_version, kFieldPrivate);
        c.Field("_comparer", &Dictionary::_comparer, kFieldPrivate);
        c.Constructor(&Dictionary::ctor);
        c.Method(".ctor", &Dictionary::ctorWithComparer);
        c.Property("Count", &Dictionary::get_Count);
        c.Property("Item", &Dictionary::get_Item, &Dictionary::set_Item);
        c.Method("Add", &Dictionary::Add);
        c.Method("TryGetValue", &Dictionary::TryGetValue);
        c.Method("ContainsKey", &Dictionary::ContainsKey);
        c.Method("Remove", &Dictionary::Remove);
        c.Method("Clear", &Dictionary::Clear);
    }

private:
    static void CheckKey(const K& key) { detail::CheckDictionaryKey(key); }
    template <class U> static bool FromObject(Object* object, U& out) { return detail::FromDictionaryObject(object, out); }
};

// Object keys and values, compared with Equals and GetHashCode.
class Hashtable : public Object, public IDictionary
{
public:
    HashStore<Object*, Object*> m_Store;
    int32_t _version;

    void ctor() {}
    void ctorWithCapacity(int32_t capacity)
    {
        if (capacity < 0)
            RaiseArgumentOutOfRange("capacity", "Non-negative number required.");
        m_Store.entries.reserve(size_t(capacity));
    }
    // A new table holding the same keys and values (the objects themselves are shared).
    Hashtable* Clone()
    {
        auto* copy = New<Hashtable>();
        copy->m_Store = m_Store;
        return copy;
    }
    int32_t get_Count() override { return m_Store.Count(); }
    Object* get_Item(Object* key)
    {
        if (!key)
            RaiseArgumentNull("key");
        int32_t i = m_Store.Find(key);
        return i < 0 ? nullptr : m_Store.entries[size_t(i)].value;
    }
    void set_Item(Object* key, Object* value)
    {
        if (!key)
            RaiseArgumentNull("key");
        m_Store.Insert(key, value, false);
        ++_version;
    }
    void Add(Object* key, Object* value)
    {
        if (!key)
            RaiseArgumentNull("key");
        if (!m_Store.Insert(key, value, true))
            RaiseDuplicateKey();
        ++_version;
    }
    bool ContainsKey(Object* key)
    {
        if (!key)
            RaiseArgumentNull("key");
        return m_Store.Find(key) >= 0;
    }
    void Remove(Object* key)
    {
        if (!key)
            RaiseArgumentNull("key");
        if (m_Store.Erase(key))
            ++_version;
    }
    void Clear()
    {
        m_Store.Clear();
        ++_version;
    }
    Object* GetObject(Object* key) override { return get_Item(key); }
    void SetObject(Object* key, Object* value) override { set_Item(key, value); }
    bool ContainsObject(Object* key) override { return ContainsKey(key); }
    IDictionaryEnumerator* GetDictionaryEnumerator() override
    {
        auto* e = New<HashEnumerator<Hashtable>>();
        e->owner = this;
        e->version = _version;
        e->current = -1;
        return e;
    }
    void VisitReferences(Tracer& tracer) override { m_Store.Visit(tracer); }

    QORVAX_CLASS(Hashtable, Object, "mscorlib.dll", "System.Collections", "Hashtable")
    {
        c.Implements(type<IDictionary>);
        c.NativeReferences();
        c.Field("_version", &Hashtable::_version, kFieldPrivate);
        c.Constructor(&Hashtable::ctor);
        c.Method(".ctor", &Hashtable::ctorWithCapacity);
        c.Method("Clone", &Hashtable::Clone);
        c.Property("Count", &Hashtable::get_Count);
        c.Property("Item", &Hashtable::get_Item, &Hashtable::set_Item);
        c.Method("Add", &Hashtable::Add);
        c.Method("ContainsKey", &Hashtable::ContainsKey);
        c.Method("Remove", &Hashtable::Remove);
        c.Method("Clear", &Hashtable::Clear);
    }
};

} // namespace qorvax
