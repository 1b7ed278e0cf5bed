// The property-list reader over arbitrary bytes: either a reason for refusing the text, or an
// object whose written form reads back equal.
#include <cstdlib>
#include <string>

#include "Kits/UIKit/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    uikit::id root = uikit::ReadPropertyList(reinterpret_cast<const char*>(data), size, &error);
    if (root == nullptr)
    {
        if (error.empty())
            abort();
        return 0;
    }
    std::string written = uikit::WritePropertyList(root);
    uikit::id back = uikit::ReadPropertyList(written.data(), written.size(), &error);
    // NaN never equals itself; everything else must survive a round trip.
    if (back == nullptr || (!uikit::IsEqual(root, back) && written.find("<real>nan</real>") == std::string::npos))
        abort();
    return 0;
}
