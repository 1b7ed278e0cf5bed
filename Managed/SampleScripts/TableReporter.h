#pragma once
// A sample script of the game's "Main" scene: in Start it loads the game's data tables through the
// registry and logs one record of each of the fourteen, by the ids it was given, then the texts of
// two text ids (one with an entry, one without) in the device's language.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class TableReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t creatureId;
    int32_t actionId;
    int32_t actorKindId;
    int32_t textId;
    int32_t spawnRowId;
    int32_t followerId;
    int32_t stageId;
    int32_t spawnPointSetId;
    int32_t itemId;
    int32_t constantId;
    int32_t level;
    int32_t unitKindPrimaryKey;
    int32_t unitKindSecondaryKey;
    int32_t itemListId;
    int32_t labelledValueId;
    int32_t missingTextId;

    void Start();

    QORVAX_CLASS(TableReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "TableReporter")
    {
        c.Field("creatureId", &TableReporter::creatureId);
        c.Field("actionId", &TableReporter::actionId);
        c.Field("actorKindId", &TableReporter::actorKindId);
        c.Field("textId", &TableReporter::textId);
        c.Field("spawnRowId", &TableReporter::spawnRowId);
        c.Field("followerId", &TableReporter::followerId);
        c.Field("stageId", &TableReporter::stageId);
        c.Field("spawnPointSetId", &TableReporter::spawnPointSetId);
        c.Field("itemId", &TableReporter::itemId);
        c.Field("constantId", &TableReporter::constantId);
        c.Field("level", &TableReporter::level);
        c.Field("unitKindPrimaryKey", &TableReporter::unitKindPrimaryKey);
        c.Field("unitKindSecondaryKey", &TableReporter::unitKindSecondaryKey);
        c.Field("itemListId", &TableReporter::itemListId);
        c.Field("labelledValueId", &TableReporter::labelledValueId);
        c.Field("missingTextId", &TableReporter::missingTextId);
        c.Method("Start", &TableReporter::Start);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::TableReporter);
