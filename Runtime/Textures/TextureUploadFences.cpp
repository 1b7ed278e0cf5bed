#include "Runtime/Textures/TextureUploadFences.h"

#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
bool GetUploadFence(Object* object, void*& uploadRecord, int& fence)
{
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), Texture2D::kClassID))
        return false;
    Texture2D& texture = static_cast<Texture2D&>(*object);
    if (texture.GetAsyncUploadRequest() == nullptr)
        return false;
    uploadRecord = texture.GetAsyncUploadRequest();
    fence = int(texture.GetAsyncUploadFence());
    return true;
}

bool IsUploadFenceDone(void* uploadRecord, int fence)
{
    const AsyncUploadRequest* request = static_cast<const AsyncUploadRequest*>(uploadRecord);
    return request == nullptr || request->fence.load(std::memory_order_acquire) != uint32_t(fence);
}
} // namespace

void InstallTextureUploadFences()
{
    LoadingServices services = GetLoadingServices();
    services.getUploadFence = &GetUploadFence;
    services.isUploadFenceDone = &IsUploadFenceDone;
    SetLoadingServices(&services);
}

void RemoveTextureUploadFences()
{
    LoadingServices services = GetLoadingServices();
    if (services.getUploadFence != &GetUploadFence)
        return;
    services.getUploadFence = nullptr;
    services.isUploadFenceDone = nullptr;
    SetLoadingServices(&services);
}
