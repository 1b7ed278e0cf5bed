// Network instantiation and destruction as the receiving peer does them: the engine's procedures
// "__RPCNetworkInstantiate" and "__RPCNetworkDestroy".
#include <cmath>
#include <vector>

#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkViewRPC.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Qorvax/BitstreamPacker.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The copy of a prefab's whole game object rather than of one component.
const uint8_t kWholePrefab = 255;
const int kInstantiateRelayMode = 6;
// The shortest wire form of a view ID.
const uint32_t kMinimumViewIDBits = 16;

// The game object's components in order, then each child's hierarchy in order.
template <class Visit> void VisitDepthFirst(GameObject& gameObject, Visit& visit)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        visit(gameObject.GetComponentAtIndex(i));
    auto* transform = dynamic_cast<Transform*>(gameObject.QueryTransform());
    if (transform == nullptr) return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr()) VisitDepthFirst(*child, visit);
}

int CountViews(GameObject& prefab)
{
    int count = 0;
    auto visit = [&](Component& component)
    {
        if (dynamic_cast<INetworkView*>(&component) != nullptr) ++count;
    };
    VisitDepthFirst(prefab, visit);
    return count;
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

GameObject* GameObjectOf(Object* object)
{
    if (object == nullptr) return nullptr;
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) return gameObject;
    auto* component = dynamic_cast<Component*>(object);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}
} // namespace

int NetworkManager::Instantiate(netkit::BitStream& payload, const netkit::SystemAddress& sender, uint64_t timestamp)
{
    payload.ResetReadPointer();
    BitstreamPacker packer(payload, true);
    int32_t group = 0;
    GUID guid;
    uint8_t componentIndex = 0;
    Vector3f position;
    Quaternionf rotation;
    int32_t count = 0;
    packer.SerializeInt(group);
    for (uint32_t& word : guid.data)
    {
        int32_t value = 0;
        packer.SerializeInt(value);
        word = uint32_t(value);
    }
    packer.SerializeChar(componentIndex);
    packer.SerializeVector3(position, 0.0f);
    packer.SerializeQuaternion(rotation, 0.0f);
    packer.SerializeInt(count);
    const std::string from = sender.ToString();
    if (!packer.GetSuccess() || !IsFinite(position) || !IsFinite(rotation))
    {
        Log(kNetworkLogPlainError,
            FormatString("Network.Instantiate from %s was dropped: its payload is %s.", from.c_str(),
                         packer.GetSuccess() ? "not a finite place" : "shorter than its layout"));
        return 0;
    }

    const auto entry = m_AssetToPrefab.find(guid);
    if (entry == m_AssetToPrefab.end())
    {
        Log(kNetworkLogError, "Network.Instantiate on the receiving client failed because the asset couldn't be found in "
                              "the project");
        return 0;
    }
    GameObject* prefab = entry->second.Resolve();
    if (prefab == nullptr)
    {
        Log(kNetworkLogError, "Network.Instantiate sent component but found asset is not a prefab.");
        return 0;
    }
    Object* source = prefab;
    if (componentIndex != kWholePrefab)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            Log(kNetworkLogError, "Network.Instantiate component index is out of bounds.");
            return 0;
        }
        source = &prefab->GetComponentAtIndex(componentIndex);
    }

    // The IDs are read before anything is made, and no more than the copy can take.
    const int views = CountViews(*prefab);
    const int64_t limit = int64_t(views) + m_ViewIDAllocator.GetBatchSize();
    if (count < 0 || count > limit || uint64_t(count) * kMinimumViewIDBits > payload.GetNumberOfUnreadBits())
    {
        Log(kNetworkLogPlainError,
            FormatString("Network.Instantiate from %s was dropped: it names %d view IDs for a prefab of %d network "
                         "views.",
                         from.c_str(), int(count), views));
        return 0;
    }
    std::vector<NetworkViewID> ids(static_cast<size_t>(count));
    for (NetworkViewID& id : ids)
        packer.SerializeViewID(id);
    if (!packer.GetSuccess())
    {
        Log(kNetworkLogPlainError,
            FormatString("Network.Instantiate from %s was dropped: its view IDs cannot be read.", from.c_str()));
        return 0;
    }

    TempRemapTable remap(kMemTempAlloc);
    Object* copy = InstantiateObjectAsleep(*source, position, rotation, remap);
    GameObject* root = GameObjectOf(copy);
    if (root == nullptr)
    {
        Log(kNetworkLogPlainError, "Network.Instantiate could not copy the prefab.");
        AwakeClonedObjects(remap);
        return 0;
    }
    const int copyID = copy->GetInstanceID();

    // View IDs are in place before any script of the copy wakes.
    int remaining = count;
    auto assign = [&](Component& component)
    {
        INetworkView* view = dynamic_cast<INetworkView*>(&component);
        if (view == nullptr || remaining < 0) return;
        if (remaining == 0)
        {
            remaining = -1;
            return;
        }
        view->SetViewID(ids[size_t(count - remaining)]);
        --remaining;
    };
    VisitDepthFirst(*root, assign);
    if (remaining != 0)
        Log(kNetworkLogError, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    const int rootID = root->GetInstanceID();
    AwakeClonedObjects(remap);

    // Waking may have destroyed some of the copy; its scripts are found again.
    auto* awake = dynamic_cast<GameObject*>(FindInstanceIDInMap(rootID));
    if (awake == nullptr) return copyID;
    std::vector<int> scripts;
    auto collect = [&](Component& component)
    {
        if (Object::IsDerivedFrom(component.GetClassID(), kQorvaxBehaviourClassID))
            scripts.push_back(component.GetInstanceID());
    };
    VisitDepthFirst(*awake, collect);
    NetworkMessageInfo info;
    info.timestamp = double(timestamp) / 1000.0;
    info.sender = GetPlayerID(sender);
    for (int id : scripts)
    {
        auto* script = dynamic_cast<QorvaxBehaviour*>(FindInstanceIDInMap(id));
        if (script == nullptr) continue;
        if (script->GetInstance() == nullptr)
        {
            GameObject* owner = script->GetGameObjectPtr();
            Log(kNetworkLogError,
                FormatString("Network instantiated object, %s, has a missing script component attached",
                             owner != nullptr ? owner->GetName() : ""),
                owner != nullptr ? owner->GetInstanceID() : 0);
            continue;
        }
        const ScriptingMethodHandle method = script->GetMethod(kScriptMethodNetworkInstantiate);
        if (method.IsNull()) continue;
        netkit::BitStream noArguments;
        CallRPCMethod(*script, method, noArguments, info, script->GetInstanceID());
    }
    return copyID;
}

