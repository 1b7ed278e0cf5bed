#pragma once
// A transport the test scripts: its connection thread takes steps (a block of bytes, a response,
// an error, the end of the transfer) from a queue and reports them as the shell's transport does:
// each block goes to the download buffer and then to FeedArchiveStream, the end feeds the last
// bytes and then marks the buffer done. ScriptedTransport installs it as the transport factory.
// Header-only, so the scripting bridge's tests use the same transport.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/HeaderMap.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WWWArchiveStream.h"

namespace webrequest_tests
{
inline std::atomic<int>& LiveScriptedRequests()
{
    static std::atomic<int> count{0};
    return count;
}

class ScriptedWWW : public WWW
{
public:
    struct Step
    {
        enum Kind
        {
            kBlock,
            kResponse,
            kError,
            kComplete,
        };
        Kind kind;
        std::vector<uint8_t> bytes;
        int code = 0;
        std::string text;
    };

    ScriptedWWW(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers, uint32_t crc)
        : WWW(crc), m_Url(url), m_Headers(headers)
    {
        if (body != nullptr && bodyLength > 0) m_Body.assign(body, body + bodyLength);
        m_Download = NewObjectWithLabel<DownloadHandlerBuffer>(kMemWebRequest);
        ++LiveScriptedRequests();
        m_Thread = std::thread([this] { Run(); });
    }
    ~ScriptedWWW() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Stop = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
        m_Download->Release();
        --LiveScriptedRequests();
    }

    void Push(Step step)
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Steps.push_back(std::move(step));
        }
        m_Wake.notify_all();
    }
    void Block(std::vector<uint8_t> bytes) { Push({Step::kBlock, std::move(bytes), 0, {}}); }
    void Respond(int status, std::string headerText) { Push({Step::kResponse, {}, status, std::move(headerText)}); }
    void Fail(int code, std::string text) { Push({Step::kError, {}, code, std::move(text)}); }
    void Complete() { Push({Step::kComplete, {}, 0, {}}); }
    // Until the connection thread has taken and finished every pushed step.
    void WaitIdle()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Idle.wait(lock, [this] { return m_Steps.empty() && !m_Busy; });
    }

    const std::string& GetSentUrl() const { return m_Url; }
    const WWWHeaders& GetSentHeaders() const { return m_Headers; }
    const std::vector<uint8_t>& GetSentBody() const { return m_Body; }

    const uint8_t* GetData() override { return m_Download->GetData(); }
    const uint8_t* GetPartialData() override { return m_Download->GetData(); }
    size_t GetSize() override { return m_Download->GetReceivedSize(); }
    size_t GetPartialSize() override { return m_Download->GetReceivedSize(); }
    double GetEstimatedTimeLeft() override { return 0.0; }
    void BeginPartialDataAccess() override {}
    void EndPartialDataAccess() override {}
    bool Cancel() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (m_Finished || m_Aborted) return false;
            m_Aborted = true;
        }
        m_Ended.notify_all();
        return true;
    }
    float GetProgress() override { return m_Download->GetProgress(); }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (!m_Error.empty()) return m_Error.c_str();
        }
        return GetArchiveStreamError();
    }
    const char* GetUrl() override { return m_Url.c_str(); }
    std::string GetResponseHeaders() override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return FormatHeaderText(m_ResponseHeaders);
    }
    bool IsDownloadFinished() override { return m_Download->IsDone(); }
    void WaitForCompletion() override
    {
        bool finished;
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            m_Ended.wait(lock, [this] { return m_Finished || m_Aborted; });
            finished = m_Finished;
        }
        // A cancelled transfer never feeds its last bytes.
        WWWArchiveStream* stream = GetArchiveStream();
        if (finished && stream != nullptr) stream->WaitUntilFed();
    }
    int GetRequestKind() override { return m_RequestKind.load(); }
    bool HasCrossDomainPermission() override { return m_CrossDomainPermission.load(); }
    // A cached request (kind 2), or a request without a cross-domain policy, as the test says.
    void SetRequestKind(int kind) { m_RequestKind.store(kind); }
    void SetCrossDomainPermission(bool allowed) { m_CrossDomainPermission.store(allowed); }
    bool IsTransferDone() override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Aborted || (m_Finished && m_Download->IsDone());
    }

private:
    void Run()
    {
        for (;;)
        {
            Step step;
            {
                std::unique_lock<std::mutex> lock(m_Lock);
                m_Busy = false;
                if (m_Steps.empty()) m_Idle.notify_all();
                m_Wake.wait(lock, [this] { return m_Stop || !m_Steps.empty(); });
                if (m_Stop || m_Steps.empty()) return;
                step = std::move(m_Steps.front());
                m_Steps.pop_front();
                m_Busy = true;
                if (m_Aborted) continue;
            }
            Perform(step);
        }
    }
    void Perform(const Step& step)
    {
        switch (step.kind)
        {
        case Step::kBlock:
            if (StatusHelper::IsRedirectStatus(m_Status.GetStatusCode())) return;
            m_Download->ReceiveData(step.bytes.data(), uint32_t(step.bytes.size()));
            FeedArchiveStream(false);
            return;
        case Step::kResponse:
        {
            m_Status.SetStatusCode(step.code);
            std::lock_guard<std::mutex> lock(m_Lock);
            ParseHeaderText(m_ResponseHeaders, step.text.c_str());
            return;
        }
        case Step::kError:
        {
            m_Status.SetStatusCode(step.code);
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Error = step.text;
            return;
        }
        case Step::kComplete:
            FeedArchiveStream(true);
            m_Download->OnComplete();
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Finished = true;
            }
            m_Ended.notify_all();
            return;
        }
    }

    const std::string m_Url;
    const WWWHeaders m_Headers;
    std::vector<uint8_t> m_Body;
    DownloadHandlerBuffer* m_Download = nullptr;
    StatusHelper m_Status;

    std::mutex m_Lock;
    std::condition_variable m_Wake, m_Idle, m_Ended;
    std::deque<Step> m_Steps;
    HeaderMap m_ResponseHeaders;
    std::string m_Error;
    bool m_Busy = true;
    bool m_Stop = false;
    bool m_Finished = false;
    bool m_Aborted = false;
    std::atomic<int> m_RequestKind{1};
    std::atomic<bool> m_CrossDomainPermission{true};
    std::thread m_Thread;
};

// Installs the scripted transport as the factory for its lifetime; Last() is the newest request.
class ScriptedTransport
{
public:
    ScriptedTransport() : m_Previous(GetWWWTransportFactory())
    {
        Last() = nullptr;
        SetWWWTransportFactory(&Make);
    }
    ~ScriptedTransport()
    {
        SetWWWTransportFactory(m_Previous);
        Last() = nullptr;
    }
    ScriptedTransport(const ScriptedTransport&) = delete;
    ScriptedTransport& operator=(const ScriptedTransport&) = delete;

    static ScriptedWWW*& Last()
    {
        static ScriptedWWW* last = nullptr;
        return last;
    }

private:
    static WWW* Make(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers, uint32_t crc)
    {
        return Last() = new ScriptedWWW(url, body, bodyLength, headers, crc);
    }

    WWWTransportFactory m_Previous;
};
} // namespace webrequest_tests
