#include "Runtime/Networking/NetworkViewRPC.h"

#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Peer.h"
#include "Kits/NetKit/StringCompressor.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/INetworkView.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/RPCArgumentArena.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Qorvax/BitstreamPacker.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingTypeCodes.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
// Relayed calls are copied through a buffer on the stack up to this size.
const uint32_t kRelayStackBytes = 2000;

struct RPCNames
{
    std::mutex lock;
    std::set<std::string> names;
    std::atomic<bool> unregistered{false};
};

RPCNames& Names()
{
    static RPCNames names;
    return names;
}

// The engine's own procedures keep their handlers whatever a script calls its methods.
bool IsEngineRPCName(const std::string& name)
{
    return name.rfind("__RPC", 0) == 0;
}

// The argument call of the runtime's boundary for a list of any length.
class RPCInvocation : public ScriptingInvocationNoArgs
{
public:
    using ScriptingInvocationNoArgs::ScriptingInvocationNoArgs;
    ScriptingObjectPtr InvokeWith(void** arguments, ScriptingExceptionPtr* out)
    {
        return InvokeWithArguments(arguments, out);
    }
};

// A value of type T in the arena, filled by `read`, becomes the argument.
template <class T, class Read> bool ReadInto(RPCArgumentArena& arena, void*& argument, Read read)
{
    void* memory = arena.Allocate(sizeof(T), alignof(T));
    if (memory == nullptr) return false;
    T* value = new (memory) T();
    read(*value);
    argument = value;
    return true;
}

// The value types an RPC argument may be, alone or as the elements of an array.
enum ValueArgument
{
    kNotAValueArgument,
    kPlayerArgument,
    kViewIDArgument,
    kVectorArgument,
    kQuaternionArgument,
};

ValueArgument ValueArgumentOf(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (klass == nullptr) return kNotAValueArgument;
    if (klass == core.networkPlayer) return kPlayerArgument;
    if (klass == core.networkViewID) return kViewIDArgument;
    if (klass == core.vector3) return kVectorArgument;
    if (klass == core.quaternion) return kQuaternionArgument;
    return kNotAValueArgument;
}

bool IsArrayElementClass(ScriptingClassPtr element)
{
    if (element == nullptr) return false;
    switch (ScriptingTypeGetTypeEnum(ScriptingClassGetType(element)))
    {
    case kTypeBoolean:
    case kTypeByte:
    case kTypeInt32:
    case kTypeSingle:
        return true;
    case kTypeValueType:
        return ValueArgumentOf(element) != kNotAValueArgument;
    default:
        // Strings among them: their elements are references, which raw bytes must never fill.
        return false;
    }
}

// An array: its 32-bit count, then count times the element size in raw bytes. The count is held
// against the bits left before the array is made.
bool ReadArrayArgument(BitstreamPacker& packer, ScriptingTypePtr type, void*& argument)
{
    ScriptingClassPtr element = ScriptingTypeGetClassOrElementClass(type);
    if (!IsArrayElementClass(element)) return false;
    const int elementSize = ScriptingClassGetElementSize(element);
    int32_t count = -1;
    packer.SerializeInt(count);
    if (!packer.GetSuccess() || count < 0 || elementSize <= 0) return false;
    const uint64_t bytes = uint64_t(count) * uint64_t(elementSize);
    if (bytes * 8 > packer.GetBitStream().GetNumberOfUnreadBits()) return false;
    ScriptingArrayPtr array = ScriptingArrayNew(element, elementSize, size_t(count));
    if (array == nullptr) return false;
    if (count > 0)
    {
        auto* data = static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, size_t(elementSize)));
        packer.SerializeBytes(data, int(bytes));
        if (!packer.GetSuccess()) return false;
        // Managed booleans hold 0 or 1 only.
        if (ScriptingTypeGetTypeEnum(ScriptingClassGetType(element)) == kTypeBoolean)
            for (uint64_t i = 0; i < bytes; ++i)
                data[i] = data[i] != 0 ? 1 : 0;
    }
    argument = array;
    return true;
}

