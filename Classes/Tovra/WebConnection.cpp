#include "Classes/Tovra/WebConnection.h"

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "Classes/Tovra/WWWConnection.h"
#include "Classes/Tovra/WWWTransferCallbacks.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/HeaderMap.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"

namespace
{
// A ticket's entry: its lock is held while a callback runs, so withdrawing waits for that one.
struct TicketEntry
{
    std::mutex lock;
    WebConnection* record = nullptr;
};

// Tickets are never reused: a late callback of a cancelled connection cannot reach a newer record
// that happens to live at the same address. Every data block of every running transfer looks its
// ticket up, so lookups share the lock.
struct TicketBook
{
    std::shared_mutex lock;
    uint64_t next = 1;
    std::map<uint64_t, std::shared_ptr<TicketEntry>> entries;
};

TicketBook& Tickets()
{
    static TicketBook book;
    return book;
}

uint64_t IssueTicket(WebConnection* record)
{
    auto entry = std::make_shared<TicketEntry>();
    entry->record = record;
    TicketBook& book = Tickets();
    std::lock_guard<std::shared_mutex> lock(book.lock);
    const uint64_t ticket = book.next++;
    book.entries.emplace(ticket, std::move(entry));
    return ticket;
}

void WithdrawTicket(uint64_t ticket)
{
    std::shared_ptr<TicketEntry> entry;
    {
        TicketBook& book = Tickets();
        std::lock_guard<std::shared_mutex> lock(book.lock);
        auto found = book.entries.find(ticket);
        if (found == book.entries.end()) return;
        entry = std::move(found->second);
        book.entries.erase(found);
    }
    std::lock_guard<std::mutex> lock(entry->lock);
    entry->record = nullptr;
}

template <class F> void WithRecord(void* udata, F&& call)
{
    std::shared_ptr<TicketEntry> entry;
    {
        TicketBook& book = Tickets();
        std::shared_lock<std::shared_mutex> lock(book.lock);
        auto found = book.entries.find(uint64_t(reinterpret_cast<uintptr_t>(udata)));
        if (found == book.entries.end()) return;
        entry = found->second;
    }
    std::lock_guard<std::mutex> lock(entry->lock);
    if (entry->record != nullptr) call(*entry->record);
}

void* TicketData(uint64_t ticket)
{
    return reinterpret_cast<void*>(uintptr_t(ticket));
}
} // namespace

WebConnection::WebConnection() : m_Ticket(IssueTicket(this)) {}

WebConnection::~WebConnection()
{
    Detach();
    WWWConnectionDestroy(m_Delegate);
}

int WebConnection::Start(const char* url, int lengthMarker, int methodCode, const std::string& customMethod,
                         const WWWHeaders& headers, UploadHandler* upload, DownloadHandler* download,
                         WebResponseTarget* target, bool manualRedirects)
{
    if (m_Aborted) return kStartRefused;
    const std::string method = GetRequestMethodText(methodCode, customMethod);
    // CreateWWW checks what it sends; a caller's own method text is checked here.
    if (methodCode == kRequestMethodCustom && CheckRequestHead(url, method, headers) != nullptr) return kStartRefused;

    uikit::NSDictionary::Entries entries;
    for (const auto& [name, value] : headers)
        entries.emplace(name, std::make_shared<uikit::NSString>(value));
    const uikit::NSDictionary dictionary(std::move(entries));

    m_Upload = upload;
    m_Download = download;
    m_Target = target;
    m_ReportCompletion = lengthMarker == -1 && download != nullptr;
    m_Delegate = WWWConnectionCreate(TicketData(m_Ticket), method.c_str(), headers.empty() ? nullptr : &dictionary,
                                     url);
    if (m_Delegate == nullptr)
    {
        Refuse("The web connection could not be created");
        return kStartRefused;
    }

    dynamic_array<uint8_t> body(kMemTempAlloc);
    if (upload != nullptr)
    {
        const uint32_t wanted = upload->GetRemainingSize();
        body.resize_uninitialized(wanted);
        uint32_t read = 0;
        while (read < wanted)
        {
            const int got = upload->Read(body.data() + read, 1, wanted - read);
            if (got < 0)
            {
                Refuse("The request body could not be read");
                return kStartRefused;
            }
            if (got == 0) break;
            read += uint32_t(got);
        }
        body.resize_uninitialized(read);
    }
    WWWConnectionStart(m_Delegate, body.empty() ? nullptr : body.data(), int32_t(body.size()), manualRedirects ? 1 : 0);
    return 0;
}

