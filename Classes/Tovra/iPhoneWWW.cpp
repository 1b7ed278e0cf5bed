#include "Classes/Tovra/iPhoneWWW.h"

#include <algorithm>
#include <cstdint>

#include "Classes/Tovra/WWWConnection.h"
#include "Classes/Tovra/WWWTransferCallbacks.h"
#include "Kits/UIKit/NSBundle.h"
#include "Platform/iOS/PlatformTime.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Support/DownloadTimeEstimate.h"
#include "Runtime/WebRequest/WWWArchiveStream.h"

void iPhoneWWWUploadHandler::OnBytesSent(int64_t total)
{
    if (m_Length == 0) return;
    m_Owner.m_UploadProgress.store(double(float(total) / float(m_Length)), std::memory_order_relaxed);
}

uint32_t iPhoneWWWDownloadBuffer::ReceiveData(const void* bytes, uint32_t length)
{
    m_Owner.m_ResponseDataSeen.store(true, std::memory_order_relaxed);
    const uint32_t taken = DownloadHandlerBuffer::ReceiveData(bytes, length);
    m_Owner.m_EstimatedTimeLeft.store(
        EstimateRemainingDownloadTime(int32_t(GetReceivedSize()), int32_t(GetExpectedLength()), m_Owner.m_StartTime),
        std::memory_order_relaxed);
    m_Owner.NotifyDataReceived(false);
    return taken;
}

void iPhoneWWWDownloadBuffer::OnContentLength(uint32_t length)
{
    if (length == 0)
    {
        const WWWArchiveStream* stream = m_Owner.GetArchiveStream();
        length = stream != nullptr ? stream->GetSizeHint() : 0;
    }
    m_AnnouncedLength.store(length, std::memory_order_relaxed);
    DownloadHandlerBuffer::OnContentLength(length);
}

void iPhoneWWWDownloadBuffer::OnComplete()
{
    m_Owner.NotifyDataReceived(true);
    SetDone();
}

iPhoneWWW::iPhoneWWW(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers,
                     uint32_t archiveCrc)
    : WWW(archiveCrc), m_Url(url != nullptr ? url : ""), m_StartTime(GetTimeSinceStartup())
{
    m_Target.status = &m_Status;
    m_Target.headers = &m_ResponseHeaders;
    // An empty body goes as a GET.
    int method = kRequestMethodGet;
    if (body != nullptr && bodyLength > 0)
    {
        m_Upload = NewObjectWithLabel<iPhoneWWWUploadHandler>(kMemWebRequest, *this, body, uint32_t(bodyLength));
        method = kRequestMethodPost;
    }
    // Names differing only in case go out once: the first in byte-wise order, with its value.
    WWWHeaders collapsed;
    HeaderMap seen;
    for (const auto& [name, value] : headers)
    {
        if (seen.Find(name) != nullptr) continue;
        seen.Set(name, value);
        collapsed.emplace(name, value);
    }
    m_Download = NewObjectWithLabel<iPhoneWWWDownloadBuffer>(kMemWebRequest, *this);
    m_Connection.Start(m_Url.c_str(), -1, method, std::string(), collapsed, m_Upload, m_Download, &m_Target, false);
}

iPhoneWWW::~iPhoneWWW()
{
    // No callback may reach the handlers once they are released.
    m_Connection.Detach();
    if (m_Upload != nullptr) m_Upload->Release();
    m_Download->Release();
}

WWW* iPhoneWWW::Create(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers,
                       uint32_t archiveCrc)
{
    return new iPhoneWWW(url, body, bodyLength, headers, archiveCrc);
}

double iPhoneWWW::GetEstimatedTimeLeft()
{
    return m_Download->IsDone() ? 0.0 : m_EstimatedTimeLeft.load(std::memory_order_relaxed);
}

float iPhoneWWW::GetUploadProgress()
{
    return m_ResponseDataSeen.load(std::memory_order_relaxed)
               ? 1.0f
               : float(m_UploadProgress.load(std::memory_order_relaxed));
}

const char* iPhoneWWW::GetError()
{
    m_ReportedError = m_Connection.GetErrorText();
    if (!m_ReportedError.empty()) return m_ReportedError.c_str();
    return GetArchiveStreamError();
}

void iPhoneWWW::WaitForCompletion()
{
    m_Connection.Wait();
    // A cancelled transfer never feeds its last bytes: waiting for them would never end.
    if (m_Connection.IsAborted()) return;
    if (WWWArchiveStream* stream = GetArchiveStream()) stream->WaitUntilFed();
}

bool iPhoneWWW::IsTransferDone()
{
    return m_Connection.IsAborted() || (m_Connection.IsFinished() && m_Download->IsDone());
}

namespace
{
// The largest response body a request holds, in bytes, from the application's Info.plist
// ("TovraDownloadBodyLimit"); absent or not above 0, the default.
void ApplyDownloadBodyLimit()
{
    const auto* limit = uikit::As<uikit::NSNumber>(
        uikit::NSBundle::mainBundle().objectForInfoDictionaryKey("TovraDownloadBodyLimit"));
    const int64_t bytes = limit != nullptr ? limit->longLongValue() : 0;
    SetDownloadBodyLimit(bytes > 0 ? uint32_t(std::min<int64_t>(bytes, UINT32_MAX)) : 0);
}

void InstallWebTransport(void*)
{
    ApplyDownloadBodyLimit();
    SetWWWTransferCallbacks(&GetWebConnectionCallbacks());
    SetWWWTransportFactory(&iPhoneWWW::Create);
}

void UninstallWebTransport(void*)
{
    if (GetWWWTransportFactory() == &iPhoneWWW::Create) SetWWWTransportFactory(nullptr);
    // Requests still alive (a script's, never disposed) keep their transfers: those end here.
    WWWConnectionShutdown();
    SetWWWTransferCallbacks(nullptr);
    SetDownloadBodyLimit(0);
}

InitCleanupRegistrar gWebTransportRegistrar(&InstallWebTransport, &UninstallWebTransport);
} // namespace
