#include "Runtime/Core/ApplicationVersionCache.h"

#include "Runtime/Core/DeferredGlobal.h"

static DeferredGlobal<ApplicationVersionCache> s_ApplicationVersionCache(kMemManager, 16, "", "",
                                                                         kDeferredGlobalCreateAtStartup, 0);

ApplicationVersionCache* GetApplicationVersionCache()
{
    return s_ApplicationVersionCache.Get();
}
