#pragma once
// Remote procedure calls of network views: the names the scripts' [RPC] methods give the kit, the
// one handler every such call arrives at, and the call of the script method on the view's game
// object with its arguments read from the call's bits by parameter type.
#include <cstdint>

#include "Kits/NetKit/SystemAddress.h"
#include "Runtime/Networking/NetworkMessageInfo.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

namespace netkit
{
class BitStream;
struct RPCParameters;
} // namespace netkit
namespace Tovra
{
class GameObject;
}
class NetworkManager;
class QorvaxBehaviour;

// The RPC payload's mode: its low two bits (3: one player) and the buffered bit.
enum
{
    kRPCModeBits = 3,
    kRPCModeTargetMask = 3,
    kRPCModeOnePlayer = 3,
    kRPCModeBuffered = 4,
};

// The scripting bridge's hook for every [RPC] method of a script class it caches: the name becomes
// a procedure of the kit with ReceiveRPC as its handler. A name met while there is no network
// manager, or off the main thread, is registered when the manager is made or at its next update.
void RegisterRPCName(const char* methodName);
// Every name the hook has met, registered with the manager's peer.
void RegisterKnownRPCNames(NetworkManager& manager);
// A name was met off the main thread since the last RegisterKnownRPCNames.
bool HasUnregisteredRPCNames();

// The kit's handler of every script RPC: the call for one player is relayed to it; any other is
// relayed and buffered as its mode says (on a server) and invoked on the view's game object.
void ReceiveRPC(netkit::RPCParameters* parameters);

// The RPC on the first script component of the game object whose method of that name takes the
// arguments; a script whose call fails (its parameters do not match, or it throws) passes the
// arguments on to the next. Errors name `viewContext` (an instance ID). True when a call succeeded.
bool InvokeRPC(Tovra::GameObject& gameObject, const char* name, netkit::BitStream& arguments,
               const netkit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t remoteTimestamp,
               int viewContext);

// One script's method called with arguments read from the stream's read position by parameter
// type; `info` goes to a NetworkMessageInfo parameter. A parameter type the wire cannot carry, or
// arguments that run out of bits, log the mismatch error; a managed exception is logged with the
// script as context. A returned enumerator runs as a coroutine of the script. True when called
// without an exception.
bool CallRPCMethod(QorvaxBehaviour& script, ScriptingMethodHandle method, netkit::BitStream& arguments,
                   const NetworkMessageInfo& info, int viewContext);

// A string through the kit's string compressor (at most 4096 bytes); null when it cannot be read.
ScriptingStringPtr ReadRPCString(netkit::BitStream& stream);