bool ReadValueArgument(BitstreamPacker& packer, ScriptingClassPtr klass, const NetworkMessageInfo& info,
                       RPCArgumentArena& arena, void*& argument)
{
    if (klass != nullptr && klass == GetCoreScriptingClasses().networkMessageInfo)
        return ReadInto<NetworkMessageInfo>(arena, argument, [&](NetworkMessageInfo& value) { value = info; });
    switch (ValueArgumentOf(klass))
    {
    case kPlayerArgument:
        return ReadInto<int32_t>(arena, argument, [&](int32_t& value) { packer.SerializeInt(value); });
    case kViewIDArgument:
        return ReadInto<NetworkViewID>(arena, argument, [&](NetworkViewID& value) { packer.SerializeViewID(value); });
    case kVectorArgument:
        return ReadInto<Vector3f>(arena, argument, [&](Vector3f& value) { packer.SerializeVector3(value, 0.0f); });
    case kQuaternionArgument:
        return ReadInto<Quaternionf>(arena, argument,
                                     [&](Quaternionf& value) { packer.SerializeQuaternion(value, 0.0f); });
    case kNotAValueArgument:
        break;
    }
    return false;
}

bool ReadArgument(BitstreamPacker& packer, ScriptingTypePtr type, const NetworkMessageInfo& info,
                  RPCArgumentArena& arena, void*& argument)
{
    switch (ScriptingTypeGetTypeEnum(type))
    {
    case kTypeBoolean:
        return ReadInto<bool>(arena, argument, [&](bool& value) { packer.SerializeBool(value); });
    case kTypeInt32:
        return ReadInto<int32_t>(arena, argument, [&](int32_t& value) { packer.SerializeInt(value); });
    case kTypeSingle:
        return ReadInto<float>(arena, argument, [&](float& value) { packer.SerializeFloat(value, 0.0f); });
    case kTypeString:
        argument = ReadRPCString(packer.GetBitStream());
        return true;
    case kTypeValueType:
        return ReadValueArgument(packer, ScriptingClassFromType(type), info, arena, argument);
    case kTypeSzArray:
        return ReadArrayArgument(packer, type, argument);
    default:
        return false;
    }
}

const char* ClassNameOf(QorvaxBehaviour& script)
{
    ScriptingClassPtr klass = script.GetScriptClass();
    const char* name = klass != nullptr ? ScriptingClassGetName(klass) : nullptr;
    return name != nullptr ? name : "";
}

void LogRPCError(const std::string& text, int context)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->Log(kNetworkLogError, text, context);
    else
        WriteNetworkLog(0, kNetworkLogError, text, context);
}

// The relayed form of a call for one player: its view ID and mode, no target, its arguments.
void RelayToOnePlayer(NetworkManager& manager, const char* name, netkit::BitStream& incoming,
                      const NetworkViewID& viewID, uint8_t mode, int32_t target)
{
    netkit::BitStream relayed;
    viewID.Write(relayed);
    relayed.WriteBits(&mode, kRPCModeBits, true);
    relayed.Write0();
    const uint32_t bits = incoming.GetNumberOfUnreadBits();
    const uint32_t bytes = (bits + 7) / 8;
    uint8_t onStack[kRelayStackBytes];
    std::vector<uint8_t> onHeap;
    uint8_t* buffer = onStack;
    if (bytes + 15 >= kRelayStackBytes)
    {
        onHeap.resize(bytes);
        buffer = onHeap.data();
    }
    if (bits != 0)
    {
        incoming.ReadBits(buffer, bits, true);
        relayed.WriteBits(buffer, bits, true);
    }
    manager.PerformRPCSpecificTarget(name, relayed, target);
}
} // namespace

