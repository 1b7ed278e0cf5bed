#pragma once
// What the master server sends: the host-list reply (a table of the kit's database) and its own
// messages 200 to 202. Every read is bounded by the packet; bad rows and packets are logged and
// dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/NetKit/SystemAddress.h"
#include "Runtime/Networking/HostData.h"

enum MasterServerMessage : uint8_t
{
    kMasterServerIdentifier = 200,
    kMasterServerRedirect = 201,
    kMasterServerMessage = 202,
};

// Column positions of a host-list row; 0 to 3 are the master server's own.
enum HostListColumn
{
    kHostColumnNAT = 4,
    kHostColumnGameName,
    kHostColumnConnectedPlayers,
    kHostColumnPlayerLimit,
    kHostColumnPasswordProtected,
    kHostColumnIPAddress,
    kHostColumnPort,
    kHostColumnComment,
    kHostColumnHostLabel,
    kHostColumnCount,
};

// Bytes of one address slot of the IP block: dotted text, NUL-terminated, zero-filled.
enum
{
    kIPAddressSlotSize = 16,
    kMaxIPAddressSlots = 10,
};

// The reply packet's table (after byte 0) into hosts of `gameType`. False when the table cannot be
// read; `hosts` is emptied first either way and holds the rows that were whole.
bool ParseHostList(const uint8_t* data, uint32_t length, const std::string& gameType, std::vector<HostData>& hosts);
// The dotted addresses of an IP block; false, logged, when its size is not a whole number of slots.
bool ParseIPAddressBlock(const uint8_t* block, size_t size, std::vector<std::string>& addresses);
// This machine's addresses as an IP block.
std::vector<uint8_t> BuildIPAddressBlock(const std::vector<std::string>& addresses);

// Messages 200 to 202 (the whole packet, byte 0 included); false when cut short or overlong.
bool ReadMasterServerIdentifier(const uint8_t* data, uint32_t length, uint32_t& identifier);
bool ReadMasterServerRedirect(const uint8_t* data, uint32_t length, netkit::SystemAddress& masterServer,
                              netkit::SystemAddress& facilitator);
void WriteMasterServerRedirect(std::vector<uint8_t>& data, const netkit::SystemAddress& masterServer,
                               const netkit::SystemAddress& facilitator);
bool ReadMasterServerMessage(const uint8_t* data, uint32_t length, std::string& text);
