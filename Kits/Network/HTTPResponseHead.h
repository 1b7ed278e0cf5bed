#pragma once
#include <cstddef>
#include <map>
#include <string>

// The head of an HTTP response as it arrives on the wire: the status line and the header fields.
namespace network
{
// Header fields by name; a repeated field keeps its values joined with ", ".
using HTTPHeaderFields = std::map<std::string, std::string>;

struct HTTPResponseHead
{
    int statusCode = 0;
    std::string reason;
    HTTPHeaderFields fields;
};

// Parses one header block (status line, field lines, each ended by CRLF or LF, optionally the
// empty line). False, with `error` set, for a block that is not an HTTP/1.x or HTTP/2 response head:
// a bad status line, a field line without a name and colon, or a name or value with control bytes.
bool ParseHTTPResponseHead(const char* bytes, size_t length, HTTPResponseHead& head, std::string& error);

// The platform's localized text for a status code: lower case; "no error" for 200.
std::string LocalizedStringForStatusCode(int statusCode);
} // namespace network
