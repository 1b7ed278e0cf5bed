#include "Runtime/GI/GIKit/GIAtlasTextures.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Objects/BaseObject.h"

bool ReleaseAtlasRecord(GIAtlasTextureRecord& record)
{
    if (record.useCount.load() > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    for (int32_t& texture : record.textures)
    {
        if (Object* object = FindInstanceIDInMap(texture)) Object::DeleteObjectNow(object);
        texture = 0;
    }
    return true;
}
