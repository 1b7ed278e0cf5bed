#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Kits/Network/URLConnection.h"
#include "Kits/UIKit/Foundation.h"

// The HTTP transport under the engine's web requests: one delegate per request runs its
// connection on a worker thread with its own run loop and reports into the engine's request record
// (WWWTransferCallbacks.h).

struct NSCondition
{
    std::mutex lock;
    std::condition_variable wake;
};

class TovraWWWConnectionDelegate : public network::NSURLConnectionDataDelegate,
                                   public std::enable_shared_from_this<TovraWWWConnectionDelegate>
{
public:
    // Each answers a new delegate owned by the caller (given up with WWWConnectionDestroy), or
    // null when the configured class is not registered (the assertion has been raised).
    static TovraWWWConnectionDelegate* newDelegateWithCStringURL(const char* url, void* udata);
    static TovraWWWConnectionDelegate* newDelegateWithURL(network::NSURLRef url, void* udata);
    // Null when the configured provider is not registered.
    static network::NSMutableURLRequestRef newRequestForHTTPMethod(const std::string& method, const network::NSURLRef& url,
                                                                   const uikit::NSDictionary* headers);

    void initWithURL(network::NSURLRef url, void* udata);
    network::NSURLRef extractUserPassFromUrl(const network::NSURL& url);
    void cleanup();
    void handleResponse(const network::NSURLResponseRef& response);
    // True when it answered the challenge.
    virtual bool handleAuthenticationChallenge(network::NSURLConnection& connection,
                                               network::NSURLAuthenticationChallenge& challenge);

    network::NSMutableURLRequestRef willSendRequest(network::NSURLConnection& connection,
                                                    network::NSMutableURLRequestRef request,
                                                    network::NSURLResponseRef redirectResponse) override;
    void didReceiveResponse(network::NSURLConnection& connection, network::NSURLResponseRef response) override;
    void didReceiveData(network::NSURLConnection& connection, const uint8_t* bytes, size_t length) override;
    void didSendBodyData(network::NSURLConnection& connection, int64_t bytesWritten, int64_t totalWritten,
                         int64_t totalExpected) override;
    void didFailWithError(network::NSURLConnection& connection, const network::NSError& error) override;
    void connectionDidFinishLoading(network::NSURLConnection& connection) override;
    void willSendRequestForAuthenticationChallenge(network::NSURLConnection& connection,
                                                   network::NSURLAuthenticationChallenge& challenge) override;

    void* udata = nullptr;
    network::NSURLRef url;
    std::string user, password;
    bool hasUser = false;
    std::atomic<bool> shouldAbort{false};
    bool manuallyHandleRedirect = false;

    // Guarded by the state lock: request, connection and condition are read and cleared from the
    // engine's thread and the connection's.
    network::NSMutableURLRequestRef request();
    std::shared_ptr<network::NSURLConnection> connection();
    std::shared_ptr<NSCondition> condition();
    void setRequest(network::NSMutableURLRequestRef request);
    void setConnection(std::shared_ptr<network::NSURLConnection> connection);

    void SignalDone();
    bool IsDone() const { return m_Done.load(); }
    void WaitUntilDone();

    int status() const { return m_Status; }
    uint32_t estimatedLength() const { return m_EstimatedLength; }

    // The reference WWWConnectionDestroy gives up.
    std::shared_ptr<TovraWWWConnectionDelegate> m_CallerReference;
    // The started transfer, which WWWConnectionDestroy waits for.
    std::shared_ptr<network::DispatchGroup> m_Transfer;

private:
    std::mutex m_StateLock;
    network::NSMutableURLRequestRef m_Request;
    std::shared_ptr<network::NSURLConnection> m_Connection;
    std::shared_ptr<NSCondition> m_Condition;
    std::atomic<bool> m_Done{false};

    std::string m_ResponseHeader;
    bool m_HasResponseHeader = false;
    int32_t m_Status = 0;
    uint32_t m_EstimatedLength = 0;
    int32_t m_RetryCount = 0;
};

// Trusts, for its server-trust challenges, the certificates set by
// SetSelfSignedCertTrustedCertificates (none by default).
class TovraWWWConnectionSelfSignedCertDelegate : public TovraWWWConnectionDelegate
{
public:
    bool handleAuthenticationChallenge(network::NSURLConnection& connection,
                                       network::NSURLAuthenticationChallenge& challenge) override;
};

// PEM text of the certificates the self-signed delegate trusts; empty trusts none.
void SetSelfSignedCertTrustedCertificates(std::string pem);

class TovraWWWRequestProvider
{
public:
    virtual ~TovraWWWRequestProvider() = default;
    virtual network::NSMutableURLRequestRef allocRequestForHTTPMethod(const std::string& method,
                                                                      const network::NSURLRef& url,
                                                                      const uikit::NSDictionary* headers) = 0;
};

class TovraWWWRequestDefaultProvider : public TovraWWWRequestProvider
{
public:
    network::NSMutableURLRequestRef allocRequestForHTTPMethod(const std::string& method, const network::NSURLRef& url,
                                                              const uikit::NSDictionary* headers) override;
};

// The classes a request is made with, chosen by name among the registered ones each time a request
// is created. A plug-in registers its own and sets the name before the first request.
extern const char* WWWConnectionDelegateClassName;
extern const char* WWWRequestProviderClassName;
using WWWConnectionDelegateFactory = std::shared_ptr<TovraWWWConnectionDelegate> (*)();
void RegisterWWWConnectionDelegateClass(const char* name, WWWConnectionDelegateFactory factory);
void RegisterWWWRequestProviderClass(const char* name, TovraWWWRequestProvider* provider);

TovraWWWConnectionDelegate* WWWConnectionCreate(void* udata, const char* method, const uikit::NSDictionary* headers,
                                                const char* url);
void WWWConnectionStart(TovraWWWConnectionDelegate* delegate, const void* body, int32_t length, int manualRedirect);
int WWWConnectionIsDone(TovraWWWConnectionDelegate* delegate);
void WWWConnectionWait(TovraWWWConnectionDelegate* delegate);
void WWWConnectionAbort(TovraWWWConnectionDelegate* delegate);
// Cancels the transfer and waits, bounded, for it to end: nothing of it runs after the return.
void WWWConnectionDestroy(TovraWWWConnectionDelegate* delegate);
// The transport's shut-down: aborts every running transfer and waits, bounded, for their threads
// to end, so none is left when the process's exit-time clean-up runs.
void WWWConnectionShutdown();
