#include "Runtime/Textures/CreateTexture2D.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/Texture2D.h"

Texture2D* CreateTexture2D(int awakeMode, MemoryLabel label)
{
    Texture2D* texture = NewObjectWithLabel<Texture2D>(label, label);
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}
