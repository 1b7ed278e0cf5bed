#pragma once
// Draw records as text, so that a frame drawn in one process is compared in another: tokens
// separated by spaces, texts prefixed with their length, floats written exactly (hexadecimal).
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecord.h"

namespace draw_record_text
{
class Writer
{
public:
    explicit Writer(std::ostream& out) : m_Out(out) {}
    Writer& Int(long long v)
    {
        m_Out << v << ' ';
        return *this;
    }
    Writer& Float(float v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%a", double(v));
        m_Out << text << ' ';
        return *this;
    }
    Writer& Floats(const std::vector<float>& values)
    {
        Int(static_cast<long long>(values.size()));
        for (float v : values) Float(v);
        return *this;
    }
    Writer& Text(const std::string& text)
    {
        m_Out << text.size() << ':' << text << ' ';
        return *this;
    }
    Writer& Rect(const RectT<int>& r) { return Int(r.x).Int(r.y).Int(r.width).Int(r.height); }
    void End() { m_Out << '\n'; }

private:
    std::ostream& m_Out;
};

// Reads what Writer wrote; the first malformed token leaves ok false and every later read 0.
class Reader
{
public:
    explicit Reader(std::istream& in) : m_In(in) {}
    bool ok = true;
    long long Int()
    {
        std::string token;
        if (!ok || !(m_In >> token)) return Fail();
        char* end = nullptr;
        const long long v = std::strtoll(token.c_str(), &end, 10);
        return *end == '\0' ? v : Fail();
    }
    float Float()
    {
        std::string token;
        if (!ok || !(m_In >> token)) return float(Fail());
        char* end = nullptr;
        const float v = std::strtof(token.c_str(), &end);
        return *end == '\0' ? v : float(Fail());
    }
    // A count no larger than the limit.
    size_t Count(size_t limit)
    {
        const long long n = Int();
        return n >= 0 && size_t(n) <= limit ? size_t(n) : size_t(Fail());
    }
    std::vector<float> Floats()
    {
        std::vector<float> values(Count(kMaxValues));
        for (float& v : values) v = Float();
        return values;
    }
    std::string Text()
    {
        size_t size = 0;
        if (!ok || !(m_In >> size) || m_In.get() != ':' || size > kMaxValues) return Fail(), std::string();
        std::string text(size, '\0');
        if (!m_In.read(text.data(), std::streamsize(size))) return Fail(), std::string();
        return text;
    }
    RectT<int> Rect()
    {
        RectT<int> r;
        r.x = int(Int());
        r.y = int(Int());
        r.width = int(Int());
        r.height = int(Int());
        return r;
    }
    // Whether another record follows.
    bool More()
    {
        m_In >> std::ws;
        return ok && m_In.peek() != std::char_traits<char>::eof();
    }

private:
    static constexpr size_t kMaxValues = size_t(1) << 26;
    long long Fail()
    {
        ok = false;
        return 0;
    }
    std::istream& m_In;
};
} // namespace draw_record_text

inline void WriteDrawRecord(std::ostream& out, const DrawRecord& r)
{
    draw_record_text::Writer w(out);
    w.Int(r.targetWidth).Int(r.targetHeight).Text(r.targetFormat).Int(r.backBuffer).Int(r.cleared);
    for (float c : r.clearColor) w.Float(c);
    w.Int(r.depthCleared).Float(r.clearDepth).Int(r.stencilCleared).Int(r.clearStencil);
    w.Int(r.clearInPass);
    for (float c : r.clearInPassColor) w.Float(c);
    w.Text(r.shader).Int(r.pass).Text(r.keywords).Int(int(r.primitive));
    w.Int(static_cast<long long>(r.channels.size()));
    for (const auto& [channel, values] : r.channels) w.Int(channel).Floats(values);
    w.Int(static_cast<long long>(r.absentChannels.size()));
    for (int channel : r.absentChannels) w.Int(channel);
    w.Int(static_cast<long long>(r.properties.size()));
    for (const auto& [name, values] : r.properties) w.Text(name).Floats(values);
    w.Int(static_cast<long long>(r.textures.size()));
    for (const auto& [name, t] : r.textures)
    {
        w.Text(name).Int(t.width).Int(t.height).Text(t.format).Int(t.texelsRead).Int(static_cast<long long>(t.texels.size()));
        for (uint8_t texel : t.texels) w.Int(texel);
        w.Int(t.filter).Int(t.wrapU).Int(t.wrapV);
    }
    const GfxBlendState& b = r.blend;
    w.Int(r.blendEnabled).Int(b.srcBlend).Int(b.dstBlend).Int(b.srcBlendAlpha).Int(b.dstBlendAlpha);
    w.Int(b.blendOp).Int(b.blendOpAlpha).Int(b.renderTargetWriteMask);
    w.Int(r.depth.depthFunc).Int(r.depth.depthWrite);
    const GfxStencilState& s = r.stencil;
    w.Int(s.stencilEnable).Int(s.readMask).Int(s.writeMask);
    for (int v : {s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront,
                  s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack})
        w.Int(v);
    w.Int(r.stencilRef).Int(int(r.cull)).Rect(r.viewport).Rect(r.scissor).Text(r.decodeFault);
    w.End();
}

