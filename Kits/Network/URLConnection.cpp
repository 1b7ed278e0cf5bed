#include "Kits/Network/URLConnection.h"

#include <curl/curl.h>
#include <strings.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <list>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace network
{
namespace
{
// The connections running a transfer, for the exit to stop. Never destroyed: the exit reads it.
struct RunningConnections
{
    std::mutex lock;
    std::set<NSURLConnection*> connections;
    bool stopping = false;
};

RunningConnections& Running()
{
    static RunningConnections* running = new RunningConnections();
    return *running;
}

// A cancelled transfer stops at its next wake-up; only a delegate stuck in a callback holds it longer.
constexpr std::chrono::milliseconds kExitStopLimit{5000};

// The TLS library frees its state at exit, in a handler that curl_global_init has it register.
// This one is registered after it, so it runs before it: no transfer is left to touch that state,
// whenever the program's own shut-down runs.
void StopTransfersAtExit()
{
    {
        std::lock_guard<std::mutex> lock(Running().lock);
        Running().stopping = true;
        for (NSURLConnection* connection : Running().connections)
            connection->cancel();
    }
    WaitForGlobalQueueIdle(kExitStopLimit);
}

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::atexit(&StopTransfersAtExit);
    });
}

const std::string& SystemAuthorities()
{
    static const std::string pem = [] {
        std::ifstream file("/etc/ssl/certs/ca-certificates.crt", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }();
    return pem;
}

thread_local std::deque<std::shared_ptr<NSURLConnection>> tScheduled;

const std::string* FindField(const HTTPHeaderFields& fields, const char* name)
{
    for (const auto& field : fields)
        if (strcasecmp(field.first.c_str(), name) == 0)
            return &field.second;
    return nullptr;
}

std::string RealmOf(const std::string& authenticate)
{
    size_t at = authenticate.find("realm=");
    if (at == std::string::npos)
        return {};
    at += 6;
    if (at < authenticate.size() && authenticate[at] == '"')
    {
        size_t end = authenticate.find('"', at + 1);
        return authenticate.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    }
    size_t end = authenticate.find_first_of(", ", at);
    return authenticate.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

const NSError kBadServerResponse{NSURLErrorBadServerResponse, "The server returned a response the client cannot read."};

NSError ErrorForCurl(CURLcode code)
{
    switch (code)
    {
    case CURLE_COULDNT_RESOLVE_HOST:
        return {NSURLErrorCannotFindHost, "No server with that host name could be found."};
    case CURLE_COULDNT_CONNECT:
        return {NSURLErrorCannotConnectToHost, "Could not connect to the server."};
    case CURLE_OPERATION_TIMEDOUT:
        return {NSURLErrorTimedOut, "The request timed out."};
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return {NSURLErrorServerCertificateUntrusted, "The certificate for this server is invalid."};
    case CURLE_SSL_CONNECT_ERROR:
        return {NSURLErrorSecureConnectionFailed,
                "An SSL error has occurred and a secure connection to the server cannot be made."};
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return {NSURLErrorNetworkConnectionLost, "The network connection was lost."};
    case CURLE_UNSUPPORTED_PROTOCOL:
        return {NSURLErrorUnsupportedURL, "unsupported URL"};
    case CURLE_URL_MALFORMAT:
        return {NSURLErrorBadURL, "bad URL"};
    default:
        return {NSURLErrorUnknown, curl_easy_strerror(code)};
    }
}
} // namespace

// One attempt: one request and the response it gets. The connection decides from its outcome
// whether to follow a redirect, retry with a credential or end.
struct NSURLConnection::Transfer : NSURLAuthenticationChallengeSender
{
    enum class Answer
    {
        None,
        Credential,
        WithoutCredential,
        Cancel,
        Default
    };
    enum class Outcome
    {
        Delivered,
        Redirect,
        RetryWithCredential,
        AuthenticationCancelled,
        Stopped,
        BadResponse
    };

    NSURLConnection& connection;
    NSURLConnectionDataDelegate& delegate;
    NSMutableURLRequestRef request;
    int previousFailures = 0;
    CURL* easy = nullptr;

    std::string head;
    Outcome outcome = Outcome::Delivered;
    NSMutableURLRequestRef next;
    // Set once a response head went to the delegate.
    bool responded = false;
    Answer answer = Answer::None;
    NSURLCredential credential;
    int64_t uploaded = 0;

    Transfer(NSURLConnection& c, NSURLConnectionDataDelegate& d, NSMutableURLRequestRef r)
        : connection(c), delegate(d), request(std::move(r)) {}

    void useCredential(const NSURLCredential& c) override
    {
        answer = Answer::Credential;
        credential = c;
    }
    void continueWithoutCredential() override { answer = Answer::WithoutCredential; }
    void cancelAuthenticationChallenge() override { answer = Answer::Cancel; }
    void performDefaultHandling() override { answer = Answer::Default; }

    // False stops the transfer.
    bool OnHeadComplete()
    {
        HTTPResponseHead parsed;
        std::string error;
        if (!ParseHTTPResponseHead(head.data(), head.size(), parsed, error))
        {
            outcome = Outcome::BadResponse;
            return false;
        }
        if (parsed.statusCode < 200)
        {
            head.clear();
            return true;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        auto response = std::make_shared<NSHTTPURLResponse>(request->URL, parsed.statusCode, "HTTP/1.1",
                                                            parsed.fields, length);
        if (connection.isCancelled())
            return false;

        const int code = parsed.statusCode;
        const std::string* location = FindField(parsed.fields, "Location");
        if (location && (code == 301 || code == 302 || code == 303 || code == 307 || code == 308))
        {
            if (auto target = request->URL->URLByResolving(*location))
            {
                auto proposed = std::make_shared<NSMutableURLRequest>(*request);
                proposed->URL = target;
                if (code == 303 || ((code == 301 || code == 302) && request->HTTPMethod == "POST"))
                {
                    proposed->HTTPMethod = "GET";
                    proposed->HTTPBody.clear();
                    std::erase_if(proposed->headerFields, [](const auto& f) {
                        return strcasecmp(f.first.c_str(), "Content-Length") == 0;
                    });
                }
                next = delegate.willSendRequest(connection, proposed, response);
                outcome = next ? Outcome::Redirect : Outcome::Stopped;
                return false;
            }
        }
        const std::string* authenticate = FindField(parsed.fields, "WWW-Authenticate");
        if (code == 401 && authenticate)
        {
            NSURLAuthenticationChallenge challenge;
            challenge.protectionSpace.host = request->URL->host();
            challenge.protectionSpace.port = request->URL->port() >= 0 ? request->URL->port()
                                             : request->URL->scheme() == "https" ? 443 : 80;
            challenge.protectionSpace.protocol = request->URL->scheme();
            challenge.protectionSpace.realm = RealmOf(*authenticate);
            challenge.protectionSpace.authenticationMethod = strncasecmp(authenticate->c_str(), "Basic", 5) == 0
                                                                 ? NSURLAuthenticationMethodHTTPBasic
                                                                 : NSURLAuthenticationMethodDefault;
            challenge.previousFailureCount = previousFailures;
            challenge.failureResponse = response;
            challenge.sender = this;
            answer = Answer::None;
            delegate.willSendRequestForAuthenticationChallenge(connection, challenge);
            if (answer == Answer::Credential)
            {
                outcome = Outcome::RetryWithCredential;
                return false;
            }
            if (answer == Answer::Cancel)
            {
                outcome = Outcome::AuthenticationCancelled;
                return false;
            }
        }
        if (connection.isCancelled())
            return false;
        responded = true;
        delegate.didReceiveResponse(connection, response);
        return !connection.isCancelled();
    }

    // What the library reports when the answer's head could not be read, in the URL-loading
    // system's terms: a status line that is none (taken for an old protocol the request never
    // asked for) and a header line past the library's bound (reported as memory) are bad responses.
    NSError ErrorForResult(CURLcode result) const
    {
        const bool unreadableHead = !responded && (result == CURLE_UNSUPPORTED_PROTOCOL ||
                                                   result == CURLE_WEIRD_SERVER_REPLY ||
                                                   result == CURLE_OUT_OF_MEMORY);
        return unreadableHead ? kBadServerResponse : ErrorForCurl(result);
    }

    static size_t OnHeader(char* bytes, size_t size, size_t count, void* self)
    {
        auto& t = *static_cast<Transfer*>(self);
        const size_t length = size * count;
        t.head.append(bytes, length);
        const bool blank = (length == 2 && bytes[0] == '\r' && bytes[1] == '\n') || (length == 1 && bytes[0] == '\n');
        if (blank && !t.OnHeadComplete())
            return 0;
        return length;
    }

    static size_t OnBody(char* bytes, size_t size, size_t count, void* self)
    {
        auto& t = *static_cast<Transfer*>(self);
        if (t.connection.isCancelled())
            return 0;
        t.delegate.didReceiveData(t.connection, reinterpret_cast<const uint8_t*>(bytes), size * count);
        return size * count;
    }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploadNow)
    {
        auto& t = *static_cast<Transfer*>(self);
        if (t.connection.isCancelled())
            return 1;
        if (uploadNow > t.uploaded)
        {
            const int64_t written = uploadNow - t.uploaded;
            t.uploaded = uploadNow;
            t.delegate.didSendBodyData(t.connection, written, uploadNow, int64_t(t.request->HTTPBody.size()));
        }
        return 0;
    }
};

std::shared_ptr<NSURLConnection> NSURLConnection::connectionWithRequest(
    NSMutableURLRequestRef request, std::shared_ptr<NSURLConnectionDataDelegate> delegate)
{
    InitCurlOnce();
    auto connection = std::shared_ptr<NSURLConnection>(new NSURLConnection());
    connection->m_Request = std::move(request);
    connection->m_Delegate = std::move(delegate);
    return connection;
}

NSURLConnection::~NSURLConnection() = default;

void NSURLConnection::scheduleInCurrentRunLoop()
{
    tScheduled.push_back(shared_from_this());
}

void NSURLConnection::start()
{
    m_Started = true;
}

void NSURLConnection::cancel()
{
    m_Cancelled = true;
    std::lock_guard<std::mutex> lock(m_WakeLock);
    if (m_Multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_Multi));
}

