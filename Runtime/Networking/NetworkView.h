#pragma once
// The component that makes a game object take part in the legacy peer networking: its view ID,
// the one observed component whose state it keeps in step across the peers, its owner, and per
// player (by initialization index) whether it is in scope and whether the initial state was sent.
#include <cstdint>
#include <vector>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Identifiers.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Networking/INetworkView.h"
#include "Runtime/Networking/NetworkBitArray.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/TransferFlags.h"

class BitstreamPacker;
struct NetworkPlayerRecord;

enum NetworkStateSynchronization
{
    kNetworkStateSyncOff = 0,
    kNetworkStateSyncReliableDeltaCompressed = 1,
    kNetworkStateSyncUnreliable = 2,
};

class NetworkView : public Behaviour, public INetworkView
{
    DECLARE_OBJECT_CLASS(NetworkView, Behaviour, 148, "NetworkView")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit NetworkView(MemoryLabel label);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void Update() override {}
    void AddToManager() override;
    void RemoveFromManager() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int GetGroup() const override { return m_Group; }
    void SetGroup(int group) { m_Group = group; }
    netkit::SystemAddress GetOwnerAddress() const override { return m_OwnerAddress; }
    void SendState(const netkit::SystemAddress& address, bool broadcast) override;
    // The server's form: everyone but the owner.
    void SendStateToAllButOwner() { SendState(m_OwnerAddress, true); }
    void SetInitialStateSent(int initializationIndex, bool sent) override;
    void SetScope(int initializationIndex, bool inScope) override;
    // Beyond the scope bits a player is put in scope.
    bool IsInScope(int initializationIndex);
    void ResetForDisconnect() override;
    NetworkViewID GetViewID() const override { return m_ViewID; }
    void SetViewID(const NetworkViewID& id) override;
    void Unpack(netkit::BitStream& stream, const NetworkMessageInfo& info, int message) override;
    Tovra::Component* GetViewComponent() override { return this; }

    // A state message in `stream`: the header, then the observed component through a packer with
    // delta against `previous` when `newState` is given. True when the packer wrote something.
    bool Pack(netkit::BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previous, int previousSize,
              int message);

    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode);
    Component* GetObserved() const;
    void SetObserved(Component* observed) { m_Observed = PPtr<Component>(observed); }
    const dynamic_array<uint8_t>& GetLastSentState() const { return m_LastSentState; }
    const dynamic_array<uint8_t>& GetLastReceivedState() const { return m_LastReceivedState; }
    const NetworkBitArray& GetScopeBits() const { return m_Scope; }
    const NetworkBitArray& GetInitialStateBits() const { return m_InitialStateSent; }
    bool HasReceivedInitialState() const { return m_InitialStateReceived; }

    // The stored view ID's type-tree flags.
    static constexpr TransferMetaFlags kViewIDMetaFlags = TransferMetaFlags(16);

private:
    // The observed component's values through the packer; false when the view has nothing it can
    // serialize (logged).
    bool SerializeObserved(BitstreamPacker& packer, const NetworkMessageInfo& info);
    bool SerializeScript(Component& observed, BitstreamPacker& packer, const NetworkMessageInfo& info);
    void SendToPlayers(const std::vector<NetworkPlayerRecord>& players, netkit::PacketReliability reliability,
                       bool initial);

    NetworkViewID m_ViewID;
    PPtr<Component> m_Observed;
    netkit::SystemAddress m_OwnerAddress = netkit::SystemAddress(0, 0);
    int m_Group = 0;
    int m_StateSynchronization = kNetworkStateSyncReliableDeltaCompressed;
    dynamic_array<uint8_t> m_LastSentState;
    dynamic_array<uint8_t> m_LastReceivedState;
    NetworkBitArray m_InitialStateSent;
    NetworkBitArray m_Scope;
    bool m_InitialStateReceived = false;
    // The last Pack met a view ID that cannot travel or a script that threw.
    bool m_PackFailed = false;
    netkit::BitStream m_Stream;
};

template <class TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Align();
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", kViewIDMetaFlags);
}
