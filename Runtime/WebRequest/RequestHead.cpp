#include "Runtime/WebRequest/RequestHead.h"

#include <cstring>

std::string GetRequestMethodText(int code, const std::string& customMethod)
{
    switch (code)
    {
    case kRequestMethodGet: return "GET";
    case kRequestMethodPost: return "POST";
    case kRequestMethodPut: return "PUT";
    case kRequestMethodHead: return "HEAD";
    case kRequestMethodCustom: return customMethod;
    default: return "unknown";
    }
}

bool IsHTTPToken(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool alnum = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!alnum && (c == '\0' || std::strchr("!#$%&'*+-.^_`|~", c) == nullptr)) return false;
    }
    return true;
}

const char* CheckRequestHead(const char* url, const std::string& method, const WWWHeaders& headers)
{
    const size_t urlLength = url != nullptr ? strnlen(url, kMaxRequestURLLength + 1) : 0;
    if (urlLength == 0 || urlLength > kMaxRequestURLLength) return "The request's URL is empty or too long";
    for (size_t i = 0; i < urlLength; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7F) return "The request's URL holds control characters";
    }
    if (!IsHTTPToken(method)) return "The request's method is not a valid HTTP method name";
    size_t total = 0;
    for (const auto& header : headers)
    {
        if (!IsHTTPToken(header.first)) return "A request header's name is not a valid HTTP header name";
        if (header.second.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return "A request header's value holds a line break";
        total += header.first.size() + header.second.size() + 4;
        if (total > kMaxRequestHeaderBytes) return "The request's headers are too large";
    }
    return nullptr;
}
