#include "Kits/UIKit/PropertyList.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace uikit
{
namespace
{
// Deeper nesting is treated as damage so that hostile files cannot exhaust the stack.
constexpr int kMaxDepth = 256;

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool DecodeBase64(const char* text, std::vector<uint8_t>& out)
{
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (const char* p = text; *p != '\0'; ++p)
    {
        char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == '=')
        {
            padding = true;
            continue;
        }
        const char* at = strchr(kBase64, c);
        if (at == nullptr || padding)
            return false;
        bits = (bits << 6) | uint32_t(at - kBase64);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            out.push_back(uint8_t(bits >> count));
        }
    }
    return true;
}

std::string EncodeBase64(const std::vector<uint8_t>& bytes)
{
    std::string text;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3)
    {
        uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6)
            text += kBase64[(v >> s) & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0)
    {
        uint32_t v = bytes[i] << 16;
        if (rest == 2)
            v |= bytes[i + 1] << 8;
        text += kBase64[(v >> 18) & 63];
        text += kBase64[(v >> 12) & 63];
        text += rest == 2 ? kBase64[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool ParseInteger(const char* text, int64_t& value)
{
    while (*text == ' ' || *text == '\n' || *text == '\t' || *text == '\r')
        ++text;
    if (*text == '\0')
        return false;
    errno = 0;
    char* end = nullptr;
    value = strtoll(text, &end, 10);
    if (errno != 0)
        return false;
    while (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')
        ++end;
    return *end == '\0';
}

bool ParseReal(const char* text, double& value)
{
    char* end = nullptr;
    value = strtod(text, &end);
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')
        ++end;
    return *end == '\0';
}

id ReadNode(const pugi::xml_node& node, int depth, std::string* error)
{
    auto fail = [&](const std::string& reason) -> id {
        if (error != nullptr && error->empty())
            *error = reason;
        return nullptr;
    };
    if (depth > kMaxDepth)
        return fail("nesting too deep");
    const char* name = node.name();
    if (strcmp(name, "string") == 0)
        return std::make_shared<NSString>(node.child_value());
    if (strcmp(name, "integer") == 0)
    {
        int64_t value;
        if (!ParseInteger(node.child_value(), value))
            return fail(std::string("bad integer \"") + node.child_value() + "\"");
        return NSNumber::WithLongLong(value);
    }
    if (strcmp(name, "real") == 0)
    {
        double value;
        if (!ParseReal(node.child_value(), value))
            return fail(std::string("bad real \"") + node.child_value() + "\"");
        return NSNumber::WithDouble(value);
    }
    if (strcmp(name, "true") == 0 || strcmp(name, "false") == 0)
        return NSNumber::WithBool(name[0] == 't');
    if (strcmp(name, "data") == 0)
    {
        std::vector<uint8_t> bytes;
        if (!DecodeBase64(node.child_value(), bytes))
            return fail("bad base64 data");
        return std::make_shared<NSData>(std::move(bytes));
    }
    if (strcmp(name, "date") == 0)
    {
        id date = NSDate::WithISO8601(node.child_value());
        return date != nullptr ? date : fail(std::string("bad date \"") + node.child_value() + "\"");
    }
    if (strcmp(name, "array") == 0)
    {
        std::vector<id> items;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        {
            if (child.type() != pugi::node_element)
                continue;
            id item = ReadNode(child, depth + 1, error);
            if (item == nullptr)
                return nullptr;
            items.push_back(std::move(item));
        }
        return std::make_shared<NSArray>(std::move(items));
    }
    if (strcmp(name, "dict") == 0)
    {
        NSDictionary::Entries entries;
        pugi::xml_node child = node.first_child();
        for (; child; child = child.next_sibling())
        {
            if (child.type() != pugi::node_element)
                continue;
            if (strcmp(child.name(), "key") != 0)
                return fail(std::string("dict entry <") + child.name() + "> where a key belongs");
            std::string key = child.child_value();
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element)
                value = value.next_sibling();
            if (!value)
                return fail("key \"" + key + "\" without a value");
            id object = ReadNode(value, depth + 1, error);
            if (object == nullptr)
                return nullptr;
            entries[key] = std::move(object);
            child = value;
        }
        return std::make_shared<NSDictionary>(std::move(entries));
    }
    return fail(std::string("unknown element <") + name + ">");
}

// False when the object is of a kind a property list cannot hold (nothing written).
bool WriteNode(const id& object, pugi::xml_node parent)
{
    if (auto* s = As<NSString>(object))
        parent.append_child("string").text().set(s->UTF8String().c_str());
    else if (auto* n = As<NSNumber>(object))
    {
        if (n->IsBoolean())
            parent.append_child(n->boolValue() ? "true" : "false");
        else if (n->IsFloating())
        {
            // Seventeen digits bring a double back bit for bit.
            char text[64];
            double v = n->doubleValue();
            if (std::isnan(v))
                snprintf(text, sizeof text, "nan");
            else if (std::isinf(v))
                snprintf(text, sizeof text, v > 0 ? "+infinity" : "-infinity");
            else
                snprintf(text, sizeof text, "%.17g", v);
            parent.append_child("real").text().set(text);
        }
        else
            parent.append_child("integer").text().set(std::to_string(n->longLongValue()).c_str());
    }
    else if (auto* d = As<NSData>(object))
        parent.append_child("data").text().set(EncodeBase64(d->Bytes()).c_str());
    else if (auto* t = As<NSDate>(object))
    {
        // A date outside the years a property list can name is left out.
        std::string text = t->ISO8601Text();
        if (text.empty())
            return false;
        parent.append_child("date").text().set(text.c_str());
    }
    else if (auto* a = As<NSArray>(object))
    {
        pugi::xml_node array = parent.append_child("array");
        for (const id& item : a->Items())
            WriteNode(item, array);
    }
    else if (auto* dict = As<NSDictionary>(object))
    {
        pugi::xml_node node = parent.append_child("dict");
        for (const auto& [key, value] : dict->EntriesMap())
        {
            pugi::xml_node keyNode = node.append_child("key");
            keyNode.text().set(key.c_str());
            if (!WriteNode(value, node))
                node.remove_child(keyNode);
        }
    }
    else
        return false;
    return true;
}
} // namespace

id ReadPropertyList(const char* text, size_t length, std::string* error)
{
    if (error != nullptr)
        error->clear();
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text, length);
    if (!parsed)
    {
        if (error != nullptr)
            *error = std::string("not XML: ") + parsed.description();
        return nullptr;
    }
    pugi::xml_node plist = document.child("plist");
    if (!plist)
    {
        if (error != nullptr)
            *error = "no <plist> element";
        return nullptr;
    }
    pugi::xml_node root = plist.first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    if (!root)
    {
        if (error != nullptr)
            *error = "empty <plist>";
        return nullptr;
    }
    return ReadNode(root, 0, error);
}

id ReadPropertyListFile(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        if (error != nullptr)
            *error = "cannot open " + path;
        return nullptr;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    std::string text = buffer.str();
    return ReadPropertyList(text.data(), text.size(), error);
}

std::string WritePropertyList(const id& root)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    WriteNode(root, plist);
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}
} // namespace uikit
