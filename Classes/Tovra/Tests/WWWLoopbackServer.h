#pragma once
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Certificates made for one test run with OpenSSL: an authority, a server certificate it signs for
// 127.0.0.1 and localhost, and a self-signed one for the same names. All PEM text.
struct WWWTestCertificates
{
    std::string authorityCert;
    std::string serverCert, serverKey;
    std::string selfSignedCert, selfSignedKey;
    static const WWWTestCertificates& Get();
};

// An HTTP/1.1 server on the loopback address, plain or over TLS with the given certificate. One
// request per connection; each connection is served on a thread of its own.
class WWWLoopbackServer
{
public:
    struct Request
    {
        std::string method, target, body;
        // Names in lower case.
        std::map<std::string, std::string> headers;
        bool Has(const std::string& name) const { return headers.count(name) != 0; }
    };
    // Answers the whole response text. `stopping` turns true when the server shuts down, so a
    // handler that holds a request can give up.
    using Handler = std::function<std::string(const Request&, const std::atomic<bool>& stopping)>;
    // Writes the response piece by piece through `write`, which answers false once the client
    // has gone (so an endless body can end).
    using Write = std::function<bool(const std::string&)>;
    using Streamer = std::function<void(const Request&, const Write& write, const std::atomic<bool>& stopping)>;

    explicit WWWLoopbackServer(Handler handler, const std::string& certPEM = {}, const std::string& keyPEM = {});
    explicit WWWLoopbackServer(Streamer streamer);
    ~WWWLoopbackServer();

    std::string URL(const std::string& target, const std::string& userInfo = {}) const;
    std::vector<Request> Requests() const;
    // TLS connections that ended in the handshake (a client that did not trust the certificate).
    int FailedHandshakes() const { return m_FailedHandshakes.load(); }

    static std::string Response(int status, const std::string& reason, const std::string& body,
                                const std::vector<std::string>& extraHeaders = {}, bool withLength = true);

private:
    void Accept();
    void Serve(int fd);

    Streamer m_Streamer;
    SSL_CTX* m_TLS = nullptr;
    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::atomic<int> m_FailedHandshakes{0};
    std::thread m_Acceptor;
    mutable std::mutex m_Lock;
    std::vector<std::thread> m_Workers;
    std::vector<Request> m_Requests;
};

// A TLS server on the loopback address that never finishes a handshake: it takes one connection
// and the client's first handshake bytes and never answers. It has no thread: the test drives it.
class WWWStalledHandshakeServer
{
public:
    WWWStalledHandshakeServer();
    ~WWWStalledHandshakeServer();

    std::string URL() const;
    // True once a client connected and sent the start of a TLS handshake.
    bool AwaitClientHello(std::chrono::milliseconds limit);
    // True once that client closed its connection (what it still sent is read and dropped).
    bool AwaitClientClosed(std::chrono::milliseconds limit);

private:
    int m_Listen = -1;
    int m_Client = -1;
    int m_Port = 0;
};
