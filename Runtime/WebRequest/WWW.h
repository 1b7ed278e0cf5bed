#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/WebRequest/RequestHead.h"

class AudioClip;
class WWWArchiveStream;

// One HTTP transfer started from a URL, an optional body and request headers, shared by reference
// count between the scripts' request object, coroutines waiting on it, clips streaming from it and
// the hardware report. The transport implements the transfer; this base recognises a download
// that is an asset-bundle archive and hands its bytes, while they arrive, to a stream record of
// WWWArchiveStreamRegistry.
//
// Threads: requests are created, queried, cancelled and released on the main thread; the
// transport calls FeedArchiveStream on its connection thread.
class WWW
{
public:
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual const uint8_t* GetData() = 0;
    // GetPartialData and GetPartialSize are read between Begin- and EndPartialDataAccess.
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual double GetEstimatedTimeLeft() = 0;
    virtual void BeginPartialDataAccess() = 0;
    virtual void EndPartialDataAccess() = 0;
    // True when there was a transfer to abort.
    virtual bool Cancel() = 0;
    // A plain download is done when its transfer is; an archive download when its stream record is
    // (or when its transfer was cancelled before the last bytes came).
    virtual bool IsDone();
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // Null without an error.
    virtual const char* GetError() = 0;
    virtual void SetError(const std::string& error) { m_ErrorText = error; }
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaders() = 0;
    // The download handler has been told that the transfer ended (not after a cancel).
    virtual bool IsDownloadFinished() = 0;
    // Blocks until the transfer ends, then finishes the archive stream.
    virtual void WaitForCompletion() = 0;
    virtual bool HasCrossDomainPermission() { return true; }
    virtual int GetRequestKind() = 0;
    virtual WWWArchiveStream* GetArchiveStream() { return m_ArchiveStream.load(std::memory_order_acquire); }
    virtual bool IsFromCache();
    virtual int GetPriority() { return m_Priority.load(std::memory_order_relaxed); }
    virtual void SetPriority(int priority);
    virtual AudioClip* GetAudioClip() { return m_AudioClip; }
    // A clip sets itself when it attaches and null before it lets go.
    virtual void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }
    virtual bool IsTransferDone() = 0;
    virtual ~WWW();

    // Full-barrier counts; the release that reaches 0 destroys the request. Never on null.
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();
    int GetReferenceCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

    // Called by the transport on its connection thread after every block (isLast false) and once
    // when the transfer ends (isLast true). The first call tests for an archive signature; an
    // archive's bytes then go to its stream record as they arrive.
    void FeedArchiveStream(bool isLast);
    // The stream record's error once it refused data or failed to finish; null otherwise.
    const char* GetArchiveStreamError();

protected:
    explicit WWW(uint32_t archiveCrc) : m_ArchiveCrc(archiveCrc) {}

private:
    friend class WWWArchiveStreamRegistry;

    // The record with a reference taken under the registry lock (so that a shut-down cannot
    // destroy it under the caller), or null.
    WWWArchiveStream* AcquireArchiveStream();

    std::atomic<WWWArchiveStream*> m_ArchiveStream{nullptr};
    bool m_Probed = false;
    int32_t m_FedLength = 0;
    AudioClip* m_AudioClip = nullptr;
    std::string m_ErrorText;
    uint32_t m_ArchiveCrc = 0;
    std::atomic<int32_t> m_Priority{2};
    std::atomic<int32_t> m_RefCount{1};
};

// True when the first block of a download starts with an archive signature ("TovraFS",
// "TovraWeb", "TovraRaw" or "TovraArchive" up to its NUL).
bool IsArchiveDownloadStart(const uint8_t* bytes, size_t size);

// Makes the transport's request, its transfer started. The shell fills it with its request.
typedef WWW* (*WWWTransportFactory)(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers,
                                    uint32_t archiveCrc);
void SetWWWTransportFactory(WWWTransportFactory factory);
WWWTransportFactory GetWWWTransportFactory();

// A new request with one reference. Headers are copied byte-wise; a URL whose first four characters
// are exactly "http" gets "X-Tovra-Version" with the engine version under exactly that name. A
// request that must not be sent (CheckRequestHead), or one made without a transport, is returned
// done with its reason as its error, nothing sent, and the reason logged. bodyLength is -1
// without a body.
WWW* CreateWWW(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers);
