#pragma once
#include <string>

#include "Kits/UIKit/Foundation.h"

// Text crossing between the engine (UTF-8 strings) and the platform's text objects.
// A null object, or one without a UTF-8 form, gives the empty string.
std::string StringFromNSString(const uikit::NSString* text);
std::string StringFromNSString(const uikit::id& text);
// The empty text object for a null pointer or bytes that are not valid UTF-8.
uikit::NSStringRef NSStringFromString(const char* text);
uikit::NSStringRef NSStringFromString(const std::string& text);
