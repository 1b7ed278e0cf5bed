#include "tools/web_fixture_server/StatsEndpoint.h"

#include <cstdlib>
#include <utility>

#include "Kits/Crypto/Digest.h"

namespace
{
typedef std::vector<std::pair<std::string, std::string>> FormFields;

// The body's fields in order, values as sent; a leading "&" starts no field.
FormFields SplitForm(const std::string& body)
{
    FormFields fields;
    size_t at = !body.empty() && body[0] == '&' ? 1 : 0;
    while (at <= body.size())
    {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string field = body.substr(at, end - at);
        const size_t equals = field.find('=');
        fields.emplace_back(field.substr(0, equals), equals == std::string::npos ? std::string() : field.substr(equals + 1));
        at = end + 1;
    }
    return fields;
}

std::string DecodeForm(const std::string& value)
{
    std::string text;
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] == '+')
            text += ' ';
        else if (value[i] == '%' && i + 2 < value.size())
        {
            text += char(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else
            text += value[i];
    }
    return text;
}

bool IsDecimal(const std::string& text)
{
    if (text.empty()) return false;
    for (size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return text != "-";
}

std::string Keys(const FormFields& fields)
{
    std::string keys;
    for (const auto& field : fields) keys += field.first + " ";
    return keys;
}

std::string Value(const FormFields& fields, const char* key)
{
    for (const auto& field : fields)
        if (field.first == key) return field.second;
    return std::string();
}

long Number(const FormFields& fields, const char* key)
{
    return std::strtol(Value(fields, key).c_str(), nullptr, 10);
}
} // namespace

std::string StatsEndpoint::Answer(const WWWLoopbackServer::Request& request)
{
    if (request.method == "POST" && request.target == "/HWStats.cgi")
        CheckHardwareReport(request);
    else if (request.method == "POST" && request.target == "/HWStatsUpdate.cgi")
        CheckUpdateReport(request);
    else
        return WWWLoopbackServer::Response(404, "Not Found", "");
    return WWWLoopbackServer::Response(200, "OK", "");
}

std::vector<std::string> StatsEndpoint::Problems() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Problems;
}

void StatsEndpoint::Problem(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Problems.push_back(text);
}

void StatsEndpoint::CheckHeaders(const WWWLoopbackServer::Request& request, const char* report)
{
    const auto type = request.headers.find("content-type");
    if (type == request.headers.end() || type->second != "application/x-www-form-urlencoded")
        Problem(std::string(report) + ": content type");
    const auto version = request.headers.find("x-tovra-version");
    if (version == request.headers.end() || version->second != "5.3.5f1") Problem(std::string(report) + ": version header");
}

