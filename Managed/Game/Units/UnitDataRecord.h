#pragma once
// The data record that gives a unit kind its name, speed, radius and reach factors and its prefab
// (text1). Creature, actor kind and follower records derive from it and set its family tag (0, 1
// and 2: the spawner group; 1 also hides the ground marker); derived records keep what they add
// in `extras`. Neither the family tag nor the extras are part of its binary form: id, name text
// id, value2 (Int32), value3 (Single), text1, speed, radius and reach factors (Single), text2.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class UnitDataRecord : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "UnitDataRecord";

    int32_t id;
    int32_t nameTextId;
    int32_t value2;
    float value3;
    qorvax::String* text1;
    float speed;
    float radiusFactor;
    float reachFactor;
    int32_t familyTag;
    qorvax::String* text2;
    qorvax::List<qorvax::Object*>* extras;

    // The defaults, then one record's fields; a short stream raises the end-of-stream error.
    void ctor(qorvax::BinaryReader* reader);
    // The defaults, then every field typed from its own column.
    void ctor(TextMap* row);
    virtual void Write(qorvax::BinaryWriter* writer);

    int32_t get_Id() { return id; }
    int32_t get_FamilyTag() { return familyTag; }
    qorvax::List<qorvax::Object*>* get_Extras() { return extras; }
    qorvax::String* get_LocalizedName();

    QORVAX_CLASS(UnitDataRecord, qorvax::Object, "Game.dll", "Game", "UnitDataRecord")
    {
        c.Field("id", &UnitDataRecord::id);
        c.Field("nameTextId", &UnitDataRecord::nameTextId);
        c.Field("value2", &UnitDataRecord::value2);
        c.Field("value3", &UnitDataRecord::value3);
        c.Field("text1", &UnitDataRecord::text1);
        c.Field("speed", &UnitDataRecord::speed);
        c.Field("radiusFactor", &UnitDataRecord::radiusFactor);
        c.Field("reachFactor", &UnitDataRecord::reachFactor);
        c.Field("familyTag", &UnitDataRecord::familyTag);
        c.Field("text2", &UnitDataRecord::text2);
        c.Field("extras", &UnitDataRecord::extras);
        c.Method(".ctor", static_cast<void (UnitDataRecord::*)(qorvax::BinaryReader*)>(&UnitDataRecord::ctor));
        c.Method(".ctor", static_cast<void (UnitDataRecord::*)(TextMap*)>(&UnitDataRecord::ctor));
        c.VirtualMethod("Write", &UnitDataRecord::Write);
        c.Property("Id", &UnitDataRecord::get_Id);
        c.Property("FamilyTag", &UnitDataRecord::get_FamilyTag);
        c.Property("Extras", &UnitDataRecord::get_Extras);
        c.Property("LocalizedName", &UnitDataRecord::get_LocalizedName);
    }

protected:
    // The unit kind key pairs creature and actor kind records keep in the extras: a pair with a
    // zero half is no pair and is not kept; on file, a count, then each pair's two Int32.
    void AddKindKey(int32_t first, int32_t second);
    void ReadKindKeys(qorvax::BinaryReader* reader, const char* list);
    void WriteKindKeys(qorvax::BinaryWriter* writer);

private:
    void SetDefaults();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitDataRecord);
