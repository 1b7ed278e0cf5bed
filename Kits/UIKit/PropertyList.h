#pragma once
#include <string>

#include "Kits/UIKit/Foundation.h"

// XML property lists: <plist> holding one of dict, array, string, integer, real, true, false,
// data (base64) or date.
namespace uikit
{
// The root object, or null with a reason in `error` when the text is not a property list.
id ReadPropertyList(const char* text, size_t length, std::string* error);
id ReadPropertyListFile(const std::string& path, std::string* error);

// The XML text of a property list; objects that a property list cannot hold are left out.
std::string WritePropertyList(const id& root);
} // namespace uikit
