#include "Kits/Metal/MTLExecution.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/Metal/MTLDrawObserver.h"
#include "Kits/Metal/MTLGPU.h"
#include "Kits/Metal/MetalValidation.h"

namespace mtl
{
namespace
{
enum class Attachment
{
    Colour,
    Depth,
    Stencil,
};

const char* NameOf(Attachment kind)
{
    switch (kind)
    {
    case Attachment::Colour: return "colour";
    case Attachment::Depth: return "depth";
    default: return "stencil";
    }
}

bool FormatFits(Attachment kind, uint32_t format)
{
    const MTLPixelFormatLayout* layout = GetMTLPixelFormatLayout(format);
    if (layout == nullptr) return false;
    switch (kind)
    {
    case Attachment::Colour: return layout->kind == MTLPixelKind::Colour;
    case Attachment::Depth: return layout->kind == MTLPixelKind::Depth;
    default: return layout->kind == MTLPixelKind::Stencil;
    }
}

// The bytes of the attachment's plane, or null when it does not fit its texture.
uint8_t* PlaneOf(MTLTexture& texture, int level, int slice, int depthPlane, size_t& pixels)
{
    std::vector<uint8_t>* image = texture.image(level, slice);
    const MTLPixelFormatLayout* layout = GetMTLPixelFormatLayout(texture.pixelFormat());
    if (image == nullptr || layout == nullptr || layout->kind == MTLPixelKind::Compressed || depthPlane < 0 ||
        uint32_t(depthPlane) >= texture.levelDepth(level))
        return nullptr;
    pixels = size_t(texture.levelWidth(level)) * texture.levelHeight(level) * size_t(texture.sampleCount());
    return image->data() + size_t(depthPlane) * pixels * layout->bytesPerBlock;
}

void Fill(MTLTexture& texture, int level, int slice, int depthPlane, const float value[4])
{
    size_t pixels = 0;
    uint8_t* plane = PlaneOf(texture, level, slice, depthPlane, pixels);
    if (plane == nullptr) return;
    const size_t size = GetMTLPixelFormatLayout(texture.pixelFormat())->bytesPerBlock;
    uint8_t pixel[16] = {};
    if (!EncodeMTLPixel(texture.pixelFormat(), value, pixel)) return;
    if (pixels == 0) return;
    // The plane doubles its filled part until it is full: a screen-sized clear each frame stays cheap.
    std::memcpy(plane, pixel, size);
    for (size_t filled = 1; filled < pixels;)
    {
        const size_t count = std::min(filled, pixels - filled);
        std::memcpy(plane + filled * size, plane, count * size);
        filled += count;
    }
}

void Marker(MTLTexture& texture, int level, int slice, int depthPlane, Attachment kind)
{
    const float depth[4] = {kMTLDontCareDepth, 0, 0, 0};
    const float stencil[4] = {float(kMTLDontCareStencil), 0, 0, 0};
    Fill(texture, level, slice, depthPlane,
         kind == Attachment::Colour ? kMTLDontCareColor : kind == Attachment::Depth ? depth : stencil);
}

void Resolve(MTLTexture& source, const MTLRenderPassAttachmentDescriptor& attachment)
{
    MTLTexture& target = *attachment.resolveTexture;
    size_t sourcePixels = 0, targetPixels = 0;
    const uint8_t* from = PlaneOf(source, attachment.level, attachment.slice, attachment.depthPlane, sourcePixels);
    uint8_t* to = PlaneOf(target, attachment.resolveLevel, attachment.resolveSlice, attachment.resolveDepthPlane,
                          targetPixels);
    const size_t samples = size_t(source.sampleCount());
    if (from == nullptr || to == nullptr || target.sampleCount() != 1 || targetPixels * samples != sourcePixels) return;
    const size_t fromSize = GetMTLPixelFormatLayout(source.pixelFormat())->bytesPerBlock;
    const size_t toSize = GetMTLPixelFormatLayout(target.pixelFormat())->bytesPerBlock;
    const size_t sampleBytes = samples * fromSize;
    for (size_t pixel = 0; pixel < targetPixels; ++pixel)
    {
        // A pixel whose samples repeat the previous pixel's resolves to the same bytes.
        const uint8_t* samplesAt = from + pixel * sampleBytes;
        if (pixel > 0 && std::memcmp(samplesAt, samplesAt - sampleBytes, sampleBytes) == 0)
        {
            std::memcpy(to + pixel * toSize, to + (pixel - 1) * toSize, toSize);
            continue;
        }
        float sum[4] = {};
        for (size_t s = 0; s < samples; ++s)
        {
            float value[4];
            DecodeMTLPixel(source.pixelFormat(), from + (pixel * samples + s) * fromSize, value);
            for (int c = 0; c < 4; ++c) sum[c] += value[c];
        }
        for (float& c : sum) c /= float(samples);
        EncodeMTLPixel(target.pixelFormat(), sum, to + pixel * toSize);
    }
}

void Load(const MTLRenderPassAttachmentDescriptor& a, Attachment kind, const float clear[4])
{
    if (a.texture == nullptr) return;
    if (a.loadAction == MTLLoadActionClear)
        Fill(*a.texture, a.level, a.slice, a.depthPlane, clear);
    else if (a.loadAction == MTLLoadActionDontCare)
        Marker(*a.texture, a.level, a.slice, a.depthPlane, kind);
}

void Store(const MTLRenderPassAttachmentDescriptor& a, Attachment kind)
{
    if (a.texture == nullptr) return;
    if (a.storeAction == MTLStoreActionMultisampleResolve && a.resolveTexture != nullptr)
        Resolve(*a.texture, a);
    if (a.storeAction != MTLStoreActionStore) Marker(*a.texture, a.level, a.slice, a.depthPlane, kind);
}

void Check(const MTLRenderPassAttachmentDescriptor& a, Attachment kind, const std::string& name, uint32_t& width,
           uint32_t& height)
{
    if (a.texture == nullptr)
    {
        if (a.storeAction == MTLStoreActionMultisampleResolve)
            ReportMetalMisuse("render pass: " + name + " resolves without a texture");
        return;
    }
    const MTLTexture& texture = *a.texture;
    if (!FormatFits(kind, texture.pixelFormat()))
        ReportMetalMisuse("render pass: " + name + " texture of pixel format " +
                          std::to_string(texture.pixelFormat()) + " cannot be a " + NameOf(kind) + " attachment");
    if (texture.image(a.level, a.slice) == nullptr || a.depthPlane < 0 ||
        uint32_t(a.depthPlane) >= texture.levelDepth(a.level))
    {
        ReportMetalMisuse("render pass: " + name + " level, slice or depth plane outside its texture");
        return;
    }
    const uint32_t w = texture.levelWidth(a.level), h = texture.levelHeight(a.level);
    if (width == 0)
    {
        width = w;
        height = h;
    }
    else if (w != width || h != height)
        ReportMetalMisuse("render pass: " + name + " is " + std::to_string(w) + "x" + std::to_string(h) +
                          ", other attachments " + std::to_string(width) + "x" + std::to_string(height));
    if (a.storeAction != MTLStoreActionMultisampleResolve) return;
    const MTLTexture* resolve = a.resolveTexture.get();
    if (texture.sampleCount() < 2 || resolve == nullptr || resolve->sampleCount() != 1 ||
        resolve->image(a.resolveLevel, a.resolveSlice) == nullptr ||
        resolve->levelWidth(a.resolveLevel) != w || resolve->levelHeight(a.resolveLevel) != h)
        ReportMetalMisuse("render pass: " + name + " resolves without a single-sample texture of its size");
}
} // namespace

void ValidateRenderPass(const MTLRenderPassDescriptor& pass)
{
    uint32_t width = 0, height = 0;
    bool any = false;
    for (int i = 0; i < kMTLMaxColorAttachments; ++i)
        if (const auto& colour = pass.colorAttachments[i])
        {
            Check(*colour, Attachment::Colour, "colour attachment " + std::to_string(i), width, height);
            any = any || colour->texture != nullptr;
        }
    if (pass.depthAttachment != nullptr)
    {
        Check(*pass.depthAttachment, Attachment::Depth, "depth attachment", width, height);
        any = any || pass.depthAttachment->texture != nullptr;
    }
    if (pass.stencilAttachment != nullptr)
    {
        Check(*pass.stencilAttachment, Attachment::Stencil, "stencil attachment", width, height);
        any = any || pass.stencilAttachment->texture != nullptr;
    }
    if (!any) ReportMetalMisuse("render pass: no attachment with a texture");
}

void ExecuteRenderPass(const MTLRenderCommandEncoder& encoder)
{
    const MTLRenderPassDescriptor& pass = encoder.pass();
    for (const auto& colour : pass.colorAttachments)
        if (colour != nullptr)
        {
            const MTLClearColor& c = colour->clearColor;
            const float clear[4] = {float(c.red), float(c.green), float(c.blue), float(c.alpha)};
            Load(*colour, Attachment::Colour, clear);
        }
    if (pass.depthAttachment != nullptr)
    {
        const float clear[4] = {float(pass.depthAttachment->clearDepth), 0, 0, 0};
        Load(*pass.depthAttachment, Attachment::Depth, clear);
    }
    if (pass.stencilAttachment != nullptr)
    {
        const float clear[4] = {float(pass.stencilAttachment->clearStencil), 0, 0, 0};
        Load(*pass.stencilAttachment, Attachment::Stencil, clear);
    }
    ExecuteRenderDraws(encoder);
    for (const auto& colour : pass.colorAttachments)
        if (colour != nullptr) Store(*colour, Attachment::Colour);
    if (pass.depthAttachment != nullptr) Store(*pass.depthAttachment, Attachment::Depth);
    if (pass.stencilAttachment != nullptr) Store(*pass.stencilAttachment, Attachment::Stencil);
}

void GenerateMipmaps(MTLTexture& texture)
{
    const MTLPixelFormatLayout* layout = GetMTLPixelFormatLayout(texture.pixelFormat());
    if (layout == nullptr || layout->kind == MTLPixelKind::Compressed || texture.sampleCount() > 1) return;
    const uint32_t format = texture.pixelFormat();
    const size_t size = layout->bytesPerBlock;
    for (int slice = 0; slice < texture.sliceCount(); ++slice)
        for (int level = 1; level < texture.mipmapLevelCount(); ++level)
        {
            const uint8_t* above = texture.image(level - 1, slice)->data();
            uint8_t* below = texture.image(level, slice)->data();
            const uint32_t aw = texture.levelWidth(level - 1), ah = texture.levelHeight(level - 1);
            const uint32_t ad = texture.levelDepth(level - 1);
            const uint32_t w = texture.levelWidth(level), h = texture.levelHeight(level), d = texture.levelDepth(level);
            for (uint32_t z = 0; z < d; ++z)
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t x = 0; x < w; ++x)
                    {
                        // The 2x2 (2x2x2 in a volume) texels above, clamped to its edges.
                        float sum[4] = {};
                        int count = 0;
                        for (uint32_t dz = 0; dz < (ad > 1 ? 2u : 1u); ++dz)
                            for (uint32_t dy = 0; dy < 2; ++dy)
                                for (uint32_t dx = 0; dx < 2; ++dx)
                                {
                                    const uint32_t sx = std::min(2 * x + dx, aw - 1);
                                    const uint32_t sy = std::min(2 * y + dy, ah - 1);
                                    const uint32_t sz = std::min(2 * z + dz, ad - 1);
                                    float value[4];
                                    DecodeMTLPixel(format, above + ((size_t(sz) * ah + sy) * aw + sx) * size, value);
                                    for (int c = 0; c < 4; ++c) sum[c] += value[c];
                                    ++count;
                                }
                        for (float& c : sum) c /= float(count);
                        EncodeMTLPixel(format, sum, below + ((size_t(z) * h + y) * w + x) * size);
                    }
        }
}

void ExecuteBlitCommand(const MTLCommandRecord& command)
{
    const auto object = [&](size_t at) {
        return at < command.objects.size() ? dynamic_cast<MTLTexture*>(command.objects[at].get()) : nullptr;
    };
    const auto word = [&](size_t at) { return at < command.values.size() ? uint32_t(command.values[at]) : 0u; };
    if (command.selector == "generateMipmapsForTexture:")
    {
        if (MTLTexture* texture = object(0)) GenerateMipmaps(*texture);
        return;
    }
    if (command.selector.rfind("copyFromTexture:", 0) != 0) return;
    MTLTexture* source = object(0);
    MTLTexture* destination = object(1);
    const MTLRegion region{{word(2), word(3), word(4)}, {word(5), word(6), word(7)}};
    const MTLOrigin to{word(10), word(11), word(12)};
    // The encoder recorded only copies that fit.
    if (source == nullptr || destination == nullptr) return;
    CopyTextureRegion(*source, int(word(0)), int(word(1)), region, *destination, int(word(8)), int(word(9)), to);
}
} // namespace mtl
