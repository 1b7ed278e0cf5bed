#pragma once
// The identifier of a network view on every peer: a scene ID (the view was placed in a scene, and
// carries the level prefix it was loaded under) or an allocated ID (handed out at run time from a
// player's view-ID batches). The all-zero ID is the unassigned one.
#include <cstdint>
#include <string>

namespace netkit
{
class BitStream;
}

enum NetworkViewIDType : uint32_t
{
    kAllocatedViewID = 0,
    kSceneViewID = 1,
};

struct NetworkViewID
{
    // Not stored: for a scene ID the level prefix in force when its view was loaded.
    uint32_t levelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = kAllocatedViewID;

    NetworkViewID() = default;
    NetworkViewID(uint32_t prefix, uint32_t id, uint32_t type) : levelPrefix(prefix), m_ID(id), m_Type(type) {}

    bool operator==(const NetworkViewID& other) const
    {
        return levelPrefix == other.levelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }
    bool IsUnassigned() const { return *this == NetworkViewID(); }
    bool IsSceneID() const { return m_Type != kAllocatedViewID; }

    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToString() const;

    // Whether the wire can carry the ID: a scene number below 16384 under a prefix below 32768, an
    // allocated number below 2^29.
    bool IsEncodable() const;
    // The shortest of the four wire forms (16 or 32 bits). An ID the wire cannot carry writes
    // nothing and answers false, so the caller can refuse the message rather than send it torn.
    bool Write(netkit::BitStream& stream) const;
    // False, with nothing read and the ID unchanged, when the stream holds too few bits for the
    // form its first bits announce.
    bool Read(netkit::BitStream& stream);

    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};

// What a network view's load does to its ID: after a load from disk (bit 0 of the awake mode) a
// scene ID takes the level prefix in force, so one scene loaded under two prefixes gives two sets
// of IDs.
void StampLoadedSceneViewID(NetworkViewID& id, int awakeMode, uint32_t levelPrefix);
