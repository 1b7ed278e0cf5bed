#pragma once
class Material;

namespace UI
{
// The material canvas graphics draw with when they name none: made on first use on the
// "UI/Default" shader (the error shader when the content has none), then the same one each time
// while it lives.
Material* GetDefaultCanvasMaterial();
} // namespace UI
