#include "Kits/Network/URLLoading.h"

#include <strings.h>

#include <mutex>

namespace network
{
const char* const NSURLAuthenticationMethodDefault = "NSURLAuthenticationMethodDefault";
const char* const NSURLAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";
const char* const NSURLAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

void NSMutableURLRequest::setValueForHTTPHeaderField(const std::string& value, const std::string& name)
{
    for (auto& field : headerFields)
        if (strcasecmp(field.first.c_str(), name.c_str()) == 0)
        {
            field.second = value;
            return;
        }
    headerFields.emplace_back(name, value);
}

const std::string* NSMutableURLRequest::valueForHTTPHeaderField(const std::string& name) const
{
    for (const auto& field : headerFields)
        if (strcasecmp(field.first.c_str(), name.c_str()) == 0)
            return &field.second;
    return nullptr;
}

namespace
{
bool IsToken(const std::string& text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
    {
        if (c <= 32 || c >= 127)
            return false;
        for (const char* s = "()<>@,;:\\\"/[]?={}"; *s; ++s)
            if (c == (unsigned char)*s)
                return false;
    }
    return true;
}
} // namespace

bool IsValidHTTPRequest(const NSMutableURLRequest& request, std::string& error)
{
    if (!IsToken(request.HTTPMethod))
    {
        error = "The request's method is not an HTTP token.";
        return false;
    }
    for (const auto& field : request.headerFields)
    {
        if (!IsToken(field.first))
        {
            error = "A request header name is not an HTTP token.";
            return false;
        }
        for (char c : field.second)
            if (c == '\r' || c == '\n' || c == '\0')
            {
                error = "A request header value holds a line break.";
                return false;
            }
    }
    return true;
}

namespace
{
std::mutex gTrustLock;
std::string gAdditionalAuthorities;
} // namespace

void SetAdditionalTrustedAuthorities(std::string pem)
{
    std::lock_guard<std::mutex> lock(gTrustLock);
    gAdditionalAuthorities = std::move(pem);
}

std::string AdditionalTrustedAuthorities()
{
    std::lock_guard<std::mutex> lock(gTrustLock);
    return gAdditionalAuthorities;
}
} // namespace network
