#pragma once
#include <cstddef>
#include <map>
#include <string>

// What a script asks to send: the method, the URL and the request headers, the latter in a map
// ordered by byte-wise comparison of the names (so case variants are separate entries).
typedef std::map<std::string, std::string> WWWHeaders;

enum RequestMethodCode
{
    kRequestMethodGet = 0,
    kRequestMethodPost = 1,
    kRequestMethodPut = 2,
    kRequestMethodHead = 3,
    kRequestMethodCustom = 4,
};

// "GET", "POST", "PUT", "HEAD", the custom text for code 4, "unknown" for any other code.
std::string GetRequestMethodText(int code, const std::string& customMethod);

// An RFC 7230 token: one or more of the letters, digits and !#$%&'*+-.^_`|~.
bool IsHTTPToken(const std::string& text);

constexpr size_t kMaxRequestURLLength = 64 * 1024;
constexpr size_t kMaxRequestHeaderBytes = 256 * 1024;

// Why the request must not be sent, or null when it may: a URL that is empty, longer than the
// limit or holds control characters (CR and LF among them); a method that is not a token; a header
// name that is not a token or a value with CR, LF or NUL; headers larger than the limit. The text
// names no value, since values may be credentials.
const char* CheckRequestHead(const char* url, const std::string& method, const WWWHeaders& headers);
