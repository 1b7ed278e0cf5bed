#include "Runtime/Loading/LoadingServices.h"

#include "Runtime/Core/SlotCensus.h"

namespace
{
LoadingServices gLoadingServices = {};
}

void SetLoadingServices(const LoadingServices* services)
{
    gLoadingServices = services ? *services : LoadingServices{};
}

const LoadingServices& GetLoadingServices()
{
    return gLoadingServices;
}

SLOT_CENSUS_TABLE(LoadingServices, SLOT_CENSUS_ENTRY(LoadingServices, applyAsyncUploadSettings),
                  SLOT_CENSUS_ENTRY(LoadingServices, getUploadFence),
                  SLOT_CENSUS_ENTRY(LoadingServices, isUploadFenceDone),
                  SLOT_CENSUS_ENTRY(LoadingServices, procKitIsProcessing),
                  SLOT_CENSUS_ENTRY(LoadingServices, procKitUpdate),
                  SLOT_CENSUS_ENTRY(LoadingServices, procKitAddRunningLoadOperation),
                  SLOT_CENSUS_ENTRY(LoadingServices, scriptingGetRootDomain),
                  SLOT_CENSUS_ENTRY(LoadingServices, scriptingAttachThread),
                  SLOT_CENSUS_ENTRY(LoadingServices, scriptingDetachCurrentThread),
                  SLOT_CENSUS_ENTRY(LoadingServices, scriptingRunBlocking));
