#include "Runtime/Loading/LoadingServices.h"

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
