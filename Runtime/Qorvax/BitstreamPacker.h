#pragma once
// Moves values between the engine and a network bit stream in one direction. With a previous
// state record the values are delta-encoded: an unchanged value costs one bit. Every value is also
// appended, in its in-memory form, to the new state record that the next send compares against.
#include <cstdint>
#include <string>

#include "Kits/NetKit/BitStream.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/NetworkViewID.h"

class BitstreamPacker
{
public:
    // Without delta state.
    BitstreamPacker(netkit::BitStream& stream, bool reading);
    // Without a new state record the packer works without delta, even when a previous one is given.
    BitstreamPacker(netkit::BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previousState,
                    int previousSize, bool reading);

    // Booleans cost one bit always; any non-zero byte is true.
    void SerializeBool(uint8_t& value);
    void SerializeBool(bool& value);
    void SerializeChar(uint8_t& value);
    void SerializeShort(int16_t& value);
    void SerializeInt(int32_t& value);
    // A value within maxDelta of the previous one is not sent; the previous one stays in the
    // state, so small drifts add up until they exceed maxDelta.
    void SerializeFloat(float& value, float maxDelta);
    void SerializeVector3(Vector3f& value, float maxDelta);
    // x, y, z, w, each as a float.
    void SerializeQuaternion(Quaternionf& value, float maxDelta);
    // In its wire form; recorded as its three words (level prefix, number, type). An ID the wire
    // cannot carry is logged and sent, and recorded, as the unassigned ID, which keeps the stream
    // whole.
    void SerializeViewID(NetworkViewID& value);
    // Through the kit's string compressor (at most 4096 bytes) in every mode. A string that cannot
    // be read becomes empty, or with delta keeps its previous text; either way the success flag
    // stays as it was. With delta the string is recorded in the new state once.
    void SerializeString(std::string& value);
    // `length` bytes as they are (both sides know the length). A short read clears the success
    // flag and leaves the buffer. With delta the bytes travel whole and are recorded too.
    void SerializeBytes(uint8_t* data, int length);

    // Length-prefixed state entries that travel by other means.
    void AppendStateString(const std::string& text);
    void ReadStateString(std::string& text);
    void AppendStateBytes(const uint8_t* data, int length);
    // The bytes inside the previous state (not copied); false when they are not all there.
    bool ReadStateBytes(const uint8_t*& data, int& length);

    // The packer wrote a changed value, or anything at all without delta.
    bool HasChanged() const { return m_Changed != 0; }
    bool IsReading() const { return m_Reading != 0; }
    bool IsWriting() const { return m_Reading == 0; }
    // Cleared by any read that ran out of bits.
    bool GetSuccess() const { return m_Success != 0; }
    bool HasDeltaState() const { return m_NewState != nullptr; }
    netkit::BitStream& GetBitStream() { return m_BitStream; }
    int GetNewStatePosition() const { return static_cast<int>(m_NewStatePosition); }

private:
    template <class T> T ReadPrevious();
    void AppendState(const void* data, size_t size);
    template <class T> void AppendState(const T& value) { AppendState(&value, sizeof(T)); }
    template <class T, class Equal> void SerializeDelta(T& value, Equal equal);
    size_t PreviousRemaining() const;

    netkit::BitStream& m_BitStream;
    uint32_t m_PreviousPosition = 0;
    const uint8_t* m_PreviousState = nullptr;
    uint32_t m_PreviousSize = 0;
    dynamic_array<uint8_t>* m_NewState = nullptr;
    uint32_t m_NewStatePosition = 0;
    uint8_t m_Changed = 0;
    uint8_t m_Reading = 0;
    uint8_t m_Success = 1;
};