// One record; false, with the record left partly read, when the text is not a record.
inline bool ReadDrawRecord(std::istream& in, DrawRecord& r)
{
    draw_record_text::Reader rd(in);
    r = DrawRecord();
    r.targetWidth = int(rd.Int());
    r.targetHeight = int(rd.Int());
    r.targetFormat = rd.Text();
    r.backBuffer = rd.Int() != 0;
    r.cleared = rd.Int() != 0;
    for (float& c : r.clearColor) c = rd.Float();
    r.depthCleared = rd.Int() != 0;
    r.clearDepth = rd.Float();
    r.stencilCleared = rd.Int() != 0;
    r.clearStencil = int(rd.Int());
    r.clearInPass = uint32_t(rd.Int());
    for (float& c : r.clearInPassColor) c = rd.Float();
    r.shader = rd.Text();
    r.pass = int(rd.Int());
    r.keywords = rd.Text();
    r.primitive = GfxPrimitiveType(rd.Int());
    for (size_t n = rd.Count(64); n > 0 && rd.ok; --n)
    {
        const int channel = int(rd.Int());
        r.channels[channel] = rd.Floats();
    }
    for (size_t n = rd.Count(64); n > 0 && rd.ok; --n) r.absentChannels.insert(int(rd.Int()));
    for (size_t n = rd.Count(4096); n > 0 && rd.ok; --n)
    {
        const std::string name = rd.Text();
        r.properties[name] = rd.Floats();
    }
    for (size_t n = rd.Count(64); n > 0 && rd.ok; --n)
    {
        const std::string name = rd.Text();
        DrawRecordTexture& t = r.textures[name];
        t.width = int(rd.Int());
        t.height = int(rd.Int());
        t.format = rd.Text();
        t.texelsRead = rd.Int() != 0;
        t.texels.resize(rd.Count(size_t(1) << 26));
        for (uint8_t& texel : t.texels) texel = uint8_t(rd.Int());
        t.filter = int(rd.Int());
        t.wrapU = int(rd.Int());
        t.wrapV = int(rd.Int());
    }
    GfxBlendState& b = r.blend;
    r.blendEnabled = rd.Int() != 0;
    b.srcBlend = uint8_t(rd.Int());
    b.dstBlend = uint8_t(rd.Int());
    b.srcBlendAlpha = uint8_t(rd.Int());
    b.dstBlendAlpha = uint8_t(rd.Int());
    b.blendOp = uint8_t(rd.Int());
    b.blendOpAlpha = uint8_t(rd.Int());
    b.renderTargetWriteMask = uint32_t(rd.Int());
    r.depth.depthFunc = uint8_t(rd.Int());
    r.depth.depthWrite = rd.Int() != 0;
    GfxStencilState& s = r.stencil;
    s.stencilEnable = rd.Int() != 0;
    s.readMask = uint8_t(rd.Int());
    s.writeMask = uint8_t(rd.Int());
    for (uint8_t* v : {&s.stencilFuncFront, &s.stencilPassOpFront, &s.stencilFailOpFront, &s.stencilZFailOpFront,
                       &s.stencilFuncBack, &s.stencilPassOpBack, &s.stencilFailOpBack, &s.stencilZFailOpBack})
        *v = uint8_t(rd.Int());
    r.stencilRef = int(rd.Int());
    r.cull = CullMode(rd.Int());
    r.viewport = rd.Rect();
    r.scissor = rd.Rect();
    r.decodeFault = rd.Text();
    return rd.ok;
}

// Every record of the text; false at the first that is not one.
inline bool ReadDrawRecords(std::istream& in, std::vector<DrawRecord>& records)
{
    records.clear();
    draw_record_text::Reader probe(in);
    while (probe.More())
    {
        records.emplace_back();
        if (!ReadDrawRecord(in, records.back())) return false;
    }
    return true;
}
