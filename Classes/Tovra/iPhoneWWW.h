#pragma once
#include <atomic>
#include <string>

#include "Classes/Tovra/WebConnection.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/HeaderMap.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WWW.h"

class iPhoneWWW;

// The request's body, reporting how much of it went out.
class iPhoneWWWUploadHandler : public UploadHandlerRaw
{
public:
    iPhoneWWWUploadHandler(iPhoneWWW& owner, const void* body, uint32_t length)
        : UploadHandlerRaw(body, length), m_Owner(owner), m_Length(length)
    {
    }
    void OnBytesSent(int64_t total) override;

private:
    iPhoneWWW& m_Owner;
    uint32_t m_Length;
};

// The response body, keeping the request's time-left estimate and feeding its archive stream.
class iPhoneWWWDownloadBuffer : public DownloadHandlerBuffer
{
public:
    explicit iPhoneWWWDownloadBuffer(iPhoneWWW& owner) : m_Owner(owner) {}

    uint32_t ReceiveData(const void* bytes, uint32_t length) override;
    // 0 means unannounced: the archive stream's size hint stands in.
    void OnContentLength(uint32_t length) override;
    void OnComplete() override;
    uint32_t GetExpectedLength() override { return m_AnnouncedLength.load(std::memory_order_relaxed); }

private:
    iPhoneWWW& m_Owner;
    std::atomic<uint32_t> m_AnnouncedLength{0};
};

// The player's web request: the shell's connection (WWWConnection.h) carries the transfer on its
// own thread from construction on.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers, uint32_t archiveCrc);
    ~iPhoneWWW() override;

    // The transport factory CreateWWW calls.
    static WWW* Create(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers,
                       uint32_t archiveCrc);

    const uint8_t* GetData() override { return m_Download->GetData(); }
    const uint8_t* GetPartialData() override { return m_Download->GetData(); }
    size_t GetSize() override { return m_Download->GetReceivedSize(); }
    size_t GetPartialSize() override { return m_Download->GetReceivedSize(); }
    double GetEstimatedTimeLeft() override;
    void BeginPartialDataAccess() override {}
    void EndPartialDataAccess() override {}
    bool Cancel() override { return m_Connection.Cancel(); }
    float GetProgress() override { return m_Download->GetProgress(); }
    float GetUploadProgress() override;
    // The connection's error, else the archive stream's.
    const char* GetError() override;
    const char* GetUrl() override { return m_Url.c_str(); }
    std::string GetResponseHeaders() override { return m_Connection.FormatResponseHeaders(); }
    bool IsDownloadFinished() override { return m_Download->IsDone(); }
    void WaitForCompletion() override;
    int GetRequestKind() override { return 1; }
    bool IsTransferDone() override;

    virtual void NotifyDataReceived(bool isLast) { FeedArchiveStream(isLast); }
    virtual uint32_t GetExpectedLength() { return m_Download->GetExpectedLength(); }

    int GetStatusCode() const { return m_Status.GetStatusCode(); }

private:
    friend class iPhoneWWWUploadHandler;
    friend class iPhoneWWWDownloadBuffer;

    iPhoneWWWUploadHandler* m_Upload = nullptr;
    iPhoneWWWDownloadBuffer* m_Download = nullptr;
    WebResponseTarget m_Target;
    std::string m_Url;
    StatusHelper m_Status;
    HeaderMap m_ResponseHeaders;
    WebConnection m_Connection;
    double m_StartTime = 0.0;
    std::atomic<double> m_EstimatedTimeLeft{0.0};
    std::atomic<double> m_UploadProgress{0.0};
    std::atomic<bool> m_ResponseDataSeen{false};
    // What GetError last answered: the pointer stays valid while the connection thread writes.
    std::string m_ReportedError;
};