void StatsEndpoint::CheckHardwareReport(const WWWLoopbackServer::Request& request)
{
    ++m_HardwareReports;
    CheckHeaders(request, "hardware report");
    const FormFields fields = SplitForm(request.body);
    const std::string expectedKeys = "os cpu gfxname gfxvendor gfxversion gfxdriver gfxshader gfxapi gfxtex gfxrt "
                                     "gfxflags cpucount cpufreq ram vram screen dpi platform flags hash appId uuid "
                                     "model tovra build projectId ";
    if (Keys(fields) != expectedKeys) Problem("hardware report: fields " + Keys(fields));
    if (request.body.compare(0, 3, "os=") != 0) Problem("hardware report: first field");
    for (const char* key : {"gfxshader", "gfxapi", "gfxtex", "gfxrt", "gfxflags", "cpucount", "cpufreq", "ram", "vram",
                            "dpi", "platform", "flags"})
        if (!IsDecimal(Value(fields, key))) Problem(std::string("hardware report: ") + key + " is no number");

    const std::string os = DecodeForm(Value(fields, "os"));
    const std::string version = DecodeForm(Value(fields, "gfxversion"));
    const std::string driver = DecodeForm(Value(fields, "gfxdriver"));
    if (os.find(' ') == std::string::npos) Problem("hardware report: os is not name and version");
    if (Value(fields, "cpu").empty() || Value(fields, "gfxname").empty() || Value(fields, "uuid").empty())
        Problem("hardware report: empty identification");
    // The device's version text names the driver at its end; the report leaves it out.
    if (driver != "n/a" && version.size() > driver.size() &&
        version.compare(version.size() - driver.size() - 1, std::string::npos, " " + driver) == 0)
        Problem("hardware report: gfxversion keeps the driver");
    const long api = Number(fields, "gfxapi");
    if (api != 8 && api != 11) Problem("hardware report: gfxapi " + std::to_string(api));
    if ((Number(fields, "gfxtex") & 1) == 0 || (Number(fields, "gfxrt") & 1) == 0)
        Problem("hardware report: texture or target bit 0");
    const long always = 1 | 1 << 4 | 1 << 10 | 1 << 11, never = 1 << 8 | 1 << 9; // an OpenGL ES device
    if ((Number(fields, "gfxflags") & (always | never)) != always) Problem("hardware report: gfxflags");
    const long buildAlways = 1 << 6 | 1 << 11 | 1L << 30, buildNever = 0x3F700;
    if ((Number(fields, "flags") & (buildAlways | buildNever)) != buildAlways) Problem("hardware report: flags");
    if (Number(fields, "cpucount") < 1 || Number(fields, "cpufreq") != 0 || Number(fields, "ram") < 1)
        Problem("hardware report: processor or memory");
    const std::string screen = DecodeForm(Value(fields, "screen"));
    const size_t cross = screen.find(" x ");
    if (cross == std::string::npos || !IsDecimal(screen.substr(0, cross)) || !IsDecimal(screen.substr(cross + 3)))
        Problem("hardware report: screen " + screen);
    if (Value(fields, "platform") != "8" || Value(fields, "tovra") != "5.3.5f1") Problem("hardware report: platform");
    if (Value(fields, "appId").find(' ') != std::string::npos || DecodeForm(Value(fields, "appId")) != m_Expected.appId)
        Problem("hardware report: appId " + Value(fields, "appId"));
    if (Value(fields, "build") != m_Expected.build || Value(fields, "projectId") != m_Expected.projectId)
        Problem("hardware report: build or project");

    const std::string hashed = m_Expected.sharedText + Value(fields, "uuid") + os + DecodeForm(Value(fields, "cpu")) +
                               DecodeForm(Value(fields, "gfxname")) + DecodeForm(Value(fields, "gfxvendor")) + version;
    uint8_t digest[crypto::kMD5Length];
    if (!crypto::MD5(hashed.data(), hashed.size(), digest) || Value(fields, "hash") != crypto::ToHex(digest, sizeof digest))
        Problem("hardware report: hash");

    std::lock_guard<std::mutex> lock(m_Lock);
    m_DeviceIdentifier = Value(fields, "uuid");
}

void StatsEndpoint::CheckUpdateReport(const WWWLoopbackServer::Request& request)
{
    ++m_UpdateReports;
    CheckHeaders(request, "update report");
    const FormFields fields = SplitForm(request.body);
    if (request.body.compare(0, 11, "&projectId=") != 0) Problem("update report: first field");
    // Without an advertising identifier on this platform.
    if (Keys(fields) != "projectId lang tovra os appId uuid platform ") Problem("update report: fields " + Keys(fields));
    const std::string lang = Value(fields, "lang");
    if (Value(fields, "projectId") != m_Expected.projectId || Value(fields, "tovra") != "5.3.5f1" ||
        Value(fields, "platform") != "8" || (lang.size() != 0 && lang.size() != 2) ||
        DecodeForm(Value(fields, "appId")) != m_Expected.appId)
        Problem("update report: values");
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_DeviceIdentifier.empty() && Value(fields, "uuid") != m_DeviceIdentifier)
        m_Problems.push_back("update report: another device identifier");
}
