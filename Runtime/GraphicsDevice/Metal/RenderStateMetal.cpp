#include "Runtime/GraphicsDevice/Metal/RenderStateMetal.h"

#include <iterator>
#include <string>

#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"

mtl::MTLCompareFunction MetalCompareFunction(uint8_t function)
{
    static const mtl::MTLCompareFunction kFunctions[] = {
        mtl::MTLCompareFunctionAlways,  mtl::MTLCompareFunctionNever,    mtl::MTLCompareFunctionLess,
        mtl::MTLCompareFunctionEqual,   mtl::MTLCompareFunctionLessEqual, mtl::MTLCompareFunctionGreater,
        mtl::MTLCompareFunctionNotEqual, mtl::MTLCompareFunctionGreaterEqual, mtl::MTLCompareFunctionAlways,
    };
    return function < std::size(kFunctions) ? kFunctions[function] : mtl::MTLCompareFunctionAlways;
}

mtl::MTLStencilOperation MetalStencilOperation(uint8_t operation)
{
    return operation <= mtl::MTLStencilOperationDecrementWrap ? mtl::MTLStencilOperation(operation)
                                                              : mtl::MTLStencilOperationKeep;
}

mtl::MTLCullMode MetalCullMode(int cullMode)
{
    switch (cullMode)
    {
    case 1: return mtl::MTLCullModeFront;
    case 2: return mtl::MTLCullModeBack;
    default: return mtl::MTLCullModeNone;
    }
}

mtl::MTLWinding MetalFrontFaceWinding(int cullMode, bool cullingInverted, bool transformFlipsWinding,
                                      bool invertProjection)
{
    return cullMode != 0 && ((cullingInverted == transformFlipsWinding) == invertProjection)
               ? mtl::MTLWindingCounterClockwise
               : mtl::MTLWindingClockwise;
}

namespace
{
std::shared_ptr<mtl::MTLStencilDescriptor> StencilFace(const GfxStencilState& state, uint8_t function, uint8_t pass,
                                                       uint8_t fail, uint8_t depthFail)
{
    if (function == 0) return nullptr;
    std::shared_ptr<mtl::MTLStencilDescriptor> face = NewMetalObject<mtl::MTLStencilDescriptor>(kMetalStencilDescriptor);
    if (face == nullptr) return nullptr;
    face->stencilCompareFunction = MetalCompareFunction(function);
    face->stencilFailureOperation = MetalStencilOperation(fail);
    face->depthFailureOperation = MetalStencilOperation(depthFail);
    face->depthStencilPassOperation = MetalStencilOperation(pass);
    face->readMask = state.readMask;
    face->writeMask = state.writeMask;
    return face;
}
} // namespace

mtl::MTLDepthStencilStateRef DepthStencilCacheMetal::Get(const DepthStencilKeyMetal& key, bool systemAtLeast81)
{
    const auto found = m_States.find(key);
    if (found != m_States.end()) return found->second;
    std::shared_ptr<mtl::MTLStencilDescriptor> front, back;
    if (key.stencil != nullptr && key.targetHasStencil != 0)
    {
        const GfxStencilState& s = key.stencil->sourceState;
        front = StencilFace(s, s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront);
        back = StencilFace(s, s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack);
    }
    mtl::MTLDepthStencilStateRef state;
    const std::shared_ptr<mtl::MTLDepthStencilDescriptor> descriptor =
        NewMetalObject<mtl::MTLDepthStencilDescriptor>(kMetalDepthStencilDescriptor);
    const mtl::MTLDeviceRef& device = GetMetalDeviceState().device;
    if (descriptor != nullptr && device != nullptr)
    {
        // Without a depth state the encoder's own default: no writes, every fragment passes.
        descriptor->depthCompareFunction =
            key.depth != nullptr ? MetalCompareFunction(key.depth->sourceState.depthFunc) : mtl::MTLCompareFunctionAlways;
        descriptor->depthWriteEnabled = key.depth != nullptr && key.depth->sourceState.depthWrite && key.targetHasDepth != 0;
        const bool exchange = !systemAtLeast81 && key.invertProjection != 0;
        descriptor->frontFaceStencil = exchange ? back : front;
        descriptor->backFaceStencil = exchange ? front : back;
        descriptor->label = "DepthState_#" + std::to_string(m_States.size());
        state = device->newDepthStencilStateWithDescriptor(*descriptor);
    }
    m_States.emplace(key, state);
    return state;
}
