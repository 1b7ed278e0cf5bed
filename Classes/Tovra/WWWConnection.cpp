#include "Classes/Tovra/WWWConnection.h"

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <typeinfo>
#include <vector>

#include "Classes/Tovra/WWWTransferCallbacks.h"
#include "Kits/UIKit/SystemLog.h"

const char* WWWConnectionDelegateClassName = "TovraWWWConnectionDelegate";
const char* WWWRequestProviderClassName = "TovraWWWRequestDefaultProvider";

namespace
{
const char* const kConnectionSource = "Classes/Tovra/WWWConnection";

struct ClassRegistry
{
    std::mutex lock;
    std::map<std::string, WWWConnectionDelegateFactory> delegates{
        {"TovraWWWConnectionDelegate", [] { return std::make_shared<TovraWWWConnectionDelegate>(); }},
        {"TovraWWWConnectionSelfSignedCertDelegate",
         []() -> std::shared_ptr<TovraWWWConnectionDelegate> {
             return std::make_shared<TovraWWWConnectionSelfSignedCertDelegate>();
         }},
    };
    TovraWWWRequestDefaultProvider defaultProvider;
    std::map<std::string, TovraWWWRequestProvider*> providers{{"TovraWWWRequestDefaultProvider", &defaultProvider}};
};

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}

std::mutex gSelfSignedLock;
std::string gSelfSignedCertificates;

// A cancelled transfer stops at its next wake-up; only a delegate stuck in a callback holds it longer.
constexpr std::chrono::milliseconds kTransferStopLimit{5000};

// The delegates whose transfers run, for the shut-down to abort. Never destroyed: a transfer that
// outlived the shut-down's wait still leaves the list at exit.
struct RunningTransfers
{
    std::mutex lock;
    std::map<TovraWWWConnectionDelegate*, std::weak_ptr<TovraWWWConnectionDelegate>> delegates;
};

RunningTransfers& Running()
{
    static RunningTransfers* running = new RunningTransfers();
    return *running;
}

// The delegate whose transfer the calling thread runs.
thread_local TovraWWWConnectionDelegate* tTransferDelegate = nullptr;
} // namespace

void RegisterWWWConnectionDelegateClass(const char* name, WWWConnectionDelegateFactory factory)
{
    std::lock_guard<std::mutex> lock(Registry().lock);
    Registry().delegates[name] = factory;
}

void RegisterWWWRequestProviderClass(const char* name, TovraWWWRequestProvider* provider)
{
    std::lock_guard<std::mutex> lock(Registry().lock);
    Registry().providers[name] = provider;
}

void SetSelfSignedCertTrustedCertificates(std::string pem)
{
    std::lock_guard<std::mutex> lock(gSelfSignedLock);
    gSelfSignedCertificates = std::move(pem);
}

TovraWWWConnectionDelegate* TovraWWWConnectionDelegate::newDelegateWithCStringURL(const char* text, void* udata)
{
    return newDelegateWithURL(network::NSURL::URLWithString(text ? text : ""), udata);
}

TovraWWWConnectionDelegate* TovraWWWConnectionDelegate::newDelegateWithURL(network::NSURLRef url, void* udata)
{
    WWWConnectionDelegateFactory factory = nullptr;
    {
        std::lock_guard<std::mutex> lock(Registry().lock);
        auto found = Registry().delegates.find(WWWConnectionDelegateClassName ? WWWConnectionDelegateClassName : "");
        if (found != Registry().delegates.end())
            factory = found->second;
    }
    if (!factory)
    {
        uikit::HandleFailedAssertion("You MUST subclass TovraWWWConnectionDelegate", kConnectionSource, 90);
        return nullptr;
    }
    std::shared_ptr<TovraWWWConnectionDelegate> delegate = factory();
    delegate->initWithURL(std::move(url), udata);
    delegate->m_CallerReference = delegate;
    return delegate.get();
}

network::NSMutableURLRequestRef TovraWWWConnectionDelegate::newRequestForHTTPMethod(const std::string& method,
                                                                                   const network::NSURLRef& url,
                                                                                   const uikit::NSDictionary* headers)
{
    TovraWWWRequestProvider* provider = nullptr;
    {
        std::lock_guard<std::mutex> lock(Registry().lock);
        auto found = Registry().providers.find(WWWRequestProviderClassName ? WWWRequestProviderClassName : "");
        if (found != Registry().providers.end())
            provider = found->second;
    }
    if (!provider)
    {
        uikit::HandleFailedAssertion("You MUST implement TovraWWWRequestProvider protocol", kConnectionSource, 103);
        return nullptr;
    }
    return provider->allocRequestForHTTPMethod(method, url, headers);
}

