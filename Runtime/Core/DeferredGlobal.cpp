#include "Runtime/Core/DeferredGlobal.h"

#include <cstring>

static void CopyName(char (&destination)[kDeferredGlobalNameLength], const char* name)
{
    std::strncpy(destination, name != nullptr ? name : "", kDeferredGlobalNameLength);
    destination[kDeferredGlobalNameLength - 1] = 0;
}

void DeferredGlobalBase::Initialize(const char* area, const char* name, int mode, int order)
{
    CopyName(areaName, area);
    CopyName(objectName, name);
    if (mode == kDeferredGlobalCreateNow)
        Create();
    RegisterInitCleanupCallbacks(mode == kDeferredGlobalCreateAtStartup ? &CreateCallback : nullptr,
                                 &DestroyCallback, order, this);
}

void DeferredGlobalBase::Create()
{
    void* block = NewWithLabel(size, label, size_t(alignment), __FILE__, __LINE__);
    if (block != nullptr)
        object = construct(block);
}

void DeferredGlobalBase::Destroy()
{
    if (object == nullptr)
        return;
    destruct(object);
    DeleteWithLabel(object, label);
    object = nullptr;
}

void DeferredGlobalBase::CreateCallback(void* holder)
{
    DeferredGlobalBase* self = static_cast<DeferredGlobalBase*>(holder);
    if (self->object == nullptr)
        self->Create();
}

void DeferredGlobalBase::DestroyCallback(void* holder)
{
    static_cast<DeferredGlobalBase*>(holder)->Destroy();
}
