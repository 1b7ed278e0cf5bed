#pragma once
// The operating system's socket calls that the local-network utilities make, as one table, so
// tests can stand a silent network or a failing system in for the real one.
#include <ifaddrs.h>
#include <sys/socket.h>
#include <sys/types.h>

struct SocketCalls
{
    int (*openSocket)(int domain, int type, int protocol);
    int (*setOption)(int fd, int level, int name, const void* value, socklen_t length);
    int (*connectTo)(int fd, const sockaddr* address, socklen_t length);
    int (*localName)(int fd, sockaddr* address, socklen_t* length);
    ssize_t (*sendBytes)(int fd, const void* data, size_t length, int flags);
    ssize_t (*receiveBytes)(int fd, void* data, size_t length, int flags);
    int (*closeSocket)(int fd);
    int (*interfaceAddresses)(ifaddrs** list);
    void (*freeInterfaceAddresses)(ifaddrs* list);
};

// The system's calls unless a test replaced them.
const SocketCalls& GetSocketCalls();
const SocketCalls& GetSystemSocketCalls();
// Null restores the system's. Answers the table set before (null: the system's).
const SocketCalls* SetSocketCalls(const SocketCalls* calls);

// The system's error report: the text and the description of the last system error, on the
// standard error stream.
void ReportSocketError(const char* text);
