#include "Managed/Game/Units/UnitAction.h"

#include "Managed/Game/Data/TableReading.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/BehaviourTerms.h"

namespace Game
{
namespace bt = Game::behaviour;

void UnitAction::ctor(int32_t actionId)
{
    id = actionId;
    duration = 0.0f;
    primary = qorvax::New<ActionEntry>(ActionEntry::kKindPrimary);
    entries = qorvax::New<qorvax::List<ActionEntry*>>();
}

void UnitAction::ctor(qorvax::BinaryReader* reader)
{
    entries = qorvax::New<qorvax::List<ActionEntry*>>();
    id = reader->ReadInt32();
    duration = reader->ReadSingle();
    const int32_t primaryKind = reader->ReadInt32();
    primary = qorvax::New<ActionEntry>(primaryKind, reader);
    const int32_t count = TableReading::ReadListCount(reader, ActionEntry::kLeastEntryBytes, "UnitAction entries");
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t kind = reader->ReadInt32();
        entries->Add(ActionEntry::ReadOfKind(kind, reader));
    }
}

void UnitAction::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteSingle(duration);
    TableRows::Require(primary)->Write(writer);
    writer->WriteInt32(entries->get_Count());
    for (ActionEntry* entry : *entries)
        entry->Write(writer);
}

void UnitAction::PlayPrimary(Unit* unit, float speed)
{
    if (TovraEngine::Object::op_Equality(unit, nullptr) || primary == nullptr)
        return;
    UnitAnimatorBase* animator = bt::Checked(unit->get_Animator());
    if (bt::Checked(unit->GetMoverChecked()->get_Motion())->get_IsIdle())
        animator->Play(primary->name, speed, primary->mode);
    else
        animator->Play(qorvax::StringNew(Literals::kClipMoving), 1.0f, primary->mode);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitAction);
