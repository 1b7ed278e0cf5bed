// Arbitrary first blocks of a download through the archive probe: it answers true exactly when the
// bytes up to the first NUL are one of the four archive signatures.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/WebRequest/WWW.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string start = size == 0 ? std::string() : std::string(bytes, strnlen(bytes, size));
    const bool expected =
        start == "TovraFS" || start == "TovraWeb" || start == "TovraRaw" || start == "TovraArchive";
    if (IsArchiveDownloadStart(data, size) != expected) abort();
    return 0;
}
