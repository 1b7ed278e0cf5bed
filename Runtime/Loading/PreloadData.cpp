#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

void PreloadData::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(PreloadData, NamedObject, &ProduceHelper<PreloadData>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
