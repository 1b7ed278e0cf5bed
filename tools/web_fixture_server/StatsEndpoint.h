#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/Tovra/Tests/WWWLoopbackServer.h"

// The statistics service's two paths, "/HWStats.cgi" and "/HWStatsUpdate.cgi", checking every
// report it receives against the form the player must send: the fields in order, the values the
// bundle and the engine fix, the capability bits that are always set or clear, and the hash
// recomputed from the decoded fields with the shared text. It answers every report with 200.
struct StatsExpectation
{
    std::string sharedText;
    std::string appId;
    std::string build;
    std::string projectId;
};

class StatsEndpoint
{
public:
    explicit StatsEndpoint(StatsExpectation expected) : m_Expected(std::move(expected)) {}

    std::string Answer(const WWWLoopbackServer::Request& request);

    int HardwareReports() const { return m_HardwareReports.load(); }
    int UpdateReports() const { return m_UpdateReports.load(); }
    // One line per departure from the expected form, naming the field.
    std::vector<std::string> Problems() const;

private:
    void CheckHardwareReport(const WWWLoopbackServer::Request& request);
    void CheckUpdateReport(const WWWLoopbackServer::Request& request);
    void CheckHeaders(const WWWLoopbackServer::Request& request, const char* report);
    void Problem(const std::string& text);

    const StatsExpectation m_Expected;
    std::atomic<int> m_HardwareReports{0};
    std::atomic<int> m_UpdateReports{0};
    mutable std::mutex m_Lock;
    std::vector<std::string> m_Problems;
    std::string m_DeviceIdentifier;
};
