#pragma once
// The progress service's four saved parts, each a data file of its own name. SlotA keeps the
// empty hooks (its file is the single byte 0); the other three write and read one object of the
// game data hub, so what the service saves is there at the next start: the player slot forwards to
// the progress record's own hooks over the record's own file, the item slot and slot D to the
// sections' Read and Write.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/DataFile.h"
#include "Managed/Game/Data/IdListSection.h"
#include "Managed/Game/Data/OrderedListSection.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/PlayerData.h"

namespace Game
{
class SlotA : public DataFile
{
public:
    void ctor() { DataFile::ctor(qorvax::StringLiteral(Literals::kFileSlotA)); }

    QORVAX_CLASS(SlotA, DataFile, "Game.dll", "Game", "SlotA")
    {
        c.Constructor(&SlotA::ctor);
    }
};

class PlayerSlot : public DataFile
{
public:
    PlayerData* data;

    void ctor(PlayerData* record)
    {
        DataFile::ctor(record->fileName);
        data = record;
    }
    void ReadFrom(qorvax::BinaryReader* reader) override { data->ReadFrom(reader); }
    void WriteTo(qorvax::BinaryWriter* writer) override { data->WriteTo(writer); }
    void OnLoadFailed() override { data->SetDefaults(); }

    QORVAX_CLASS(PlayerSlot, DataFile, "Game.dll", "Game", "PlayerSlot")
    {
        c.Field("data", &PlayerSlot::data);
        c.Constructor(&PlayerSlot::ctor);
        c.VirtualMethod("ReadFrom", &PlayerSlot::ReadFrom);
        c.VirtualMethod("WriteTo", &PlayerSlot::WriteTo);
        c.VirtualMethod("OnLoadFailed", &PlayerSlot::OnLoadFailed);
    }
};

// A slot over a data section: the section's record is the file's payload. A failed load keeps
// what the section holds (sections have no defaults of their own).
template <class Section> class SectionSlot : public DataFile
{
public:
    Section* section;

    void ctor(qorvax::String* name, Section* target)
    {
        DataFile::ctor(name);
        section = target;
    }
    void ReadFrom(qorvax::BinaryReader* reader) override { section->Read(reader); }
    void WriteTo(qorvax::BinaryWriter* writer) override { section->Write(writer); }

    QORVAX_GENERIC_CLASS(SectionSlot, DataFile, "Game.dll", "Game", "SectionSlot`1")
    {
        c.GenericInstance(qorvax::type<Section>);
        c.Field("section", &SectionSlot::section);
        c.VirtualMethod("ReadFrom", &SectionSlot::ReadFrom);
        c.VirtualMethod("WriteTo", &SectionSlot::WriteTo);
    }
};

class ItemSlot : public SectionSlot<IdListSection>
{
public:
    void ctor(IdListSection* owned) { SectionSlot::ctor(qorvax::StringLiteral(Literals::kFileItemSlot), owned); }

    QORVAX_CLASS(ItemSlot, SectionSlot<IdListSection>, "Game.dll", "Game", "ItemSlot")
    {
        c.Constructor(&ItemSlot::ctor);
    }
};

class SlotD : public SectionSlot<OrderedListSection>
{
public:
    void ctor(OrderedListSection* list) { SectionSlot::ctor(qorvax::StringLiteral(Literals::kFileSlotD), list); }

    QORVAX_CLASS(SlotD, SectionSlot<OrderedListSection>, "Game.dll", "Game", "SlotD")
    {
        c.Constructor(&SlotD::ctor);
    }
};
} // namespace Game