network::NSMutableURLRequestRef TovraWWWRequestDefaultProvider::allocRequestForHTTPMethod(
    const std::string& method, const network::NSURLRef& url, const uikit::NSDictionary* headers)
{
    auto request = std::make_shared<network::NSMutableURLRequest>();
    request->URL = url;
    request->HTTPMethod = method;
    if (headers)
        for (const auto& [name, value] : headers->EntriesMap())
            if (const auto* text = uikit::As<uikit::NSString>(value))
                request->setValueForHTTPHeaderField(text->UTF8String(), name);
    return request;
}

void TovraWWWConnectionDelegate::initWithURL(network::NSURLRef given, void* data)
{
    m_RetryCount = 0;
    url = given;
    if (given && given->hasUser())
        url = extractUserPassFromUrl(*given);
    udata = data;
    if (given && strcasecmp(given->scheme().c_str(), "http") == 0)
        uikit::NSLog("You are using download over http. Currently tovra adds NSAllowsArbitraryLoads to Info.plist to "
                     "simplify transition, but it will be removed soon. Please consider updating to https.");
}

network::NSURLRef TovraWWWConnectionDelegate::extractUserPassFromUrl(const network::NSURL& given)
{
    hasUser = true;
    user = given.user();
    password = given.password();
    // The query is kept: dropping it would request another resource.
    std::string text = given.scheme() + "://" + given.host();
    if (given.port() >= 0)
        text.append(":").append(std::to_string(given.port()));
    text += given.path();
    if (given.hasQuery())
        text.append("?").append(given.query());
    if (given.hasFragment())
        text.append("#").append(given.fragment());
    return network::NSURL::URLWithString(text);
}

network::NSMutableURLRequestRef TovraWWWConnectionDelegate::request()
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_Request;
}

std::shared_ptr<network::NSURLConnection> TovraWWWConnectionDelegate::connection()
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_Connection;
}

std::shared_ptr<NSCondition> TovraWWWConnectionDelegate::condition()
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_Condition;
}

void TovraWWWConnectionDelegate::setRequest(network::NSMutableURLRequestRef value)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Request = std::move(value);
    if (m_Request && !m_Done)
        m_Condition = std::make_shared<NSCondition>();
}

void TovraWWWConnectionDelegate::setConnection(std::shared_ptr<network::NSURLConnection> value)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Connection = std::move(value);
}

void TovraWWWConnectionDelegate::SignalDone()
{
    std::shared_ptr<NSCondition> condition;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        condition = m_Condition;
        m_Request = nullptr;
        if (!condition)
        {
            m_Done = true;
            return;
        }
    }
    {
        std::lock_guard<std::mutex> lock(condition->lock);
        m_Done = true;
        condition->wake.notify_all();
    }
    // Released only once done is set: a waiter that finds no condition may then return at once.
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Condition = nullptr;
}

void TovraWWWConnectionDelegate::WaitUntilDone()
{
    std::shared_ptr<NSCondition> condition = this->condition();
    if (!condition)
        return;
    std::unique_lock<std::mutex> lock(condition->lock);
    condition->wake.wait(lock, [this] { return m_Done.load(); });
}

void TovraWWWConnectionDelegate::cleanup()
{
    // Set before the connection is looked up: a transfer that has not stored it yet stops itself.
    shouldAbort = true;
    std::shared_ptr<network::NSURLConnection> running;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        running = std::move(m_Connection);
        m_Connection = nullptr;
        m_Request = nullptr;
    }
    if (running)
        running->cancel();
    // Waiters are woken rather than left on a condition nobody signals.
    SignalDone();
}

network::NSMutableURLRequestRef TovraWWWConnectionDelegate::willSendRequest(network::NSURLConnection& connection,
                                                                           network::NSMutableURLRequestRef proposed,
                                                                           network::NSURLResponseRef redirectResponse)
{
    if (!redirectResponse || !manuallyHandleRedirect)
        return proposed;
    if (const auto* http = dynamic_cast<const network::NSHTTPURLResponse*>(redirectResponse.get()))
    {
        network::HTTPHeaderFields fields = http->allHeaderFields();
        for (auto it = fields.begin(); it != fields.end();)
            it = strcasecmp(it->first.c_str(), "Location") == 0 ? fields.erase(it) : std::next(it);
        fields["Location"] = proposed->URL->absoluteString();
        handleResponse(std::make_shared<network::NSHTTPURLResponse>(http->URL(), http->statusCode(), std::string(),
                                                                    std::move(fields),
                                                                    http->expectedContentLength()));
    }
    else
        handleResponse(redirectResponse);
    SignalDone();
    connection.cancel();
    return nullptr;
}

