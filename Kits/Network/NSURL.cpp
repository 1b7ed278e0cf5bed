#include "Kits/Network/NSURL.h"

#include <curl/curl.h>

#include <cstdlib>

namespace network
{
namespace
{
struct CurlURL
{
    CURLU* handle = curl_url();
    ~CurlURL() { curl_url_cleanup(handle); }
    bool Get(CURLUPart part, std::string& out, unsigned flags = 0) const
    {
        char* text = nullptr;
        if (curl_url_get(handle, part, &text, flags) != CURLUE_OK || !text)
            return false;
        out = text;
        curl_free(text);
        return true;
    }
};

} // namespace

NSURLRef NSURL::URLWithString(const std::string& text)
{
    CurlURL url;
    if (curl_url_set(url.handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return nullptr;
    auto result = std::shared_ptr<NSURL>(new NSURL());
    NSURL& u = *result;
    if (!url.Get(CURLUPART_URL, u.m_Absolute) || !url.Get(CURLUPART_SCHEME, u.m_Scheme))
        return nullptr;
    u.m_HasUser = url.Get(CURLUPART_USER, u.m_User, CURLU_URLDECODE);
    url.Get(CURLUPART_PASSWORD, u.m_Password, CURLU_URLDECODE);
    url.Get(CURLUPART_HOST, u.m_Host);
    std::string port;
    if (url.Get(CURLUPART_PORT, port))
        u.m_Port = atoi(port.c_str());
    url.Get(CURLUPART_PATH, u.m_Path);
    u.m_HasQuery = url.Get(CURLUPART_QUERY, u.m_Query);
    u.m_HasFragment = url.Get(CURLUPART_FRAGMENT, u.m_Fragment);
    return result;
}

NSURLRef NSURL::URLByResolving(const std::string& relative) const
{
    CurlURL url;
    if (curl_url_set(url.handle, CURLUPART_URL, m_Absolute.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_set(url.handle, CURLUPART_URL, relative.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return nullptr;
    std::string absolute;
    if (!url.Get(CURLUPART_URL, absolute))
        return nullptr;
    return URLWithString(absolute);
}
} // namespace network