void WebConnection::Refuse(const char* reason)
{
    {
        std::lock_guard<std::mutex> lock(m_TextLock);
        m_ErrorText = reason;
    }
    // Without this the request would never count as done.
    m_Aborted = true;
    WWWConnectionAbort(m_Delegate);
    OnComplete();
}

bool WebConnection::Cancel()
{
    if (m_Delegate == nullptr) return false;
    WWWConnectionAbort(m_Delegate);
    m_Aborted = true;
    return true;
}

void WebConnection::Detach()
{
    if (m_Ticket == 0) return;
    WWWConnectionAbort(m_Delegate);
    WithdrawTicket(m_Ticket);
    m_Ticket = 0;
}

void WebConnection::Wait()
{
    WWWConnectionWait(m_Delegate);
}

bool WebConnection::IsAborted() const
{
    return m_Aborted;
}

bool WebConnection::IsFinished() const
{
    return m_Delegate == nullptr || WWWConnectionIsDone(m_Delegate) != 0;
}

std::string WebConnection::GetErrorText() const
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_ErrorText;
}

std::string WebConnection::FormatResponseHeaders() const
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_Target != nullptr && m_Target->headers != nullptr ? FormatHeaderText(*m_Target->headers) : std::string();
}

void WebConnection::OnResponse(int status, uint32_t expectedLength, const char* headerText)
{
    if (m_Target != nullptr && m_Target->status != nullptr) m_Target->status->SetStatusCode(status);
    if (headerText != nullptr && m_Target != nullptr && m_Target->headers != nullptr)
    {
        std::lock_guard<std::mutex> lock(m_TextLock);
        ParseHeaderText(*m_Target->headers, headerText);
    }
    if (expectedLength != 0 && m_Download != nullptr) m_Download->OnContentLength(expectedLength);
}

void WebConnection::OnError(int code, const char* text)
{
    if (m_Target != nullptr && m_Target->status != nullptr) m_Target->status->SetStatusCode(code);
    if (text == nullptr) return;
    std::lock_guard<std::mutex> lock(m_TextLock);
    m_ErrorText = text;
}

void WebConnection::OnData(const uint8_t* bytes, uint32_t length, uint32_t expectedLength)
{
    if (m_Aborted) return;
    const int32_t status = m_Target != nullptr && m_Target->status != nullptr ? m_Target->status->GetStatusCode() : -1;
    // The platform follows the redirect; this body is not the resource's.
    if (StatusHelper::IsRedirectStatus(status)) return;
    if (m_Download == nullptr) return;
    m_Download->OnContentLength(expectedLength);
    if (m_Download->ReceiveData(bytes, length) == length) return;
    // The body cannot be held whole: the transfer stops and ends as the platform's failure for a
    // resource past the largest size, never as a success with a shortened body.
    OnError(int(network::NSURLErrorDataLengthExceedsMaximum), "resource exceeds maximum size");
    WWWConnectionAbort(m_Delegate);
    OnComplete();
}

void WebConnection::OnComplete()
{
    if (m_ReportCompletion)
    {
        m_ReportCompletion = false;
        m_Download->OnComplete();
    }
    m_Download = nullptr;
}

void WebConnection::OnBodySent(int64_t total)
{
    if (m_Upload != nullptr) m_Upload->OnBytesSent(total);
}

namespace
{
const WWWTransferCallbacks kWebConnectionCallbacks = {
    [](void* udata, int status, uint32_t expected, const char* text) {
        WithRecord(udata, [&](WebConnection& c) { c.OnResponse(status, expected, text); });
    },
    [](void* udata, const uint8_t* bytes, uint32_t length, uint32_t expected) {
        WithRecord(udata, [&](WebConnection& c) { c.OnData(bytes, length, expected); });
    },
    [](void* udata, int64_t total, int64_t) { WithRecord(udata, [&](WebConnection& c) { c.OnBodySent(total); }); },
    [](void* udata, int code, const char* text) {
        WithRecord(udata, [&](WebConnection& c) { c.OnError(code, text); });
    },
    [](void* udata) { WithRecord(udata, [](WebConnection& c) { c.OnComplete(); }); },
};
} // namespace

const WWWTransferCallbacks& GetWebConnectionCallbacks()
{
    return kWebConnectionCallbacks;
}
