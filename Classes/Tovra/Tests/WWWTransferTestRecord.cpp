#include "Classes/Tovra/Tests/WWWTransferTestRecord.h"

std::string WWWTransferTestRecord::Kinds() const
{
    std::string kinds;
    for (const Event& e : Events())
    {
        if (e.kind == "sent" || (e.kind == "data" && !kinds.empty() && kinds.ends_with("data")))
            continue;
        kinds += (kinds.empty() ? "" : " ") + e.kind;
    }
    return kinds;
}

std::string WWWTransferTestRecord::Data() const
{
    std::string data;
    for (const Event& e : Events())
        if (e.kind == "data")
            data += e.text;
    return data;
}

const WWWTransferCallbacks WWWTransferTestRecord::kCallbacks = {
    [](void* r, int status, uint32_t expected, const char* text) {
        static_cast<WWWTransferTestRecord*>(r)->Add({"response", status, expected, text ? text : "", text == nullptr});
    },
    [](void* r, const uint8_t* bytes, uint32_t length, uint32_t expected) {
        static_cast<WWWTransferTestRecord*>(r)->Add(
            {"data", length, expected, std::string(reinterpret_cast<const char*>(bytes), length), false});
    },
    [](void* r, int64_t written, int64_t expected) {
        static_cast<WWWTransferTestRecord*>(r)->Add({"sent", written, expected, "", true});
    },
    [](void* r, int code, const char* message) {
        static_cast<WWWTransferTestRecord*>(r)->Add({"error", code, 0, message ? message : "", message == nullptr});
    },
    [](void* r) { static_cast<WWWTransferTestRecord*>(r)->Add({"finished", 0, 0, "", true}); },
};
