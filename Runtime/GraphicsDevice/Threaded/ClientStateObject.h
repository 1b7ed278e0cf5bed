#pragma once
#include <functional>
#include <map>

#include "Runtime/Core/EngineString.h"
#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"

// What the threaded client hands out for a state description: the description (the device
// type's first member), then the real device's object for it. The real pointer is filled at once
// when the client forwards, or by the worker when it executes the creation command; setters carry
// the client object and the worker reads the real pointer from it, so creation always precedes
// use in the stream.
template <class DeviceState> struct ClientStateObject : DeviceState
{
    DeviceState* real = nullptr;
};

typedef ClientStateObject<DeviceBlendState> ClientBlendState;
typedef ClientStateObject<DeviceDepthState> ClientDepthState;
typedef ClientStateObject<DeviceStencilState> ClientStencilState;
typedef ClientStateObject<DeviceRasterState> ClientRasterState;

// Keyed field by field (padding never takes part), so equal descriptions find the same node.
// Nodes never move (callers keep the objects' addresses) and live under the device's label until
// the client goes.
template <class Description, class ClientState>
using ClientStateMap = std::map<Description, ClientState, std::less<Description>,
                                LabelAllocator<std::pair<const Description, ClientState>, kMemGfxDevice>>;

// A client object's real object, as the worker passes it on; null stays null.
template <class DeviceState> DeviceState* RealStateOf(const DeviceState* state)
{
    return state != nullptr ? static_cast<const ClientStateObject<DeviceState>*>(state)->real : nullptr;
}
