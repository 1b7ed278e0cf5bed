#include "Runtime/WebRequest/WWWArchiveStream.h"

#include <algorithm>
#include <new>

#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/RecursiveMutex.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
// Constant-initialised: usable from the first static constructor to process exit.
RecursiveMutex s_RegistryLock;
WWWArchiveStreamLink* s_Sentinel = nullptr;

void InitializeRegistry(void*)
{
    WWWArchiveStreamRegistry::Initialize();
}

void ShutdownRegistry(void*)
{
    WWWArchiveStreamRegistry::Shutdown();
}

InitCleanupRegistrar gArchiveStreamRegistrar(&InitializeRegistry, &ShutdownRegistry);
} // namespace

WWWArchiveStream* WWWArchiveStream::Create(const char* url, uint32_t crc, WWW* request)
{
    void* memory = NewWithLabel(sizeof(WWWArchiveStream), kMemFile, 16, __FILE__, __LINE__);
    WWWArchiveStream* stream = new (memory) WWWArchiveStream();
    stream->m_Operation =
        NewObjectWithLabel<AssetBundleLoadFromStreamAsyncOperation>(kAsyncOperationLabel, url != nullptr ? url : "");
    stream->m_Operation->SetExpectedCrc(crc);
    stream->m_Operation->SetThreadedConversion(true);
    stream->m_Request = request;

    RecursiveMutexGuard guard(s_RegistryLock);
    if (s_Sentinel == nullptr)
    {
        stream->~WWWArchiveStream();
        DeleteWithLabel(stream, kMemFile);
        return nullptr;
    }
    WWWArchiveStreamRegistry::Link(*stream);
    return stream;
}

WWWArchiveStream::~WWWArchiveStream()
{
    if (m_Operation != nullptr) m_Operation->Release();
}

void WWWArchiveStream::Retain(WWWArchiveStream* stream)
{
    RecursiveMutexGuard guard(s_RegistryLock);
    ++stream->m_RefCount;
}

void WWWArchiveStream::Release(WWWArchiveStream* stream)
{
    {
        RecursiveMutexGuard guard(s_RegistryLock);
        if (--stream->m_RefCount > 0) return;
        if (stream->IsLinked()) WWWArchiveStreamRegistry::Unlink(*stream);
    }
    stream->~WWWArchiveStream();
    DeleteWithLabel(stream, kMemFile);
}

void WWWArchiveStream::SetError(const std::string& text)
{
    m_ErrorText = text;
    m_Error.store(true, std::memory_order_release);
}

void WWWArchiveStream::Feed(const uint8_t* bytes, uint32_t length, bool isLast)
{
    if (m_Operation == nullptr) return;
    m_FedTotal.fetch_add(int32_t(length), std::memory_order_relaxed);
    // After a refusal later blocks are counted but kept from the operation.
    if (!HasError() && !m_Operation->FeedData(bytes, length)) SetError(m_Operation->GetErrorMessage());
    if (!HasError() && isLast)
    {
        if (m_Operation->FinishData())
            m_FromCache.store(!m_Operation->GetCacheFolderName().empty(), std::memory_order_release);
        else
            SetError(m_Operation->GetErrorMessage());
    }
    if (isLast) m_Final.store(true, std::memory_order_release);
}

void WWWArchiveStream::MarkProcessed()
{
    if (HasError() || m_Operation == nullptr || !IsFinal()) return;
    m_Processed.store(true, std::memory_order_release);
    RecursiveMutexGuard guard(s_RegistryLock);
    if (IsLinked()) WWWArchiveStreamRegistry::Unlink(*this);
}

void WWWArchiveStream::WaitUntilFed()
{
    while (!IsFinal())
        ThreadSleepSeconds(0.001);
    MarkProcessed();
}

void WWWArchiveStream::SetPriority(int priority)
{
    if (m_Operation != nullptr) m_Operation->SetPriority(priority);
}

uint32_t WWWArchiveStream::GetSizeHint() const
{
    if (m_Operation == nullptr) return 0;
    return uint32_t(std::min<uint64_t>(m_Operation->GetTotalSize(), UINT32_MAX));
}

void WWWArchiveStreamRegistry::Initialize()
{
    RecursiveMutexGuard guard(s_RegistryLock);
    if (s_Sentinel == nullptr)
    {
        s_Sentinel = NewObjectWithLabel<WWWArchiveStreamLink>(kMemFile);
        s_Sentinel->previous = s_Sentinel->next = s_Sentinel;
    }
    GetPlayerLoopServices().webRequestRegistryUpdate = &WWWArchiveStreamRegistry::UpdateAll;
}

void WWWArchiveStreamRegistry::UpdateAll()
{
    RecursiveMutexGuard guard(s_RegistryLock);
    if (s_Sentinel == nullptr) return;
    for (WWWArchiveStreamLink* link = s_Sentinel->next; link != s_Sentinel;)
    {
        WWWArchiveStreamLink* next = link->next;
        static_cast<WWWArchiveStream*>(link)->MarkProcessed();
        link = next;
    }
}

void WWWArchiveStreamRegistry::Shutdown()
{
    RecursiveMutexGuard guard(s_RegistryLock);
    if (GetPlayerLoopServices().webRequestRegistryUpdate == &WWWArchiveStreamRegistry::UpdateAll)
        GetPlayerLoopServices().webRequestRegistryUpdate = nullptr;
    if (s_Sentinel == nullptr) return;
    for (WWWArchiveStreamLink* link = s_Sentinel->next; link != s_Sentinel;)
    {
        WWWArchiveStreamLink* next = link->next;
        WWWArchiveStream* stream = static_cast<WWWArchiveStream*>(link);
        // The request forgets the record before its reference goes, so it never reaches it again.
        if (WWW* request = stream->m_Request)
        {
            request->m_ArchiveStream.store(nullptr, std::memory_order_release);
            stream->m_Request = nullptr;
        }
        WWWArchiveStream::Release(stream);
        link = next;
    }
    // Records a feed still holds outlive the list; the feed's release destroys them.
    for (WWWArchiveStreamLink* link = s_Sentinel->next; link != s_Sentinel;)
    {
        WWWArchiveStreamLink* next = link->next;
        link->previous = link->next = nullptr;
        link = next;
    }
    DeleteObjectWithLabel(s_Sentinel, kMemFile);
    s_Sentinel = nullptr;
}

RecursiveMutex& WWWArchiveStreamRegistry::GetLock()
{
    return s_RegistryLock;
}

bool WWWArchiveStreamRegistry::IsInitialized()
{
    RecursiveMutexGuard guard(s_RegistryLock);
    return s_Sentinel != nullptr;
}

int WWWArchiveStreamRegistry::GetListedCount()
{
    RecursiveMutexGuard guard(s_RegistryLock);
    int count = 0;
    if (s_Sentinel != nullptr)
        for (WWWArchiveStreamLink* link = s_Sentinel->next; link != s_Sentinel; link = link->next)
            ++count;
    return count;
}

void WWWArchiveStreamRegistry::Link(WWWArchiveStream& stream)
{
    stream.previous = s_Sentinel->previous;
    stream.next = s_Sentinel;
    s_Sentinel->previous->next = &stream;
    s_Sentinel->previous = &stream;
}

void WWWArchiveStreamRegistry::Unlink(WWWArchiveStream& stream)
{
    stream.previous->next = stream.next;
    stream.next->previous = stream.previous;
    stream.previous = stream.next = nullptr;
}
