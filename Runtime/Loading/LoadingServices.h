#pragma once

class Object;

// What the preload queue and the load operations ask of areas that install themselves later: the
// graphics device's asynchronous uploads, the procedural-material system, and the managed runtime's
// thread attachment. Each slot is optional; an empty slot means
// the service is absent (no pending uploads, no procedural-material system, no managed runtime).
// Installed at start-up, before the loading thread runs.
struct LoadingServices
{
    // Graphics device.
    void (*applyAsyncUploadSettings)();
    // The pending upload of a freshly read object (a Texture2D); false when it has none.
    bool (*getUploadFence)(Object* object, void*& uploadRecord, int& fence);
    bool (*isUploadFenceDone)(void* uploadRecord, int fence);

    // Procedural-material system: present when procKitIsProcessing is set.
    bool (*procKitIsProcessing)();
    void (*procKitUpdate)(bool force);
    void (*procKitAddRunningLoadOperation)();

    // Managed runtime: the root domain, and attaching and detaching the calling thread.
    void* (*scriptingGetRootDomain)();
    void (*scriptingAttachThread)(void* domain);
    void (*scriptingDetachCurrentThread)();
    // Runs a wait of an attached thread so that a collection need not wait for that thread.
    void (*scriptingRunBlocking)(void (*wait)(void* context), void* context);
};

// Null restores the empty table. The table is copied.
void SetLoadingServices(const LoadingServices* services);
const LoadingServices& GetLoadingServices();
