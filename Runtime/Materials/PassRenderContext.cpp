#include "Runtime/Materials/PassRenderContext.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
PassRenderContext* gPassRenderContext = nullptr;
}

PassRenderContext::PassRenderContext() : properties(kMemShader) {}

void PassRenderContext::CopyFrom(const PassRenderContext& source)
{
    userWord = source.userWord;
    keywords = source.keywords;
    properties.CopyFrom(source.properties);
}

PassRenderContext* PassRenderContext::Create()
{
    return NewObjectWithLabel<PassRenderContext>(kMemShader);
}

void PassRenderContext::Destroy(PassRenderContext* context)
{
    DeleteObjectWithLabel(context, kMemShader);
}

PassRenderContext* GetPassRenderContext()
{
    return gPassRenderContext;
}

void InitPassRenderContext()
{
    if (gPassRenderContext == nullptr) gPassRenderContext = PassRenderContext::Create();
}

void CleanupPassRenderContext()
{
    PassRenderContext::Destroy(gPassRenderContext);
    gPassRenderContext = nullptr;
}

namespace
{
InitCleanupRegistrar gPassRenderContextRegistrar([](void*) { InitPassRenderContext(); },
                                                 [](void*) { CleanupPassRenderContext(); });
}