void TovraWWWConnectionDelegate::didReceiveResponse(network::NSURLConnection&, network::NSURLResponseRef response)
{
    handleResponse(response);
}

void TovraWWWConnectionDelegate::handleResponse(const network::NSURLResponseRef& response)
{
    if (shouldAbort)
    {
        SignalDone();
        if (auto running = connection())
            running->cancel();
        return;
    }
    m_Status = 200;
    const network::NSURLResponse* received = response.get();
    if (received != nullptr && typeid(*received) == typeid(network::NSHTTPURLResponse))
    {
        const auto& http = static_cast<const network::NSHTTPURLResponse&>(*received);
        m_Status = http.statusCode();
        const std::string statusText = network::NSHTTPURLResponse::localizedStringForStatusCode(m_Status);
        std::string header;
        header.reserve(1024);
        char line[64];
        snprintf(line, sizeof line, "Status: HTTP/1.1 %d ", m_Status);
        header += line;
        header += statusText;
        header += '\n';
        for (const auto& [name, value] : http.allHeaderFields())
        {
            header += name;
            header += ": ";
            header += value;
            header += '\n';
        }
        m_ResponseHeader = std::move(header);
        m_HasResponseHeader = true;
        const int64_t expected = http.expectedContentLength();
        m_EstimatedLength = expected > 0 && (m_Status < 300 || m_Status > 399) ? uint32_t(uint64_t(expected)) : 0;
        if (m_Status >= 400)
            WWWTransferOnError(udata, m_Status, statusText.c_str());
    }
    WWWTransferOnResponse(udata, m_Status, m_EstimatedLength, m_HasResponseHeader ? m_ResponseHeader.c_str() : nullptr);
}

void TovraWWWConnectionDelegate::didReceiveData(network::NSURLConnection&, const uint8_t* bytes, size_t length)
{
    if (shouldAbort)
    {
        SignalDone();
        if (auto running = connection())
            running->cancel();
        return;
    }
    WWWTransferOnData(udata, bytes, uint32_t(length), m_EstimatedLength);
}

void TovraWWWConnectionDelegate::didSendBodyData(network::NSURLConnection&, int64_t, int64_t totalWritten,
                                                 int64_t totalExpected)
{
    WWWTransferOnBodySent(udata, totalWritten, totalExpected);
}

void TovraWWWConnectionDelegate::didFailWithError(network::NSURLConnection&, const network::NSError& error)
{
    WWWTransferOnError(udata, int(error.code), error.localizedDescription.c_str());
    WWWTransferOnFinished(udata);
    SignalDone();
}

void TovraWWWConnectionDelegate::connectionDidFinishLoading(network::NSURLConnection&)
{
    setConnection(nullptr);
    WWWTransferOnFinished(udata);
    SignalDone();
}

bool TovraWWWConnectionDelegate::handleAuthenticationChallenge(network::NSURLConnection&,
                                                               network::NSURLAuthenticationChallenge&)
{
    return false;
}

void TovraWWWConnectionDelegate::willSendRequestForAuthenticationChallenge(
    network::NSURLConnection& connection, network::NSURLAuthenticationChallenge& challenge)
{
    if (challenge.protectionSpace.authenticationMethod == network::NSURLAuthenticationMethodServerTrust)
    {
        challenge.sender->performDefaultHandling();
        return;
    }
    if (handleAuthenticationChallenge(connection, challenge))
        return;
    // The URL's credentials go out once, and only over an encrypted connection.
    const bool first = m_RetryCount++ == 0;
    if (first && !user.empty() && !password.empty() &&
        strcasecmp(challenge.protectionSpace.protocol.c_str(), "https") == 0)
        challenge.sender->useCredential(
            network::NSURLCredential::credentialWithUser(user, password, network::NSURLCredentialPersistence::None));
    else
        challenge.sender->cancelAuthenticationChallenge();
}

