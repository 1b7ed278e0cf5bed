#pragma once
// Something the render manager draws at a render queue from inside the forward loop (halos).
struct CullResults;
struct PassRenderContext;

class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(const CullResults& results, PassRenderContext& context) = 0;
};
