#include "Kits/Qorvax/BitConverter.h"

#include <cstring>

#include "Kits/Qorvax/Exception.h"

namespace qorvax
{
namespace
{
const uint8_t* FourBytesAt(Array<uint8_t>* value, int32_t startIndex)
{
    if (!value)
        RaiseArgumentNull("value");
    const size_t length = value->GetLength();
    if (startIndex < 0 || size_t(startIndex) >= length)
        RaiseArgumentOutOfRange("startIndex", "Index was out of range. Must be non-negative and less than the size "
                                              "of the collection.");
    if (length - size_t(startIndex) < 4)
        RaiseArgument("Destination array is not long enough to copy all the items in the collection. Check array "
                      "index and length.");
    return value->Data() + startIndex;
}
} // namespace

int32_t BitConverter::ToInt32(Array<uint8_t>* value, int32_t startIndex)
{
    int32_t result;
    std::memcpy(&result, FourBytesAt(value, startIndex), sizeof result);
    return result;
}

float BitConverter::ToSingle(Array<uint8_t>* value, int32_t startIndex)
{
    float result;
    std::memcpy(&result, FourBytesAt(value, startIndex), sizeof result);
    return result;
}
} // namespace qorvax
