#include "Kits/Network/HTTPResponseHead.h"

#include <cctype>
#include <string_view>

namespace network
{
namespace
{
bool IsTokenChar(unsigned char c)
{
    if (c <= 32 || c >= 127)
        return false;
    return std::string_view("()<>@,;:\\\"/[]?={}").find(char(c)) == std::string_view::npos;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool ParseStatusLine(std::string_view line, HTTPResponseHead& head)
{
    // "HTTP/1.1 404 Not Found", "HTTP/2 200".
    if (line.substr(0, 5) != "HTTP/")
        return false;
    size_t space = line.find(' ');
    if (space == std::string_view::npos || space == 5)
        return false;
    std::string_view rest = line.substr(space + 1);
    if (rest.size() < 3 || !isdigit((unsigned char)rest[0]) || !isdigit((unsigned char)rest[1]) ||
        !isdigit((unsigned char)rest[2]) || (rest.size() > 3 && rest[3] != ' '))
        return false;
    head.statusCode = (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
    if (head.statusCode < 100)
        return false;
    head.reason = std::string(rest.size() > 4 ? Trim(rest.substr(4)) : std::string_view());
    for (unsigned char c : head.reason)
        if (c < 32 && c != '\t')
            return false;
    return true;
}
} // namespace

bool ParseHTTPResponseHead(const char* bytes, size_t length, HTTPResponseHead& head, std::string& error)
{
    head = HTTPResponseHead();
    std::string_view text(bytes, length);
    bool first = true;
    while (!text.empty())
    {
        size_t end = text.find('\n');
        if (end == std::string_view::npos)
        {
            error = "header line without an end";
            return false;
        }
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first)
        {
            if (!ParseStatusLine(line, head))
            {
                error = "bad status line";
                return false;
            }
            first = false;
            continue;
        }
        if (line.empty())
        {
            if (!text.empty())
            {
                error = "data after the end of the header";
                return false;
            }
            break;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
        {
            error = "header line without a name";
            return false;
        }
        std::string_view name = line.substr(0, colon);
        for (unsigned char c : name)
            if (!IsTokenChar(c))
            {
                error = "bad header name";
                return false;
            }
        std::string_view value = Trim(line.substr(colon + 1));
        for (unsigned char c : value)
            if ((c < 32 && c != '\t') || c == 127)
            {
                error = "control byte in a header value";
                return false;
            }
        std::string& slot = head.fields[std::string(name)];
        if (!slot.empty())
            slot += ", ";
        slot += value;
    }
    if (first)
    {
        error = "empty header";
        return false;
    }
    return true;
}

std::string LocalizedStringForStatusCode(int statusCode)
{
    switch (statusCode)
    {
    case 100: return "continue";
    case 101: return "switching protocols";
    case 200: return "no error";
    case 201: return "created";
    case 202: return "accepted";
    case 203: return "non-authoritative information";
    case 204: return "no content";
    case 205: return "reset content";
    case 206: return "partial content";
    case 300: return "multiple choices";
    case 301: return "moved permanently";
    case 302: return "found";
    case 303: return "see other";
    case 304: return "not modified";
    case 305: return "needs proxy";
    case 307: return "temporarily redirected";
    case 308: return "permanent redirect";
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 402: return "payment required";
    case 403: return "forbidden";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 406: return "unacceptable";
    case 407: return "proxy authentication required";
    case 408: return "request timed out";
    case 409: return "conflict";
    case 410: return "no longer exists";
    case 411: return "length required";
    case 412: return "precondition failed";
    case 413: return "request too large";
    case 414: return "requested URL too long";
    case 415: return "unsupported media type";
    case 416: return "requested range not satisfiable";
    case 417: return "expectation failed";
    case 429: return "too many requests";
    case 500: return "internal server error";
    case 501: return "unimplemented";
    case 502: return "bad gateway";
    case 503: return "service unavailable";
    case 504: return "gateway timed out";
    case 505: return "unsupported version";
    }
    if (statusCode >= 100 && statusCode < 200)
        return "informational";
    if (statusCode >= 200 && statusCode < 300)
        return "success";
    if (statusCode >= 300 && statusCode < 400)
        return "redirected";
    if (statusCode >= 400 && statusCode < 500)
        return "client error";
    if (statusCode >= 500 && statusCode < 600)
        return "server error";
    return "unknown";
}
} // namespace network
