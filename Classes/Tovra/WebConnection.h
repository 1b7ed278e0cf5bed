#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Runtime/WebRequest/RequestHead.h"

class DownloadHandler;
class HeaderMap;
class StatusHelper;
class TovraWWWConnectionDelegate;
class UploadHandler;
struct WWWTransferCallbacks;

// Where a connection writes what the response says: the request's status holder and its response
// headers.
struct WebResponseTarget
{
    StatusHelper* status = nullptr;
    HeaderMap* headers = nullptr;
};

// The engine's record of one shell connection (WWWConnection.h): it starts the transfer and takes
// the connection thread's callbacks into the request's handlers and response target.
//
// The delegate knows the record only by a ticket, never by its address: Detach withdraws the
// ticket and returns once no callback runs for it, so a record may be destroyed while its
// connection thread is still winding down.
class WebConnection
{
public:
    static constexpr int kStartRefused = 17;

    WebConnection();
    ~WebConnection();
    WebConnection(const WebConnection&) = delete;
    WebConnection& operator=(const WebConnection&) = delete;

    // 0 once the request went to the shell, kStartRefused when nothing was sent. A refusal after
    // the delegate exists ends the record: its error says why and the download is complete.
    // lengthMarker -1 asks for the download handler's completion at the end.
    int Start(const char* url, int lengthMarker, int methodCode, const std::string& customMethod,
              const WWWHeaders& headers, UploadHandler* upload, DownloadHandler* download, WebResponseTarget* target,
              bool manualRedirects);
    // True when a delegate existed.
    bool Cancel();
    // After it returns no callback reaches this record; the transfer is cancelled first.
    void Detach();
    // Blocks until the connection ended or was cancelled; at once when it already has.
    void Wait();

    bool IsAborted() const;
    bool IsFinished() const;
    // Empty without an error.
    std::string GetErrorText() const;
    // The response headers' text, read under the lock the connection thread writes them under.
    std::string FormatResponseHeaders() const;

    // The connection thread's calls.
    void OnResponse(int status, uint32_t expectedLength, const char* headerText);
    void OnError(int code, const char* text);
    void OnData(const uint8_t* bytes, uint32_t length, uint32_t expectedLength);
    void OnComplete();
    void OnBodySent(int64_t total);

private:
    // Ends a record refused after its delegate was made.
    void Refuse(const char* reason);

    UploadHandler* m_Upload = nullptr;
    DownloadHandler* m_Download = nullptr;
    WebResponseTarget* m_Target = nullptr;
    std::string m_ErrorText;
    TovraWWWConnectionDelegate* m_Delegate = nullptr;
    std::atomic<bool> m_Aborted{false};
    bool m_ReportCompletion = false;
    uint64_t m_Ticket = 0;
    // Guards the error text and the response headers, which the main thread reads while the
    // connection thread writes them.
    mutable std::mutex m_TextLock;
};

// The shell transport's callbacks into records (the WWWTransferCallbacks slot's filler).
const WWWTransferCallbacks& GetWebConnectionCallbacks();
