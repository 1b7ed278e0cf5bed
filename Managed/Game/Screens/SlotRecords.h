#pragma once
// The plain data the make-item and slot views show: a make-item row's item id; a slot's first kind
// (a record with an icon path and a number) and second kind (an item record and a count); the
// grid's list of first-kind data; the repeat screen's text.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ItemRecord.h"

namespace Game
{
class SlotRecord : public qorvax::Object
{
public:
    int32_t itemId;

    QORVAX_CLASS(SlotRecord, qorvax::Object, "Game.dll", "Game", "SlotRecord")
    {
        c.Field("itemId", &SlotRecord::itemId);
    }
};

class SlotIconRecord : public qorvax::Object
{
public:
    qorvax::String* iconPath;
    int32_t number;

    QORVAX_CLASS(SlotIconRecord, qorvax::Object, "Game.dll", "Game", "SlotIconRecord")
    {
        c.Field("iconPath", &SlotIconRecord::iconPath);
        c.Field("number", &SlotIconRecord::number);
    }
};

class SlotData : public qorvax::Object
{
public:
    SlotIconRecord* record;

    QORVAX_CLASS(SlotData, qorvax::Object, "Game.dll", "Game", "SlotData")
    {
        c.Field("record", &SlotData::record);
    }
};

class SlotCountRecord : public qorvax::Object
{
public:
    int32_t count;

    QORVAX_CLASS(SlotCountRecord, qorvax::Object, "Game.dll", "Game", "SlotCountRecord")
    {
        c.Field("count", &SlotCountRecord::count);
    }
};

class SlotCountData : public qorvax::Object
{
public:
    ItemRecord* item;
    SlotCountRecord* countRecord;

    QORVAX_CLASS(SlotCountData, qorvax::Object, "Game.dll", "Game", "SlotCountData")
    {
        c.Field("item", &SlotCountData::item);
        c.Field("countRecord", &SlotCountData::countRecord);
    }
};

class SlotDataSet : public qorvax::Object
{
public:
    using DataList = qorvax::List<SlotData*>;

    DataList* list;

    QORVAX_CLASS(SlotDataSet, qorvax::Object, "Game.dll", "Game", "SlotDataSet")
    {
        c.Field("list", &SlotDataSet::list);
    }
};

class SlotTextRecord : public qorvax::Object
{
public:
    qorvax::String* text;

    QORVAX_CLASS(SlotTextRecord, qorvax::Object, "Game.dll", "Game", "SlotTextRecord")
    {
        c.Field("text", &SlotTextRecord::text);
    }
};
} // namespace Game
