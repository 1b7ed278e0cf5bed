#include "Runtime/Networking/PingTime.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/time.h>

#include "Kits/NetKit/Clock.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/SocketCalls.h"

PingTime::PingTime(const std::string& ipText) : m_IP(ipText) {}

void PingTime::Retain()
{
    m_References.fetch_add(1, std::memory_order_relaxed);
}

void PingTime::Release()
{
    // The decrement orders every earlier write of the releasing thread before the destruction.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int PingTime::GetTime() const
{
    RecursiveMutexGuard guard(m_Lock);
    return m_Time;
}

void PingTime::SetTime(int milliseconds)
{
    RecursiveMutexGuard guard(m_Lock);
    m_Time = milliseconds;
}

bool PingTime::GetIsDone() const
{
    RecursiveMutexGuard guard(m_Lock);
    return m_Done;
}

void PingTime::SetIsDone(bool done)
{
    RecursiveMutexGuard guard(m_Lock);
    m_Done = done;
}

std::string PingTime::GetIP() const
{
    RecursiveMutexGuard guard(m_Lock);
    return m_IP;
}

uint16_t InternetChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
    {
        uint16_t word;
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    if (length % 2 != 0) sum += data[length - 1];
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(~sum);
}

void BuildEchoRequest(uint8_t (&request)[kEchoRequestSize])
{
    std::memset(request, 0, sizeof(request));
    request[0] = 8;
    std::memset(request + 8, 'X', 55);
    const uint16_t checksum = InternetChecksum(request, sizeof(request));
    std::memcpy(request + 2, &checksum, 2);
}

namespace
{
// Raw ICMP sockets need a privilege; the ICMP datagram socket is open to users the system lets
// ping.
int OpenEchoSocket(const SocketCalls& calls)
{
    const int fd = calls.openSocket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    return fd >= 0 ? fd : calls.openSocket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
}

void Finish(PingTime* ping, int time)
{
    ping->SetTime(time);
    ping->SetIsDone(true);
    ping->Release();
}

void FailAfterReport(PingTime* ping, const char* report, int fd)
{
    ReportSocketError(report);
    if (fd >= 0) GetSocketCalls().closeSocket(fd);
    Finish(ping, -1);
}
} // namespace

void* PingThreadRoutine(void* argument)
{
    PingTime* ping = static_cast<PingTime*>(argument);
    ping->SetTime(-1);
    ping->SetIsDone(false);

    const std::string ip = ping->GetIP();
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        Finish(ping, -1);
        return nullptr;
    }

    const SocketCalls& calls = GetSocketCalls();
    const int fd = OpenEchoSocket(calls);
    if (fd < 0)
    {
        FailAfterReport(ping, "Ping: Error creating socket", -1);
        return nullptr;
    }
    timeval timeout{};
    timeout.tv_sec = 1;
    if (calls.setOption(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        FailAfterReport(ping, "Ping: Error setting socket options", fd);
        return nullptr;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    const bool parsed = inet_pton(AF_INET, ip.c_str(), &address.sin_addr) == 1;
    if (!parsed) errno = EINVAL;
    if (!parsed || calls.connectTo(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        FailAfterReport(ping, "Ping: Error during connect", fd);
        return nullptr;
    }

    uint8_t request[kEchoRequestSize];
    BuildEchoRequest(request);
    const uint64_t start = netkit::GetTimeMS();
    if (calls.sendBytes(fd, request, sizeof(request), 0) != ssize_t(sizeof(request)))
    {
        FailAfterReport(ping, "Ping: Error sending ICMP packet", fd);
        return nullptr;
    }
    // The reply's content is not checked: any answer within the time-out counts.
    uint8_t reply[kEchoRequestSize];
    const ssize_t received = calls.receiveBytes(fd, reply, sizeof(reply), 0);
    int time = -1;
    if (received < 0)
        ReportSocketError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
        ConsolePrintf("Ping: Nothing to receive\n");
    else
        time = int(netkit::GetTimeMS() - start);
    if (calls.closeSocket(fd) != 0) ReportSocketError("Ping: Error closing socket");
    Finish(ping, time);
    return nullptr;
}