void RegisterRPCName(const char* methodName)
{
    if (methodName == nullptr) return;
    RPCNames& names = Names();
    {
        std::lock_guard<std::mutex> lock(names.lock);
        if (!names.names.insert(methodName).second) return;
    }
    NetworkManager* manager = CurrentThreadIsMainThread() ? GetNetworkManagerPtr() : nullptr;
    if (manager == nullptr)
    {
        names.unregistered.store(true, std::memory_order_release);
        return;
    }
    if (IsEngineRPCName(methodName))
        manager->Log(kNetworkLogPlainError,
                     FormatString("The script method '%s' cannot be an RPC: the engine's own calls use its name.",
                                  methodName));
    else if (!manager->RegisterRPC(methodName, &ReceiveRPC))
        manager->Log(kNetworkLogPlainError,
                     FormatString("The script method '%s' cannot be an RPC: the network kit refuses its name.",
                                  methodName));
}

void RegisterKnownRPCNames(NetworkManager& manager)
{
    RPCNames& names = Names();
    names.unregistered.store(false, std::memory_order_relaxed);
    std::vector<std::string> known;
    {
        std::lock_guard<std::mutex> lock(names.lock);
        known.assign(names.names.begin(), names.names.end());
    }
    for (const std::string& name : known)
        if (!IsEngineRPCName(name)) manager.RegisterRPC(name.c_str(), &ReceiveRPC);
}

bool HasUnregisteredRPCNames()
{
    return Names().unregistered.load(std::memory_order_acquire);
}

ScriptingStringPtr ReadRPCString(netkit::BitStream& stream)
{
    std::string text;
    if (!netkit::StringCompressor::DecodeString(text, netkit::kMaxCompressedStringLength, stream)) return nullptr;
    return ScriptingStringNewLength(text.data(), text.size());
}

void ReceiveRPC(netkit::RPCParameters* parameters)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || parameters == nullptr) return;
    const char* name = parameters->functionName != nullptr ? parameters->functionName : "";
    netkit::BitStream stream(parameters->input, (size_t(parameters->numberOfBitsOfData) + 7) / 8, false);
    NetworkViewID viewID;
    if (!viewID.Read(stream)) viewID = NetworkViewID();
    uint8_t mode = 0;
    stream.ReadBits(&mode, kRPCModeBits, true);
    const netkit::SystemAddress& sender = parameters->sender;
    manager->Log(kNetworkLogFull, FormatString("Received RPC '%s'- mode %d - sender %s", name,
                                               int(mode & kRPCModeTargetMask), sender.ToString().c_str()));

    bool forOnePlayer = false;
    if ((mode & kRPCModeTargetMask) == kRPCModeOnePlayer && stream.ReadBit(forOnePlayer) && forOnePlayer)
    {
        int32_t target = -1;
        if (!stream.Read(target))
        {
            manager->Log(kNetworkLogPlainError,
                         FormatString("Dropped RPC '%s' from %s: it names no target player.", name,
                                      sender.ToString().c_str()));
            return;
        }
        // Only the server passes calls on; a client relaying would send them back where they came from.
        if (!manager->IsServer())
        {
            manager->Log(kNetworkLogPlainError,
                         FormatString("Dropped RPC '%s' from %s for player %d: only the server relays calls to one "
                                      "player.",
                                      name, sender.ToString().c_str(), int(target)));
            return;
        }
        manager->Log(kNetworkLogFull, FormatString("Relaying RPC '%s' to player %d", name, int(target)));
        RelayToOnePlayer(*manager, name, stream, viewID, mode, target);
        return;
    }

    INetworkView* view = manager->FindView(viewID);
    Tovra::Component* component = view != nullptr ? view->GetViewComponent() : nullptr;
    if (view == nullptr || component == nullptr || component->GetGameObjectPtr() == nullptr)
    {
        manager->Log(kNetworkLogError,
                     FormatString("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
                                  viewID.ToString().c_str()));
        return;
    }
    const int context = component->GetInstanceID();
    const int group = view->GetGroup();
    if (!manager->GetReceivingGroupEnabled(sender, group))
    {
        manager->Log(kNetworkLogInfo, FormatString("RPC %s is ignored since the group of the network view is disabled.",
                                                   name),
                     context);
        return;
    }
    manager->PerformRPCRelay(name, mode, viewID, group, parameters->remoteTimestamp, sender, stream);
    InvokeRPC(*component->GetGameObjectPtr(), name, stream, sender, viewID, parameters->remoteTimestamp, context);
}

