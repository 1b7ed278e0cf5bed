#include "Managed/Game/Units/UnitActionTable.h"

#include "Managed/Game/Data/TableFiles.h"
#include "Managed/Game/Data/TableReading.h"

namespace Game
{
void UnitActionTable::ctor(qorvax::String* resourceName)
{
    ctor();
    TableFiles::Load(this, resourceName);
}

UnitAction* UnitActionTable::Get(int32_t id)
{
    UnitAction* action = nullptr;
    actions->TryGetValue(id, action);
    return action;
}

void UnitActionTable::Set(UnitAction* action)
{
    if (action != nullptr)
        actions->set_Item(action->id, action);
}

void UnitActionTable::ReadAll(qorvax::BinaryReader* reader)
{
    reader->ReadInt32();
    const int32_t count = TableReading::ReadRecordCount(reader, UnitAction::kRecordName);
    for (int32_t i = 0; i < count; ++i)
    {
        UnitAction* action = qorvax::New<UnitAction>(reader);
        if (!actions->ContainsKey(action->id))
            actions->Add(action->id, action);
    }
}

void UnitActionTable::WriteAll(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(kHeader);
    writer->WriteInt32(actions->get_Count());
    actions->ForEach([writer](int32_t, UnitAction* action) { action->Write(writer); });
}

bool UnitActionTable::Save(qorvax::String* fileName)
{
    return TableFiles::Save(this, fileName);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitActionTable);