void NetworkManager::RPCNetworkInstantiate(netkit::RPCParameters* parameters)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr) return;
    const netkit::SystemAddress& sender = parameters->sender;
    netkit::BitStream stream(parameters->input, (size_t(parameters->numberOfBitsOfData) + 7) / 8, false);
    int32_t group = 0;
    if (!stream.Read(group))
    {
        manager->Log(kNetworkLogPlainError, FormatString("Network.Instantiate from %s was dropped: its payload is "
                                                         "shorter than its layout.",
                                                         sender.ToString().c_str()));
        return;
    }
    const NetworkPlayerRecord* player = manager->GetPlayer(sender);
    if (player == nullptr || !IsGroupEnabled(player->receivingEnabledGroups, group))
    {
        manager->Log(kNetworkLogInfo, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // A payload that made nothing is neither passed on nor kept for later players.
    if (manager->Instantiate(stream, sender, parameters->remoteTimestamp) == 0) return;
    stream.ResetReadPointer();
    manager->PerformRPCRelay(parameters->functionName, kInstantiateRelayMode, NetworkViewID(), group,
                             parameters->remoteTimestamp, sender, stream);
}

void NetworkManager::RPCNetworkDestroy(netkit::RPCParameters* parameters)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr) return;
    const netkit::SystemAddress& sender = parameters->sender;
    netkit::BitStream stream(parameters->input, (size_t(parameters->numberOfBitsOfData) + 7) / 8, false);
    NetworkViewID viewID;
    if (!viewID.Read(stream))
    {
        manager->Log(kNetworkLogPlainError,
                     FormatString("A remote Network.Destroy from %s was dropped: it names no view ID.",
                                  sender.ToString().c_str()));
        return;
    }
    manager->Log(kNetworkLogFull, FormatString("Network destroying view ID '%s'", viewID.ToString().c_str()));
    const bool server = manager->IsServer() != 0;
    int group = 0;
    if (INetworkView* view = manager->FindView(viewID))
    {
        // A client destroys only what it owns.
        const int owner = manager->GetOwnerOfViewID(viewID);
        const int client = manager->GetPlayerID(sender);
        if (server && owner != client)
        {
            manager->Log(kNetworkLogPlainError,
                         FormatString("Refused the remote Network.Destroy of view '%s' from player %d: the view belongs "
                                      "to player %d.",
                                      viewID.ToString().c_str(), client, owner));
            return;
        }
        group = view->GetGroup();
        Component* component = view->GetViewComponent();
        if (GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr)
            DestroyObjectFromScripting(gameObject->GetInstanceID(), -1.0f);
    }
    else
    {
        manager->Log(kNetworkLogError,
                     FormatString("Couldn't perform remote Network.Destroy because the network view '%s' could not be "
                                  "located.",
                                  viewID.ToString().c_str()));
    }
    stream.ResetReadPointer();
    if (server) manager->SendToAllButOne("__RPCNetworkDestroy", stream, netkit::kHighPriority, sender, nullptr, group);
}
