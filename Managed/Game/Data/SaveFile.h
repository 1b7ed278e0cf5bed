#pragma once
// The base of every record that keeps the player's progress between runs: a version and a map of
// named entries, kept as one text-data object (version entry first) inside one Base64-wrapped
// file of the persistent data folder (BinaryTableIO). Derived records turn their fields into
// entries before a save (ResetDictionary) and back after a load (ReadVersion), calling the base
// first; numbers are stored as decimal text (SetValue) and read back through GetValue.
//
// A load never fails to its caller: a missing or damaged file, a payload the parser fails on or
// one that is no object runs SetDefaults. A payload that parses to no value leaves the record as
// it was. A save that cannot be written keeps the previous file.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class SaveFile : public qorvax::Object
{
public:
    int32_t version;
    StoredValueMap* entries;
    qorvax::String* fileName;

    void ctor(qorvax::String* name);

    // Reads the file; on any failure runs SetDefaults.
    void Load();
    // Builds the entries and writes the file; false when a failure was caught (logged).
    bool Save();
    // The parsed text becomes the entries, then OnImported and Save. A text that parses to no
    // value changes nothing; one the parser fails on, or one that is no object, raises to the
    // caller with the record and its file untouched.
    void ImportText(qorvax::String* text);
    // ClearDictionary, then the entries' text (the map created first when there is none).
    qorvax::String* ExportText();

    // The converted entry, or the default: no map, no entry, a null entry, a failed conversion or
    // a type the conversion rule leaves out. An entry that is no text raises InvalidCastException.
    template <class T> T GetValue(qorvax::String* key, T defaultValue)
    {
        if (entries == nullptr || !entries->ContainsKey(key))
            return defaultValue;
        qorvax::Object* value = entries->get_Item(key);
        if (value == nullptr)
            return defaultValue;
        qorvax::String* text = qorvax::DownCast<qorvax::String>(value);
        if constexpr (ValueReader::Converts<T>())
        {
            try
            {
                return ValueReader::Convert<T>(text);
            }
            catch (const qorvax::ManagedException&)
            {
            }
        }
        return defaultValue;
    }
    // Replaces the entry or adds it; the map must exist (ResetDictionary makes it).
    void SetValue(qorvax::String* key, qorvax::String* value);

    // The overridable steps, in slot order.
    // After a failed load; empty here.
    virtual void SetDefaults() {}
    // Kept for derived records; nothing in the base calls it.
    virtual void ReservedHook() {}
    // The reader callback of a load: one text value, parsed.
    virtual void ReadFrom(qorvax::BinaryReader* reader);
    // The writer callback of a save: ResetDictionary, then the entries as one text value.
    virtual void WriteTo(qorvax::BinaryWriter* writer);
    // Entries into fields; the base reads the version (missing: unchanged; not a number: 0).
    virtual void ReadVersion();
    // Fields into entries; the base makes or empties the map and stores the version.
    virtual void ResetDictionary();
    // After ImportText replaced the map; empty here.
    virtual void OnImported() {}
    // Before ExportText; the base empties the map (never making one) and stores the version.
    virtual void ClearDictionary();

    QORVAX_CLASS(SaveFile, qorvax::Object, "Game.dll", "Game", "SaveFile")
    {
        c.Field("version", &SaveFile::version);
        c.Field("entries", &SaveFile::entries);
        c.Field("fileName", &SaveFile::fileName);
        c.Constructor(&SaveFile::ctor);
        c.Method("Load", &SaveFile::Load);
        c.Method("Save", &SaveFile::Save);
        c.Method("ImportText", &SaveFile::ImportText);
        c.Method("ExportText", &SaveFile::ExportText);
        c.Method("SetValue", &SaveFile::SetValue);
        c.VirtualMethod("SetDefaults", &SaveFile::SetDefaults);
        c.VirtualMethod("ReservedHook", &SaveFile::ReservedHook);
        c.VirtualMethod("ReadFrom", &SaveFile::ReadFrom);
        c.VirtualMethod("WriteTo", &SaveFile::WriteTo);
        c.VirtualMethod("ReadVersion", &SaveFile::ReadVersion);
        c.VirtualMethod("ResetDictionary", &SaveFile::ResetDictionary);
        c.VirtualMethod("OnImported", &SaveFile::OnImported);
        c.VirtualMethod("ClearDictionary", &SaveFile::ClearDictionary);
    }

private:
    void StoreVersion();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SaveFile);