void NSURLConnection::Run()
{
    std::shared_ptr<NSURLConnectionDataDelegate> delegate = std::move(m_Delegate);
    auto fail = [&](const NSError& error) {
        if (!isCancelled())
            delegate->didFailWithError(*this, error);
    };
    NSMutableURLRequestRef request = m_Request;
    std::string invalid;
    if (!request || !request->URL)
        return fail({NSURLErrorBadURL, "bad URL"});
    if (!IsValidHTTPRequest(*request, invalid))
        return fail({NSURLErrorBadURL, invalid});
    request = delegate->willSendRequest(*this, request, nullptr);
    if (!request || isCancelled())
        return;

    CURLM* multi = curl_multi_init();
    {
        std::lock_guard<std::mutex> lock(m_WakeLock);
        m_Multi = multi;
    }
    {
        std::lock_guard<std::mutex> lock(Running().lock);
        if (Running().stopping)
            m_Cancelled = true;
        Running().connections.insert(this);
    }
    std::optional<NSURLCredential> login;
    int authenticationFailures = 0;
    int redirects = 0;
    while (!isCancelled())
    {
        const std::string& scheme = request->URL->scheme();
        if (scheme != "http" && scheme != "https")
        {
            fail({NSURLErrorUnsupportedURL, "unsupported URL"});
            break;
        }
        // Only a secure transfer reads the authorities: a copy of the system's costs more than a
        // small plain download.
        std::string anchors;
        Transfer transfer(*this, *delegate, request);
        if (scheme == "https")
        {
            anchors = SystemAuthorities() + AdditionalTrustedAuthorities();
            NSURLAuthenticationChallenge challenge;
            challenge.protectionSpace.host = request->URL->host();
            challenge.protectionSpace.port = request->URL->port() >= 0 ? request->URL->port() : 443;
            challenge.protectionSpace.protocol = scheme;
            challenge.protectionSpace.authenticationMethod = NSURLAuthenticationMethodServerTrust;
            challenge.protectionSpace.serverTrust = std::make_shared<SecTrust>();
            challenge.sender = &transfer;
            delegate->willSendRequestForAuthenticationChallenge(*this, challenge);
            if (transfer.answer == Transfer::Answer::Cancel)
            {
                fail({NSURLErrorCancelled, "cancelled"});
                break;
            }
            if (transfer.answer == Transfer::Answer::Credential && transfer.credential.trust)
                anchors = transfer.credential.trust->anchorsPEM;
            transfer.answer = Transfer::Answer::None;
        }
        transfer.previousFailures = authenticationFailures;

        CURL* easy = curl_easy_init();
        transfer.easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, request->URL->absoluteString().c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 60L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        if (request->HTTPMethod == "HEAD")
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        else if (request->HTTPMethod != "GET" || !request->HTTPBody.empty())
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request->HTTPMethod.c_str());
        if (!request->HTTPBody.empty())
        {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->HTTPBody.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request->HTTPBody.size()));
        }
        curl_slist* headers = nullptr;
        // The library's own additions are left out: only what the request says is sent.
        headers = curl_slist_append(headers, "Expect:");
        if (!request->valueForHTTPHeaderField("Content-Type"))
            headers = curl_slist_append(headers, "Content-Type:");
        for (const auto& field : request->headerFields)
        {
            std::string line = field.second.empty() ? field.first + ";" : field.first + ": " + field.second;
            headers = curl_slist_append(headers, line.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        if (login)
        {
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(easy, CURLOPT_USERNAME, login->user.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, login->password.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_blob blob{anchors.data(), anchors.size(), CURL_BLOB_NOCOPY};
        if (scheme == "https")
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

        curl_multi_add_handle(multi, easy);
        int running = 1;
        CURLcode result = CURLE_OK;
        while (!isCancelled())
        {
            curl_multi_perform(multi, &running);
            if (running == 0)
                break;
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                result = message->data.result;
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        if (isCancelled())
            break;

        switch (transfer.outcome)
        {
        case Transfer::Outcome::Redirect:
            if (++redirects > 16)
            {
                fail({NSURLErrorHTTPTooManyRedirects, "too many HTTP redirects"});
                break;
            }
            request = transfer.next;
            authenticationFailures = 0;
            continue;
        case Transfer::Outcome::RetryWithCredential:
            login = transfer.credential;
            ++authenticationFailures;
            continue;
        case Transfer::Outcome::AuthenticationCancelled:
            fail({NSURLErrorUserCancelledAuthentication, "The operation couldn't be completed. (NSURLErrorDomain error -1012.)"});
            break;
        case Transfer::Outcome::BadResponse:
            fail(kBadServerResponse);
            break;
        case Transfer::Outcome::Stopped:
            break;
        case Transfer::Outcome::Delivered:
            if (result != CURLE_OK)
                fail(transfer.ErrorForResult(result));
            else if (!isCancelled())
                delegate->connectionDidFinishLoading(*this);
            break;
        }
        break;
    }
    {
        std::lock_guard<std::mutex> lock(Running().lock);
        Running().connections.erase(this);
    }
    {
        std::lock_guard<std::mutex> lock(m_WakeLock);
        m_Multi = nullptr;
    }
    curl_multi_cleanup(multi);
}

void RunCurrentRunLoop()
{
    while (!tScheduled.empty())
    {
        std::shared_ptr<NSURLConnection> connection = std::move(tScheduled.front());
        tScheduled.pop_front();
        if (connection->m_Started)
            connection->Run();
        connection->m_Delegate.reset();
    }
}

namespace
{
// A task, with its group's count kept inside it.
using QueueTask = std::function<void()>;

// The queue's threads stay joinable: a thread ends only after its thread-local clean-up (the TLS
// library's per-thread state among it), and that must not overlap the process's exit-time clean-up.
struct QueueWorker
{
    std::thread thread;
    bool ended = false;
};

// A worker whose task has returned waits a while for the next one: starting and ending a thread
// per task cost more than a short transfer (stack mappings, their release on every core).
struct GlobalQueue
{
    std::mutex lock;
    std::condition_variable idle;
    std::condition_variable work;
    std::list<QueueWorker> workers;
    // Tasks handed to waiting workers, not yet taken.
    std::deque<QueueTask> handed;
    // Waiting workers no handed task is meant for.
    int free = 0;
    // Idle waits in progress: workers end instead of waiting.
    int retiring = 0;
    int running = 0;
};

constexpr std::chrono::seconds kWorkerIdleLimit{5};

// Never destroyed: a worker still running at exit must not meet a destroyed list.
GlobalQueue& Queue()
{
    static GlobalQueue* queue = new GlobalQueue();
    return *queue;
}

// False when the worker is to end: it waited out its limit or was retired, with no task handed.
bool TakeNextTask(std::unique_lock<std::mutex>& lock, QueueTask& job)
{
    GlobalQueue& queue = Queue();
    if (--queue.running == 0)
        queue.idle.notify_all();
    ++queue.free;
    queue.work.wait_for(lock, kWorkerIdleLimit, [&] { return !queue.handed.empty() || queue.retiring > 0; });
    if (queue.handed.empty())
    {
        --queue.free;
        return false;
    }
    job = std::move(queue.handed.front());
    queue.handed.pop_front();
    return true;
}

void RunWorker(QueueWorker& worker, QueueTask job)
{
    for (;;)
    {
        job();
        job = nullptr;
        std::unique_lock<std::mutex> lock(Queue().lock);
        if (!TakeNextTask(lock, job))
        {
            worker.ended = true;
            Queue().idle.notify_all();
            return;
        }
    }
}

// Joins the threads that have ended; they are past their last task, so this is brief.
void JoinEndedWorkers(std::unique_lock<std::mutex>& lock)
{
    GlobalQueue& queue = Queue();
    std::list<QueueWorker> ended;
    for (auto it = queue.workers.begin(); it != queue.workers.end();)
    {
        auto next = std::next(it);
        if (it->ended)
            ended.splice(ended.end(), queue.workers, it);
        it = next;
    }
    lock.unlock();
    for (QueueWorker& worker : ended)
        worker.thread.join();
    lock.lock();
}

// Ends the waiting workers and joins every ended thread.
void RetireWaitingWorkers(std::unique_lock<std::mutex>& lock)
{
    GlobalQueue& queue = Queue();
    ++queue.retiring;
    queue.work.notify_all();
    queue.idle.wait(lock, [&queue] { return queue.free == 0; });
    --queue.retiring;
    JoinEndedWorkers(lock);
}
} // namespace

bool DispatchGroup::wait(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Ended.wait_for(lock, limit, [this] { return m_Pending == 0; });
}

void DispatchGroupAsync(const std::shared_ptr<DispatchGroup>& group, std::function<void()> task)
{
    if (group)
    {
        std::lock_guard<std::mutex> lock(group->m_Lock);
        ++group->m_Pending;
    }
    QueueTask job = [group, task = std::move(task)]() mutable {
        task();
        task = nullptr;
        if (group)
        {
            std::lock_guard<std::mutex> groupLock(group->m_Lock);
            if (--group->m_Pending == 0)
                group->m_Ended.notify_all();
        }
    };
    GlobalQueue& queue = Queue();
    std::unique_lock<std::mutex> lock(queue.lock);
    JoinEndedWorkers(lock);
    ++queue.running;
    // Every task starts at once, as before: a task may block for a whole transfer.
    if (queue.free > 0)
    {
        --queue.free;
        queue.handed.push_back(std::move(job));
        queue.work.notify_one();
        return;
    }
    QueueWorker& worker = queue.workers.emplace_back();
    // The worker reads its entry only under the queue's lock, which is held until the entry is whole.
    worker.thread = std::thread(&RunWorker, std::ref(worker), std::move(job));
}

void WaitForGlobalQueueIdle()
{
    GlobalQueue& queue = Queue();
    std::unique_lock<std::mutex> lock(queue.lock);
    queue.idle.wait(lock, [&queue] { return queue.running == 0; });
    RetireWaitingWorkers(lock);
}

bool WaitForGlobalQueueIdle(std::chrono::milliseconds limit)
{
    GlobalQueue& queue = Queue();
    std::unique_lock<std::mutex> lock(queue.lock);
    const bool idle = queue.idle.wait_for(lock, limit, [&queue] { return queue.running == 0; });
    RetireWaitingWorkers(lock);
    return idle;
}
} // namespace network
