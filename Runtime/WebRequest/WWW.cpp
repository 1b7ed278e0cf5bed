#include "Runtime/WebRequest/WWW.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Archive/ArchiveHeaderReader.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Loading/EngineIdentity.h"
#include "Runtime/Threads/RecursiveMutex.h"
#include "Runtime/WebRequest/RefusedWWW.h"
#include "Runtime/WebRequest/WWWArchiveStream.h"

namespace
{
std::atomic<WWWTransportFactory> s_TransportFactory{nullptr};
} // namespace

static SlotCensus s_WWWTransportFactoryCensus("SetWWWTransportFactory",
                                              [] { return s_TransportFactory.load() != nullptr; });

bool IsArchiveDownloadStart(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size == 0) return false;
    // The longest signature and its NUL: what follows cannot change the answer.
    const size_t probed = std::min<size_t>(size, std::strlen("TovraArchive") + 1);
    FileEntry entry;
    MakeMemoryFileEntry(entry, kMemTempAlloc, kFileReadMode, const_cast<uint8_t*>(bytes), probed, false);
    FileAccessor file;
    return file.Open(entry, kFileReadMode) && IsArchiveStreamSignature(file);
}

WWW::~WWW()
{
    WWWArchiveStream* stream = nullptr;
    {
        // A feed that holds the record releases it after this; a shut-down must not find us.
        RecursiveMutexGuard guard(WWWArchiveStreamRegistry::GetLock());
        stream = m_ArchiveStream.exchange(nullptr, std::memory_order_acq_rel);
        if (stream != nullptr) stream->m_Request = nullptr;
    }
    if (stream != nullptr) WWWArchiveStream::Release(stream);
}

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1) delete this;
}

bool WWW::IsDone()
{
    WWWArchiveStream* stream = GetArchiveStream();
    if (stream == nullptr) return IsTransferDone();
    // A cancelled transfer never feeds its last bytes, so its record would never be done.
    return stream->IsDone() || (!stream->IsFinal() && IsTransferDone());
}

bool WWW::IsFromCache()
{
    WWWArchiveStream* stream = GetArchiveStream();
    return stream != nullptr && stream->IsFromCache();
}

void WWW::SetPriority(int priority)
{
    m_Priority.store(priority, std::memory_order_relaxed);
    if (WWWArchiveStream* stream = GetArchiveStream()) stream->SetPriority(priority);
}

const char* WWW::GetArchiveStreamError()
{
    WWWArchiveStream* stream = GetArchiveStream();
    return stream != nullptr && stream->HasError() ? stream->GetErrorText().c_str() : nullptr;
}

WWWArchiveStream* WWW::AcquireArchiveStream()
{
    RecursiveMutexGuard guard(WWWArchiveStreamRegistry::GetLock());
    WWWArchiveStream* stream = m_ArchiveStream.load(std::memory_order_acquire);
    if (stream != nullptr) WWWArchiveStream::Retain(stream);
    return stream;
}

void WWW::FeedArchiveStream(bool isLast)
{
    if (!m_Probed)
    {
        BeginPartialDataAccess();
        const bool isArchive = IsArchiveDownloadStart(GetPartialData(), GetPartialSize());
        EndPartialDataAccess();
        if (isArchive)
        {
            // Made, given its reference and published in one hold of the lock, so a shut-down
            // sees either no record or one its request owns.
            RecursiveMutexGuard guard(WWWArchiveStreamRegistry::GetLock());
            if (WWWArchiveStream* stream = WWWArchiveStream::Create(GetUrl(), m_ArchiveCrc, this))
            {
                stream->SetPriority(GetPriority());
                WWWArchiveStream::Retain(stream);
                m_ArchiveStream.store(stream, std::memory_order_release);
            }
        }
        m_Probed = true;
    }
    WWWArchiveStream* stream = AcquireArchiveStream();
    if (stream == nullptr) return;
    BeginPartialDataAccess();
    const size_t size = std::min<size_t>(GetPartialSize(), INT32_MAX);
    const size_t fed = size_t(m_FedLength);
    if (size >= fed)
    {
        stream->Feed(GetPartialData() + fed, uint32_t(size - fed), isLast);
        m_FedLength = int32_t(size);
    }
    EndPartialDataAccess();
    WWWArchiveStream::Release(stream);
}

void SetWWWTransportFactory(WWWTransportFactory factory)
{
    s_TransportFactory.store(factory);
}

WWWTransportFactory GetWWWTransportFactory()
{
    return s_TransportFactory.load();
}

WWW* CreateWWW(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers)
{
    WWWHeaders copied = headers;
    if (url != nullptr && std::strlen(url) > 3 && std::strncmp(url, "http", 4) == 0)
        copied["X-Tovra-Version"] = GetEngineVersion();
    const bool hasBody = body != nullptr && bodyLength > 0;
    const char* refusal = CheckRequestHead(url, hasBody ? "POST" : "GET", copied);
    WWWTransportFactory factory = GetWWWTransportFactory();
    if (refusal == nullptr && factory != nullptr) return factory(url, body, bodyLength, copied, 0);
    if (refusal == nullptr) refusal = "This player has no web transport";
    // The URL stays out of the log: it may hold credentials or the very line break refused.
    ErrorString(FormatString("Web request not sent: %s", refusal));
    return new RefusedWWW(url, refusal);
}
