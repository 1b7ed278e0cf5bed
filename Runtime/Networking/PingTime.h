#pragma once
// One ping: the round trip of one ICMP echo to an address, measured on a thread of its own while
// the script side reads the result. Whoever releases the last reference frees the record.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Threads/RecursiveMutex.h"

enum
{
    kEchoRequestSize = 64
};

class PingTime
{
public:
    // One reference, held by the caller; time -1 and not done.
    explicit PingTime(const std::string& ipText);
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    void Retain();
    void Release();
    int GetReferenceCount() const { return m_References.load(); }

    // Milliseconds of the round trip; -1 while unknown or when the ping failed.
    int GetTime() const;
    void SetTime(int milliseconds);
    bool GetIsDone() const;
    void SetIsDone(bool done);
    // A copy taken under the lock.
    std::string GetIP() const;

private:
    ~PingTime() = default;

    mutable RecursiveMutex m_Lock;
    int m_Time = -1;
    bool m_Done = false;
    std::string m_IP;
    std::atomic<int> m_References{1};
};

// Type 8 (echo request), code 0, identifier and sequence 0, then 55 "X" and a zero byte, with the
// Internet checksum in bytes 2 and 3.
void BuildEchoRequest(uint8_t (&request)[kEchoRequestSize]);
// The one's-complement sum of the 16-bit words as they lie in memory, carries folded, complemented.
uint16_t InternetChecksum(const uint8_t* data, size_t length);

// The ping thread's routine (an engine thread entry): takes over one reference to the PingTime it
// is given, sends one echo request with a 1-second receive time-out, and sets the time and done.
// Every outcome ends done; a failed one keeps the time at -1 and reports why.
void* PingThreadRoutine(void* pingTime);
