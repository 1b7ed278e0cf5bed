// The response head of an HTTP answer over arbitrary bytes: either a reason for refusing it, or a
// response the transport turns into the engine's header text, whose status line comes first.
#include <cstdlib>
#include <memory>
#include <string>

#include "Classes/Tovra/WWWConnection.h"
#include "Kits/Network/HTTPResponseHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    network::HTTPResponseHead head;
    std::string error;
    if (!network::ParseHTTPResponseHead(reinterpret_cast<const char*>(data), size, head, error))
    {
        if (error.empty())
            abort();
        return 0;
    }
    if (head.statusCode < 100 || head.statusCode > 999)
        abort();
    for (const auto& [name, value] : head.fields)
        if (name.empty() || name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            abort();
    auto url = network::NSURL::URLWithString("https://127.0.0.1/");
    auto delegate = std::make_shared<TovraWWWConnectionDelegate>();
    delegate->handleResponse(std::make_shared<network::NSHTTPURLResponse>(url, head.statusCode, "HTTP/1.1", head.fields, -1));
    if (delegate->status() != head.statusCode || delegate->estimatedLength() != 0)
        abort();
    return 0;
}
