#include "Runtime/GraphicsDevice/MaterialReferences.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"

namespace
{
MaterialListNode* gMaterialListHead = nullptr;

void InitAtStartUp(void*)
{
    InitMaterialListHead();
}

void CleanupAtShutDown(void*)
{
    CleanupMaterialListHead();
}

InitCleanupRegistrar gMaterialListRegistrar(&InitAtStartUp, &CleanupAtShutDown);
} // namespace

bool MaterialShaderUnavailable(const MaterialReferenceView& material, ShaderSupportTest test, int argument)
{
    Object* shader = PPtrToObject(material.shaderInstanceID);
    if (shader == nullptr)
        return true;
    return test != nullptr && !test(*shader, argument);
}

void MarkMaterialDependencies(const MaterialReferenceView& material, GenericSlowGarbageCollector& collector)
{
    GenericSlowGarbageCollector::MarkReachable(material.shaderInstanceID, collector);
    for (size_t i = 0; i < material.textureCount && material.textureInstanceIDs != nullptr; ++i)
        GenericSlowGarbageCollector::MarkReachable(material.textureInstanceIDs[i], collector);
}

MaterialListNode* GetMaterialListHead()
{
    return gMaterialListHead;
}

void InitMaterialListHead()
{
    if (gMaterialListHead != nullptr)
        return;
    gMaterialListHead = static_cast<MaterialListNode*>(TOVRA_MALLOC(kMemShader, sizeof(MaterialListNode)));
    gMaterialListHead->prev = gMaterialListHead;
    gMaterialListHead->next = gMaterialListHead;
}

void CleanupMaterialListHead()
{
    if (gMaterialListHead == nullptr)
        return;
    gMaterialListHead->prev = gMaterialListHead;
    gMaterialListHead->next = gMaterialListHead;
    TOVRA_FREE(kMemShader, gMaterialListHead);
    gMaterialListHead = nullptr;
}
