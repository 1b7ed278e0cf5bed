#pragma once
// An extension attached to a peer. It runs on the thread that takes the peer's packets, sees each
// packet before the application does, and may keep it from the application.
#include <memory>

namespace netkit
{

class Peer;
struct Packet;

enum PluginReceiveResult
{
    kPluginContinue,          // the next plug-in, then the application, gets the packet
    kPluginStopAndDeallocate, // the packet was the plug-in's: the peer releases it
};

class Plugin
{
public:
    virtual ~Plugin() = default;
    virtual void OnAttach() {}
    virtual void OnDetach() {}
    // Once for every Peer::Receive, before any packet is handed out.
    virtual void Update() {}
    virtual PluginReceiveResult OnReceive(Packet& packet)
    {
        (void)packet;
        return kPluginContinue;
    }
    // The peer it is attached to, or null.
    Peer* GetPeer() const { return m_Peer; }

protected:
    // Hands the application a packet of the plug-in's own (no plug-in sees it); dropped when the
    // plug-in is not attached.
    void Deliver(std::unique_ptr<Packet> packet);

private:
    friend class Peer;
    Peer* m_Peer = nullptr;
};

} // namespace netkit
