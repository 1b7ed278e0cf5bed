#pragma once
#include <cstdint>

#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

// What every pass application reads besides the material: the globally enabled keywords, the
// global property values and whether stencil state is honoured. One process-wide instance; render
// jobs take copies.
struct PassRenderContext
{
    PassRenderContext();

    // Word, keywords and sheet; the stencil flag stays.
    void CopyFrom(const PassRenderContext& source);

    // Reserved; copied with the context.
    uint32_t userWord = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    bool stencilEnabled = true;

    static PassRenderContext* Create();
    static void Destroy(PassRenderContext* context);
};

// The process-wide context, created by engine start-up and destroyed at shut-down; null outside.
PassRenderContext* GetPassRenderContext();
void InitPassRenderContext();
void CleanupPassRenderContext();
