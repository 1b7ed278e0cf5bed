#include "Runtime/Textures/TextureUploadFences.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/Texture.h"

namespace
{
bool GetUploadFence(Object* object, void*& uploadRecord, int& fence)
{
    const TextureUploadRequest upload = GetTextureUploadRequest(object);
    if (upload.request == nullptr)
        return false;
    uploadRecord = upload.request;
    fence = int(upload.fence);
    return true;
}

bool IsUploadFenceDone(void* uploadRecord, int fence)
{
    const AsyncUploadRequest* request = static_cast<const AsyncUploadRequest*>(uploadRecord);
    return request == nullptr || request->fence.load(std::memory_order_acquire) != uint32_t(fence);
}
} // namespace

void ApplyAsyncUploadSettings()
{
    if (!HasGfxDevice()) return;
    // Without loaded quality levels the default level's budget applies.
    const QualitySettings* quality = GetQualitySettings();
    const bool hasLevel = quality != nullptr && !quality->GetLevels().empty();
    const QualitySetting defaults;
    const QualitySetting& level = hasLevel ? quality->GetCurrent() : defaults;
    GetGfxDevice().AsyncResourceUpload(level.asyncUploadTimeSlice, level.asyncUploadBufferSize);
}

void InstallTextureUploadFences()
{
    LoadingServices services = GetLoadingServices();
    services.applyAsyncUploadSettings = &ApplyAsyncUploadSettings;
    services.getUploadFence = &GetUploadFence;
    services.isUploadFenceDone = &IsUploadFenceDone;
    SetLoadingServices(&services);
}

void RemoveTextureUploadFences()
{
    LoadingServices services = GetLoadingServices();
    if (services.getUploadFence != &GetUploadFence)
        return;
    services.applyAsyncUploadSettings = nullptr;
    services.getUploadFence = nullptr;
    services.isUploadFenceDone = nullptr;
    SetLoadingServices(&services);
}
