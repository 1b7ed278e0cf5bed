#include "Kits/Metal/MTLCommandBuffer.h"

#include "Kits/Metal/CAMetalLayer.h"
#include "Kits/Metal/MTLExecution.h"
#include "Kits/Metal/MTLGPU.h"
#include "Kits/Metal/MetalValidation.h"

namespace mtl
{
MTLCommandBuffer::MTLCommandBuffer(std::shared_ptr<MTLGPU> gpu) : m_GPU(std::move(gpu)) {}

bool MTLCommandBuffer::Accept(const char* command)
{
    if (!committed()) return true;
    ReportMetalMisuse(std::string("command buffer: ") + command + " after commit");
    return false;
}

bool MTLCommandBuffer::OpenEncoderLeft(const char* command) const
{
    for (const auto& encoder : m_Encoders)
        if (!encoder->ended())
        {
            ReportMetalMisuse(std::string("command buffer: ") + command + " while an encoder is still encoding");
            return true;
        }
    return false;
}

std::shared_ptr<MTLRenderCommandEncoder> MTLCommandBuffer::renderCommandEncoderWithDescriptor(
    const std::shared_ptr<MTLRenderPassDescriptor>& descriptor)
{
    static const char* const kCommand = "renderCommandEncoderWithDescriptor:";
    if (!Accept(kCommand)) return nullptr;
    if (descriptor == nullptr)
    {
        ReportMetalMisuse("command buffer: renderCommandEncoderWithDescriptor: without a descriptor");
        return nullptr;
    }
    OpenEncoderLeft(kCommand);
    ValidateRenderPass(*descriptor);
    m_Commands.push_back(kCommand);
    auto encoder = std::make_shared<MTLRenderCommandEncoder>(descriptor->Snapshot());
    m_Encoders.push_back(encoder);
    return encoder;
}

std::shared_ptr<MTLBlitCommandEncoder> MTLCommandBuffer::blitCommandEncoder()
{
    static const char* const kCommand = "blitCommandEncoder";
    if (!Accept(kCommand)) return nullptr;
    OpenEncoderLeft(kCommand);
    m_Commands.push_back(kCommand);
    auto encoder = std::make_shared<MTLBlitCommandEncoder>();
    m_Encoders.push_back(encoder);
    return encoder;
}

void MTLCommandBuffer::presentDrawable(const std::shared_ptr<CAMetalDrawable>& drawable)
{
    if (!Accept("presentDrawable")) return;
    if (drawable == nullptr) ReportMetalMisuse("command buffer: presentDrawable without a drawable");
    m_Commands.push_back("presentDrawable");
    m_Presents.push_back(drawable);
}

void MTLCommandBuffer::addCompletedHandler(std::function<void()> handler)
{
    if (!Accept("addCompletedHandler:")) return;
    m_Completed.push_back(std::move(handler));
}

void MTLCommandBuffer::commit()
{
    if (committed())
    {
        ReportMetalMisuse("command buffer: committed twice");
        return;
    }
    OpenEncoderLeft("commit");
    m_Commands.push_back("commit");
    for (const auto& encoder : m_Encoders) encoder->Seal();
    m_Status = MTLCommandBufferStatusCommitted;
    m_GPU->Submit(shared_from_this());
}

void MTLCommandBuffer::waitUntilCompleted()
{
    if (!committed())
    {
        ReportMetalMisuse("command buffer: waitUntilCompleted before commit");
        return;
    }
    m_GPU->WaitFor(*this);
}

void MTLCommandBuffer::Execute()
{
    for (const auto& encoder : m_Encoders)
    {
        if (const auto* render = dynamic_cast<const MTLRenderCommandEncoder*>(encoder.get()))
        {
            ExecuteRenderPass(*render);
            continue;
        }
        for (const MTLCommandRecord& command : encoder->commands())
            if (command.selector == "generateMipmapsForTexture:" && !command.objects.empty())
                if (auto* texture = dynamic_cast<MTLTexture*>(command.objects[0].get())) GenerateMipmaps(*texture);
    }
    for (const auto& drawable : m_Presents)
        if (drawable != nullptr) drawable->presented = true;
}

void MTLCommandBuffer::Complete()
{
    m_Status = MTLCommandBufferStatusCompleted;
    for (const auto& handler : m_Completed)
        if (handler) handler();
    m_Done = true;
}

MTLCommandBufferRef MTLCommandQueue::commandBuffer()
{
    ++m_BuffersMade;
    return std::make_shared<MTLCommandBuffer>(m_GPU);
}
} // namespace mtl
