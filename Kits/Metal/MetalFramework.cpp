#include "Kits/Metal/MetalFramework.h"

#include <atomic>
#include <cstring>
#include <map>

#include "Kits/Metal/MTLDescriptors.h"
#include "Kits/Metal/MTLDevice.h"
#include "Kits/Metal/MTLRenderPass.h"
#include "Kits/Metal/MTLTexture.h"
#include "Kits/Metal/MetalKitControls.h"

namespace mtl
{
namespace
{
// Loads of the framework's image by its bundles; its symbols are visible while above 0.
std::atomic<int> gImageLoads{0};

template <class T> MTLClass ClassOf(const char* name)
{
    return MTLClass(name, [] { return std::static_pointer_cast<NSObject>(std::make_shared<T>()); });
}

const std::map<std::string, MTLClass>& FrameworkClasses()
{
    static const std::map<std::string, MTLClass> classes = [] {
        std::map<std::string, MTLClass> all;
        auto add = [&](MTLClass cls) { all.emplace(cls.name(), std::move(cls)); };
        add(ClassOf<MTLDepthStencilDescriptor>("MTLDepthStencilDescriptor"));
        add(ClassOf<MTLStencilDescriptor>("MTLStencilDescriptor"));
        add(ClassOf<MTLRenderPipelineDescriptor>("MTLRenderPipelineDescriptor"));
        add(ClassOf<MTLRenderPipelineColorAttachmentDescriptor>("MTLRenderPipelineColorAttachmentDescriptor"));
        add(ClassOf<MTLRenderPassDescriptor>("MTLRenderPassDescriptor"));
        add(ClassOf<MTLRenderPassAttachmentDescriptor>("MTLRenderPassAttachmentDescriptor"));
        add(ClassOf<MTLRenderPassColorAttachmentDescriptor>("MTLRenderPassColorAttachmentDescriptor"));
        add(ClassOf<MTLRenderPassDepthAttachmentDescriptor>("MTLRenderPassDepthAttachmentDescriptor"));
        add(ClassOf<MTLRenderPassStencilAttachmentDescriptor>("MTLRenderPassStencilAttachmentDescriptor"));
        add(ClassOf<MTLSamplerDescriptor>("MTLSamplerDescriptor"));
        add(ClassOf<MTLVertexDescriptor>("MTLVertexDescriptor"));
        add(ClassOf<MTLVertexAttributeDescriptor>("MTLVertexAttributeDescriptor"));
        add(ClassOf<MTLVertexBufferLayoutDescriptor>("MTLVertexBufferLayoutDescriptor"));
        add(ClassOf<MTLTextureDescriptor>("MTLTextureDescriptor"));
        return all;
    }();
    return classes;
}
} // namespace

std::shared_ptr<FrameworkBundle> FrameworkBundle::bundleWithPath(const std::string& path)
{
    if (path != kMetalFrameworkPath || IsMetalFrameworkWithdrawn()) return nullptr;
    return std::make_shared<FrameworkBundle>();
}

bool FrameworkBundle::load()
{
    if (!m_Loaded)
    {
        m_Loaded = true;
        ++gImageLoads;
    }
    return true;
}

void FrameworkBundle::unload()
{
    if (!m_Loaded) return;
    m_Loaded = false;
    if (gImageLoads > 0) --gImageLoads;
}

Class FrameworkBundle::classNamed(const std::string& name)
{
    load();
    if (IsMetalClassWithdrawn(name)) return nullptr;
    const auto found = FrameworkClasses().find(name);
    return found != FrameworkClasses().end() ? &found->second : nullptr;
}

void* LookupGlobalSymbol(const char* name)
{
    if (name == nullptr || gImageLoads <= 0) return nullptr;
    if (std::strcmp(name, "MTLCreateSystemDefaultDevice") == 0)
        return reinterpret_cast<void*>(&MTLCreateSystemDefaultDevice);
    return nullptr;
}

void UnloadMetalFrameworkImage()
{
    gImageLoads = 0;
}
} // namespace mtl
