#pragma once
#include <string>

#include "Runtime/WebRequest/WWW.h"

// A request refused before anything was sent: done at once, no bytes, the reason as its error.
class RefusedWWW : public WWW
{
public:
    RefusedWWW(const char* url, const char* reason) : WWW(0), m_Url(url != nullptr ? url : ""), m_Reason(reason) {}

    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return 0; }
    size_t GetPartialSize() override { return 0; }
    double GetEstimatedTimeLeft() override { return 0.0; }
    void BeginPartialDataAccess() override {}
    void EndPartialDataAccess() override {}
    bool Cancel() override { return false; }
    float GetProgress() override { return 1.0f; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override { return m_Reason.c_str(); }
    const char* GetUrl() override { return m_Url.c_str(); }
    std::string GetResponseHeaders() override { return std::string(); }
    bool IsDownloadFinished() override { return true; }
    void WaitForCompletion() override {}
    int GetRequestKind() override { return 1; }
    bool IsTransferDone() override { return true; }

private:
    std::string m_Url;
    std::string m_Reason;
};
