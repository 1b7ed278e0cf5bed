#include "Classes/Tovra/Tests/WWWLoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace
{
std::string PEMOfCert(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    std::string text(data, size);
    BIO_free(bio);
    return text;
}

std::string PEMOfKey(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    std::string text(data, size);
    BIO_free(bio);
    return text;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`, signed by the issuer (itself when null).
X509* MakeCert(EVP_PKEY* key, const char* commonName, long serial, bool authority, X509* issuer, EVP_PKEY* issuerKey)
{
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    if (authority)
    {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(cert, signer, NID_subject_key_identifier, "hash");
    }
    else
    {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

// A listening socket on a free loopback port.
int ListenOnLoopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 128) != 0)
        throw std::runtime_error("test server cannot listen");
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}
} // namespace

const WWWTestCertificates& WWWTestCertificates::Get()
{
    static const WWWTestCertificates certificates = [] {
        WWWTestCertificates c;
        EVP_PKEY* authorityKey = EVP_EC_gen("P-256");
        EVP_PKEY* serverKey = EVP_EC_gen("P-256");
        EVP_PKEY* selfKey = EVP_EC_gen("P-256");
        X509* authority = MakeCert(authorityKey, "Tovra Test Authority", 1, true, nullptr, nullptr);
        X509* server = MakeCert(serverKey, "127.0.0.1", 2, false, authority, authorityKey);
        X509* self = MakeCert(selfKey, "127.0.0.1", 3, false, nullptr, nullptr);
        c.authorityCert = PEMOfCert(authority);
        c.serverCert = PEMOfCert(server);
        c.serverKey = PEMOfKey(serverKey);
        c.selfSignedCert = PEMOfCert(self);
        c.selfSignedKey = PEMOfKey(selfKey);
        X509_free(authority);
        X509_free(server);
        X509_free(self);
        EVP_PKEY_free(authorityKey);
        EVP_PKEY_free(serverKey);
        EVP_PKEY_free(selfKey);
        return c;
    }();
    return certificates;
}

WWWLoopbackServer::WWWLoopbackServer(Streamer streamer) : m_Streamer(std::move(streamer))
{
    m_Listen = ListenOnLoopback(m_Port);
    m_Acceptor = std::thread([this] { Accept(); });
}

WWWLoopbackServer::WWWLoopbackServer(Handler handler, const std::string& certPEM, const std::string& keyPEM)
    : m_Streamer([handler = std::move(handler)](const Request& request, const Write& write,
                                                const std::atomic<bool>& stopping) { write(handler(request, stopping)); })
{
    if (!certPEM.empty())
    {
        m_TLS = SSL_CTX_new(TLS_server_method());
        BIO* certBio = BIO_new_mem_buf(certPEM.data(), int(certPEM.size()));
        X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
        BIO* keyBio = BIO_new_mem_buf(keyPEM.data(), int(keyPEM.size()));
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        if (SSL_CTX_use_certificate(m_TLS, cert) != 1 || SSL_CTX_use_PrivateKey(m_TLS, key) != 1)
            throw std::runtime_error("test server certificate refused");
        X509_free(cert);
        EVP_PKEY_free(key);
        BIO_free(certBio);
        BIO_free(keyBio);
    }
    m_Listen = ListenOnLoopback(m_Port);
    m_Acceptor = std::thread([this] { Accept(); });
}

WWWLoopbackServer::~WWWLoopbackServer()
{
    m_Stopping = true;
    m_Acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        workers.swap(m_Workers);
    }
    for (std::thread& worker : workers)
        worker.join();
    close(m_Listen);
    if (m_TLS)
        SSL_CTX_free(m_TLS);
}

std::string WWWLoopbackServer::URL(const std::string& target, const std::string& userInfo) const
{
    return std::string(m_TLS ? "https://" : "http://") + userInfo + (userInfo.empty() ? "" : "@") + "127.0.0.1:" +
           std::to_string(m_Port) + target;
}

std::vector<WWWLoopbackServer::Request> WWWLoopbackServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Requests;
}

std::string WWWLoopbackServer::Response(int status, const std::string& reason, const std::string& body,
                                        const std::vector<std::string>& extraHeaders, bool withLength)
{
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nConnection: close\r\n";
    if (withLength)
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    for (const std::string& header : extraHeaders)
        text += header + "\r\n";
    return text + "\r\n" + body;
}

void WWWLoopbackServer::Accept()
{
    while (!m_Stopping)
    {
        pollfd waiting{m_Listen, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0)
            continue;
        int fd = accept(m_Listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Workers.emplace_back([this, fd] { Serve(fd); });
    }
}

void WWWLoopbackServer::Serve(int fd)
{
    SSL* tls = nullptr;
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (m_TLS)
    {
        tls = SSL_new(m_TLS);
        SSL_set_fd(tls, fd);
        if (SSL_accept(tls) != 1)
        {
            ++m_FailedHandshakes;
            SSL_free(tls);
            close(fd);
            return;
        }
    }
    auto receive = [&](char* buffer, int size) { return tls ? SSL_read(tls, buffer, size) : int(recv(fd, buffer, size, 0)); };
    auto sendAll = [&](const std::string& text) {
        size_t sent = 0;
        while (sent < text.size())
        {
            int n = tls ? SSL_write(tls, text.data() + sent, int(text.size() - sent))
                        : int(send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            sent += size_t(n);
        }
        return true;
    };
    std::string input;
    char buffer[4096];
    size_t headEnd;
    while ((headEnd = input.find("\r\n\r\n")) == std::string::npos)
    {
        int n = receive(buffer, sizeof buffer);
        if (n <= 0)
            break;
        input.append(buffer, size_t(n));
    }
    if (headEnd != std::string::npos)
    {
        Request request;
        std::string head = input.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        size_t space1 = first.find(' '), space2 = first.rfind(' ');
        request.method = first.substr(0, space1);
        request.target = first.substr(space1 + 1, space2 - space1 - 1);
        size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (at < head.size())
        {
            size_t end = head.find("\r\n", at);
            if (end == std::string::npos)
                end = head.size();
            std::string line = head.substr(at, end - at);
            size_t colon = line.find(':');
            if (colon != std::string::npos)
            {
                std::string name = line.substr(0, colon);
                for (char& c : name)
                    c = char(tolower((unsigned char)c));
                size_t value = line.find_first_not_of(' ', colon + 1);
                request.headers[name] = value == std::string::npos ? "" : line.substr(value);
            }
            at = end + 2;
        }
        request.body = input.substr(headEnd + 4);
        size_t length = request.Has("content-length") ? std::stoul(request.headers["content-length"]) : 0;
        while (request.body.size() < length)
        {
            int n = receive(buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.body.append(buffer, size_t(n));
        }
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Requests.push_back(request);
        }
        m_Streamer(request, sendAll, m_Stopping);
    }
    if (tls)
    {
        SSL_shutdown(tls);
        SSL_free(tls);
    }
    close(fd);
}

WWWStalledHandshakeServer::WWWStalledHandshakeServer()
{
    m_Listen = ListenOnLoopback(m_Port);
}

WWWStalledHandshakeServer::~WWWStalledHandshakeServer()
{
    if (m_Client >= 0)
        close(m_Client);
    close(m_Listen);
}

std::string WWWStalledHandshakeServer::URL() const
{
    return "https://127.0.0.1:" + std::to_string(m_Port) + "/";
}

bool WWWStalledHandshakeServer::AwaitClientHello(std::chrono::milliseconds limit)
{
    pollfd listening{m_Listen, POLLIN, 0};
    if (poll(&listening, 1, int(limit.count())) <= 0)
        return false;
    m_Client = accept(m_Listen, nullptr, nullptr);
    if (m_Client < 0)
        return false;
    pollfd client{m_Client, POLLIN, 0};
    unsigned char recordType = 0;
    // A TLS record of type 22 opens every handshake.
    return poll(&client, 1, int(limit.count())) > 0 && recv(m_Client, &recordType, 1, 0) == 1 && recordType == 22;
}

bool WWWStalledHandshakeServer::AwaitClientClosed(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd client{m_Client, POLLIN, 0};
        if (poll(&client, 1, int(std::max<int64_t>(0, left.count()))) <= 0)
            return false;
        const ssize_t got = recv(m_Client, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno == ECONNRESET))
            return true;
        if (got < 0)
            return false;
    }
}
