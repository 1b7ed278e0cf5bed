#pragma once
// A download frozen at a chosen point: its bytes so far and its progress, with its partial-data
// lock counted so a reader that forgets to unlock shows. Readers of requests (the web sound
// stream, clips made from requests) take it where a transfer would be.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/WebRequest/WWW.h"

namespace webrequest_tests
{
class FrozenDownload : public WWW
{
public:
    FrozenDownload(std::string url, std::vector<uint8_t> bytes, float progress)
        : WWW(0), m_Url(std::move(url)), m_Bytes(std::move(bytes)), m_Progress(progress)
    {
    }
    const uint8_t* GetData() override { return m_Bytes.data(); }
    const uint8_t* GetPartialData() override { return m_Bytes.data(); }
    size_t GetSize() override { return m_Bytes.size(); }
    size_t GetPartialSize() override { return m_Bytes.size(); }
    double GetEstimatedTimeLeft() override { return 0.0; }
    void BeginPartialDataAccess() override { ++m_Locks; }
    void EndPartialDataAccess() override { --m_Locks; }
    bool Cancel() override { return false; }
    float GetProgress() override { return m_Progress; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return m_Url.c_str(); }
    std::string GetResponseHeaders() override { return std::string(); }
    bool IsDownloadFinished() override { return m_Progress >= 1.0f; }
    void WaitForCompletion() override {}
    int GetRequestKind() override { return 1; }
    bool IsTransferDone() override { return m_Progress >= 1.0f; }

    std::string m_Url;
    std::vector<uint8_t> m_Bytes;
    float m_Progress;
    int m_Locks = 0;
};
} // namespace webrequest_tests