bool TovraWWWConnectionSelfSignedCertDelegate::handleAuthenticationChallenge(
    network::NSURLConnection& connection, network::NSURLAuthenticationChallenge& challenge)
{
    if (challenge.protectionSpace.authenticationMethod != network::NSURLAuthenticationMethodServerTrust)
        return TovraWWWConnectionDelegate::handleAuthenticationChallenge(connection, challenge);
    std::string trusted;
    {
        std::lock_guard<std::mutex> lock(gSelfSignedLock);
        trusted = gSelfSignedCertificates;
    }
    // The connection evaluates the server against exactly these certificates.
    if (!trusted.empty())
        challenge.sender->useCredential(
            network::NSURLCredential::credentialForTrust(std::make_shared<network::SecTrust>(network::SecTrust{trusted})));
    else
        challenge.sender->performDefaultHandling();
    return true;
}

TovraWWWConnectionDelegate* WWWConnectionCreate(void* udata, const char* method, const uikit::NSDictionary* headers,
                                                const char* url)
{
    TovraWWWConnectionDelegate* delegate = TovraWWWConnectionDelegate::newDelegateWithCStringURL(url, udata);
    if (!delegate)
        return nullptr;
    network::NSMutableURLRequestRef request =
        TovraWWWConnectionDelegate::newRequestForHTTPMethod(method ? method : "", delegate->url, headers);
    if (!request)
    {
        delegate->m_CallerReference.reset();
        return nullptr;
    }
    delegate->setRequest(std::move(request));
    return delegate;
}

void WWWConnectionStart(TovraWWWConnectionDelegate* delegate, const void* body, int32_t length, int manualRedirect)
{
    if (!delegate)
        return;
    network::NSMutableURLRequestRef request = delegate->request();
    if (!request)
        return;
    if (body && length > 0)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        request->HTTPBody.assign(bytes, bytes + length);
        char text[16];
        snprintf(text, sizeof text, "%d", length);
        request->setValueForHTTPHeaderField(text, "Content-Length");
    }
    if (manualRedirect == 1)
        delegate->manuallyHandleRedirect = true;
    std::shared_ptr<TovraWWWConnectionDelegate> self = delegate->shared_from_this();
    {
        std::lock_guard<std::mutex> lock(Running().lock);
        Running().delegates[delegate] = self;
    }
    delegate->m_Transfer = std::make_shared<network::DispatchGroup>();
    network::DispatchGroupAsync(delegate->m_Transfer, [self, request] {
        tTransferDelegate = self.get();
        auto connection = network::NSURLConnection::connectionWithRequest(request, self);
        self->setConnection(connection);
        if (self->shouldAbort)
            connection->cancel();
        connection->scheduleInCurrentRunLoop();
        connection->start();
        network::RunCurrentRunLoop();
        tTransferDelegate = nullptr;
        std::lock_guard<std::mutex> lock(Running().lock);
        Running().delegates.erase(self.get());
    });
    if (manualRedirect == 1)
        delegate->WaitUntilDone();
}

int WWWConnectionIsDone(TovraWWWConnectionDelegate* delegate)
{
    return delegate && delegate->IsDone() ? 1 : 0;
}

void WWWConnectionWait(TovraWWWConnectionDelegate* delegate)
{
    if (delegate)
        delegate->WaitUntilDone();
}

void WWWConnectionAbort(TovraWWWConnectionDelegate* delegate)
{
    if (!delegate)
        return;
    // Set before the connection is looked up: the worker checks the flag after storing it.
    delegate->shouldAbort = true;
    if (auto running = delegate->connection())
        running->cancel();
    delegate->SignalDone();
}

void WWWConnectionDestroy(TovraWWWConnectionDelegate* delegate)
{
    if (!delegate)
        return;
    delegate->cleanup();
    // A transfer cannot wait for itself: destroyed from its own callback, it ends after the return.
    if (delegate->m_Transfer && tTransferDelegate != delegate && !delegate->m_Transfer->wait(kTransferStopLimit))
        uikit::NSLog("A web transfer did not stop within 5 seconds of its cancel");
    delegate->m_CallerReference.reset();
}

void WWWConnectionShutdown()
{
    std::vector<std::shared_ptr<TovraWWWConnectionDelegate>> running;
    {
        std::lock_guard<std::mutex> lock(Running().lock);
        for (const auto& entry : Running().delegates)
            if (auto delegate = entry.second.lock())
                running.push_back(std::move(delegate));
    }
    for (const auto& delegate : running)
        WWWConnectionAbort(delegate.get());
    running.clear();
    if (!network::WaitForGlobalQueueIdle(kTransferStopLimit))
        uikit::NSLog("Web transfers did not stop within 5 seconds of the shut-down");
}
