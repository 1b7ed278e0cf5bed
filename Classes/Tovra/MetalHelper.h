#pragma once
#include "Classes/Tovra/DisplaySurface.h"
#include "Kits/Metal/Metal.h"

// A display's Metal objects: the layer and its drawable of the frame, an optional target texture
// for rendering at another size, an optional multisample texture, depth and stencil textures, and
// the engine render surfaces over them.
struct TovraDisplaySurfaceMTL : TovraDisplaySurfaceBase
{
    mtl::CAMetalLayer* layer = nullptr;
    mtl::MTLDeviceRef device;
    mtl::MTLCommandQueueRef commandQueue;
    mtl::CAMetalDrawableRef drawable;
    mtl::MTLTextureRef systemColorRB;
    mtl::MTLTextureRef targetColorRT;
    mtl::MTLTextureRef targetAAColorRT;
    mtl::MTLTextureRef depthRB;
    mtl::MTLTextureRef stencilRB;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

void InitRenderingMTL();
void CreateSystemSurfaceMTL(TovraDisplaySurfaceMTL* surface);
void DestroySystemSurfaceMTL(TovraDisplaySurfaceMTL* surface);
void CreateTargetSurfaceMTL(TovraDisplaySurfaceMTL* surface);
void DestroyTargetSurfaceMTL(TovraDisplaySurfaceMTL* surface);
void CreateDepthSurfaceMTL(TovraDisplaySurfaceMTL* surface);
void DestroyDepthSurfaceMTL(TovraDisplaySurfaceMTL* surface);
void CreateEngineBuffersMTL(TovraDisplaySurfaceMTL* surface);
void DestroyEngineBuffersMTL(TovraDisplaySurfaceMTL* surface);
// Takes the layer's next drawable and binds its texture; a drawable without one detaches the
// display's surfaces from the cameras.
void StartFrameRenderingMTL(TovraDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(TovraDisplaySurfaceMTL* surface);
void PreparePresentMTL(TovraDisplaySurfaceMTL* surface);
void PresentMTL(TovraDisplaySurfaceMTL* surface);
