#include "Platform/iOS/StringConversions.h"

std::string StringFromNSString(const uikit::NSString* text)
{
    return text != nullptr ? text->UTF8String() : std::string();
}

std::string StringFromNSString(const uikit::id& text)
{
    return StringFromNSString(uikit::As<uikit::NSString>(text));
}

uikit::NSStringRef NSStringFromString(const char* text)
{
    uikit::NSStringRef made = uikit::NSString::WithUTF8(text);
    return made != nullptr ? made : std::make_shared<uikit::NSString>(std::string());
}

uikit::NSStringRef NSStringFromString(const std::string& text)
{
    uikit::NSStringRef made = uikit::NSString::WithUTF8(text.data(), text.size());
    return made != nullptr ? made : std::make_shared<uikit::NSString>(std::string());
}
