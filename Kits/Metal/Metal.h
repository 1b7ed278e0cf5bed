#pragma once
// The Metal kit: the framework bundle, devices with their GPU, command queues and buffers,
// encoders, buffers, textures, libraries, pipeline and depth-stencil states, render-pass
// descriptions, the layer's drawables, the draw observer, the validation record and the kit's
// controls.
#include "Kits/Metal/CAMetalLayer.h"
#include "Kits/Metal/MTLBuffer.h"
#include "Kits/Metal/MTLCommandBuffer.h"
#include "Kits/Metal/MTLCommandEncoder.h"
#include "Kits/Metal/MTLDepthStencil.h"
#include "Kits/Metal/MTLDescriptors.h"
#include "Kits/Metal/MTLDevice.h"
#include "Kits/Metal/MTLDrawObserver.h"
#include "Kits/Metal/MTLGPU.h"
#include "Kits/Metal/MTLLibrary.h"
#include "Kits/Metal/MTLPixelFormat.h"
#include "Kits/Metal/MTLRenderPass.h"
#include "Kits/Metal/MTLRenderPipeline.h"
#include "Kits/Metal/MTLTexture.h"
#include "Kits/Metal/MTLVertexDescriptor.h"
#include "Kits/Metal/MetalFramework.h"
#include "Kits/Metal/MetalKitControls.h"
#include "Kits/Metal/MetalSourceDeclarations.h"
#include "Kits/Metal/MetalValidation.h"
#include "Kits/Metal/NSError.h"
#include "Kits/Metal/NSObject.h"