bool InvokeRPC(Tovra::GameObject& gameObject, const char* name, netkit::BitStream& arguments,
               const netkit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t remoteTimestamp,
               int viewContext)
{
    const uint32_t start = arguments.GetReadOffset();
    NetworkManager* manager = GetNetworkManagerPtr();
    NetworkMessageInfo info;
    info.timestamp = double(remoteTimestamp) / 1000.0;
    info.sender = manager != nullptr ? manager->GetPlayerID(sender) : -1;
    info.viewID = viewID;
    const std::string objectName = gameObject.GetName();

    // A called method may destroy components, or the whole game object.
    std::vector<int> scripts;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tovra::Component& component = gameObject.GetComponentAtIndex(i);
        if (Object::IsDerivedFrom(component.GetClassID(), kQorvaxBehaviourClassID))
            scripts.push_back(component.GetInstanceID());
    }

    const ScriptingClassPtr rpcAttribute = GetCoreScriptingClasses().rpc;
    bool found = false;
    for (int id : scripts)
    {
        auto* script = dynamic_cast<QorvaxBehaviour*>(FindInstanceIDInMap(id));
        if (script == nullptr) continue;
        if (script->GetInstance() == nullptr)
        {
            LogRPCError(FormatString("RPC call failed because the script couldn't be loaded. The function was '%s'.",
                                     name),
                        viewContext);
            return false;
        }
        const ScriptingMethodHandle method =
            ScriptingFindMethodWithFlags(script->GetScriptClass(), name, -1, kScriptingMethodInstanceOnly);
        if (method.IsNull()) continue;
        // Peers name the method: only those marked as remote calls may run.
        if (rpcAttribute == nullptr || !ScriptingMethodHasAttribute(method.method, rpcAttribute))
        {
            LogRPCError(FormatString("RPC call failed because the function '%s' in '%s' does not have the RPC "
                                     "attribute. You need to add the RPC attribute in front of the function "
                                     "declaration",
                                     name, ClassNameOf(*script)),
                        viewContext);
            return false;
        }
        found = true;
        arguments.SetReadOffset(start);
        if (CallRPCMethod(*script, method, arguments, info, viewContext)) return true;
    }
    if (!found)
        LogRPCError(FormatString("RPC call failed because the function '%s' does not exist in any script attached "
                                 "to'%s'",
                                 name, objectName.c_str()),
                    viewContext);
    return false;
}

bool CallRPCMethod(QorvaxBehaviour& script, ScriptingMethodHandle method, netkit::BitStream& arguments,
                   const NetworkMessageInfo& info, int viewContext)
{
    ScriptingObjectPtr instance = script.GetInstance();
    if (instance == nullptr || method.IsNull()) return false;
    const int count = ScriptingMethodParameterCount(method.method);
    RPCArgumentArena arena;
    void** values = nullptr;
    if (count > 0)
    {
        values = static_cast<void**>(arena.Allocate(sizeof(void*) * size_t(count), alignof(void*)));
        if (values == nullptr) return false;
    }
    BitstreamPacker packer(arguments, true);
    bool matched = values != nullptr || count == 0;
    for (int i = 0; i < count && matched; ++i)
        matched = ReadArgument(packer, ScriptingMethodGetParameterType(method.method, i), info, arena, values[i]);
    if (!matched || !packer.GetSuccess())
    {
        LogRPCError(FormatString("Failed to invoke arriving RPC method because the parameters didn't match the function "
                                 "declaration. '%s' of '%s'.",
                                 ScriptingMethodGetName(method.method), ClassNameOf(script)),
                    viewContext);
        return false;
    }

    const int scriptID = script.GetInstanceID();
    RPCInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = scriptID;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr returned = invocation.InvokeWith(values, &exception);
    if (exception != nullptr) return false;
    if (returned != nullptr)
        if (auto* alive = dynamic_cast<QorvaxBehaviour*>(FindInstanceIDInMap(scriptID)))
            alive->StartCoroutineIfEnumerator(method, returned);
    return true;
}
