#include "Runtime/Loading/Tests/LoadingTestSupport.h"

IMPLEMENT_OBJECT_SERIALIZE(LoadTestComponent)
IMPLEMENT_OBJECT_SERIALIZE(LoadTestAsset)
