#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Network/HTTPResponseHead.h"
#include "Kits/Network/NSURL.h"

// URL loading: requests, responses, errors, authentication challenges. The transfer itself is
// NSURLConnection (URLConnection.h).
namespace network
{
class NSMutableURLRequest
{
public:
    NSURLRef URL;
    std::string HTTPMethod = "GET";
    // Set in order; setting a present name again (ignoring case) replaces its value.
    std::vector<std::pair<std::string, std::string>> headerFields;
    std::vector<uint8_t> HTTPBody;

    void setValueForHTTPHeaderField(const std::string& value, const std::string& name);
    const std::string* valueForHTTPHeaderField(const std::string& name) const;
};
using NSMutableURLRequestRef = std::shared_ptr<NSMutableURLRequest>;

// A method must be an HTTP token; header names tokens and values free of CR, LF and NUL.
bool IsValidHTTPRequest(const NSMutableURLRequest& request, std::string& error);

class NSURLResponse
{
public:
    NSURLResponse(NSURLRef url, int64_t expectedContentLength)
        : m_URL(std::move(url)), m_ExpectedContentLength(expectedContentLength) {}
    virtual ~NSURLResponse() = default;
    const NSURLRef& URL() const { return m_URL; }
    // -1 when unknown.
    int64_t expectedContentLength() const { return m_ExpectedContentLength; }

private:
    NSURLRef m_URL;
    int64_t m_ExpectedContentLength;
};

class NSHTTPURLResponse : public NSURLResponse
{
public:
    // An empty version means none was given.
    NSHTTPURLResponse(NSURLRef url, int statusCode, std::string httpVersion, HTTPHeaderFields fields,
                      int64_t expectedContentLength = -1)
        : NSURLResponse(std::move(url), expectedContentLength), m_StatusCode(statusCode),
          m_Version(std::move(httpVersion)), m_Fields(std::move(fields)) {}
    int statusCode() const { return m_StatusCode; }
    const std::string& httpVersion() const { return m_Version; }
    const HTTPHeaderFields& allHeaderFields() const { return m_Fields; }
    static std::string localizedStringForStatusCode(int code) { return LocalizedStringForStatusCode(code); }

private:
    int m_StatusCode;
    std::string m_Version;
    HTTPHeaderFields m_Fields;
};
using NSURLResponseRef = std::shared_ptr<const NSURLResponse>;

// Error codes of the URL-loading domain.
enum NSURLErrorCode : long
{
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorUserCancelledAuthentication = -1012,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};

struct NSError
{
    long code = 0;
    std::string localizedDescription;
};

extern const char* const NSURLAuthenticationMethodDefault;
extern const char* const NSURLAuthenticationMethodHTTPBasic;
extern const char* const NSURLAuthenticationMethodServerTrust;

// Certificates to evaluate a server against, as PEM text; empty means the system's authorities
// and those the kit was told to trust (SetAdditionalTrustedAuthorities).
struct SecTrust
{
    std::string anchorsPEM;
};

class NSURLProtectionSpace
{
public:
    std::string host;
    int port = 0;
    std::string protocol;
    std::string realm;
    std::string authenticationMethod;
    // Present for the server-trust method.
    std::shared_ptr<SecTrust> serverTrust;
};

enum class NSURLCredentialPersistence
{
    None,
    ForSession,
    Permanent
};

struct NSURLCredential
{
    std::string user;
    std::string password;
    NSURLCredentialPersistence persistence = NSURLCredentialPersistence::None;
    // Set for a credential made for a server trust.
    std::shared_ptr<SecTrust> trust;

    static NSURLCredential credentialWithUser(std::string user, std::string password, NSURLCredentialPersistence p)
    {
        return NSURLCredential{std::move(user), std::move(password), p, nullptr};
    }
    static NSURLCredential credentialForTrust(std::shared_ptr<SecTrust> trust)
    {
        return NSURLCredential{{}, {}, NSURLCredentialPersistence::None, std::move(trust)};
    }
};

class NSURLAuthenticationChallengeSender
{
public:
    virtual ~NSURLAuthenticationChallengeSender() = default;
    virtual void useCredential(const NSURLCredential& credential) = 0;
    virtual void continueWithoutCredential() = 0;
    virtual void cancelAuthenticationChallenge() = 0;
    virtual void performDefaultHandling() = 0;
};

class NSURLAuthenticationChallenge
{
public:
    NSURLProtectionSpace protectionSpace;
    int previousFailureCount = 0;
    NSURLResponseRef failureResponse;
    NSURLAuthenticationChallengeSender* sender = nullptr;
};

// Authorities trusted besides the system's, as PEM text (empty: none). Read by every connection
// that starts later.
void SetAdditionalTrustedAuthorities(std::string pem);
std::string AdditionalTrustedAuthorities();
} // namespace network
