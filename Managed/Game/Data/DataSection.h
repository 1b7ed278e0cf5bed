#pragma once
// A small part of the player's progress carrying a text-keyed dictionary, stored as one
// text-data text inside a binary record. Read and Write have the shapes of BinaryTableIO's
// callbacks, so an owner hands them to BinaryTableIO or calls them inside a callback of its own.
//
// Read keeps the old dictionary and fields when the text parses to no value; a text the parser
// fails on, one that is no object, and entries of the wrong kind raise, which fails the owner's
// load.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class DataSection : public qorvax::Object
{
public:
    int32_t version;
    StoredValueMap* dictionary;

    void ctor() { version = 1; }

    virtual void Read(qorvax::BinaryReader* reader);
    virtual void Write(qorvax::BinaryWriter* writer);

    // The overridable steps, in slot order.
    // Dictionary into fields; the base reads the version (missing: unchanged).
    virtual void FromDictionary();
    // Fields into the dictionary; the base makes or empties it and stores the version.
    virtual void ToDictionary();
    // Empty here; a section with entries drops them.
    virtual void Clear() {}

    QORVAX_CLASS(DataSection, qorvax::Object, "Game.dll", "Game", "DataSection")
    {
        c.Field("version", &DataSection::version);
        c.Field("dictionary", &DataSection::dictionary);
        c.Constructor(&DataSection::ctor);
        c.VirtualMethod("Read", &DataSection::Read);
        c.VirtualMethod("Write", &DataSection::Write);
        c.VirtualMethod("FromDictionary", &DataSection::FromDictionary);
        c.VirtualMethod("ToDictionary", &DataSection::ToDictionary);
        c.VirtualMethod("Clear", &DataSection::Clear);
    }

protected:
    // Each element of the list under the key, in order, as the low 32 bits of the whole number
    // the parser made of it; nothing when the key is missing. A value that is no list, or an
    // element that is no whole number, raises InvalidCastException (a null one
    // NullReferenceException).
    template <class Add> void ReadWholeNumbers(const char* key, Add&& add)
    {
        qorvax::String* name = qorvax::StringLiteral(key);
        if (!dictionary->ContainsKey(name))
            return;
        auto* list = qorvax::DownCast<qorvax::List<qorvax::Object*>>(dictionary->get_Item(name));
        if (list == nullptr)
            qorvax::RaiseNullReference("A section's list entry is null.");
        for (qorvax::Object* element : *list)
            add(static_cast<int32_t>(qorvax::UnboxValue<int64_t>(element)));
    }
    // A new list under the key: the 32-bit number of each entry, in order.
    template <class Entries, class NumberOf> void StoreWholeNumbers(const char* key, Entries* entries, NumberOf numberOf)
    {
        auto* list = qorvax::New<qorvax::List<qorvax::Object*>>();
        for (auto* entry : *entries)
            list->Add(qorvax::BoxValue(int32_t(numberOf(entry))));
        dictionary->set_Item(qorvax::StringLiteral(key), list);
    }
    void StoreNumber(const char* key, int32_t value);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::DataSection);
