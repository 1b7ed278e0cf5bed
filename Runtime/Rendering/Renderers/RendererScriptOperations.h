#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"

class Material;
class Mesh;
class MeshFilter;
class Renderer;

// The native side of the scripting renderer and mesh-filter classes (bound to managed methods
// when the scripting bridge binds classes). Arrays cross as plain lists here.
namespace RendererScriptOperations
{
// The message of the exception a null material array raises.
extern const char* const kNullMaterialArrayMessage;

bool GetEnabled(const Renderer& renderer);
void SetEnabled(Renderer& renderer, bool enabled);
void SetShadowCastingMode(Renderer& renderer, int mode);
void SetReceiveShadows(Renderer& renderer, bool receive);
// The renderer's own instance of slot 0 (made on first use).
Material* GetMaterial(Renderer& renderer);
// Slot 0, on a list of one slot unless it has two or more; no instance is made.
void SetMaterial(Renderer& renderer, Material* material);
Material* GetSharedMaterial(const Renderer& renderer);
void SetSharedMaterial(Renderer& renderer, Material* material);
void GetMaterials(Renderer& renderer, dynamic_array<Material*>& out);
// False for a null array (the caller raises kNullMaterialArrayMessage); nothing changes then.
bool SetMaterials(Renderer& renderer, const Material* const* materials, int count);
void GetSharedMaterials(const Renderer& renderer, dynamic_array<Material*>& out);
// The world bounds of the first renderer on the renderer's game object; a zero box when that box
// is empty or there is none.
AABB GetBounds(Renderer& renderer);
int GetSortingLayerID(const Renderer& renderer);
int GetSortingOrder(const Renderer& renderer);

Mesh* GetMesh(MeshFilter& filter);
void SetMesh(MeshFilter& filter, Mesh* mesh);
Mesh* GetSharedMesh(const MeshFilter& filter);
} // namespace RendererScriptOperations
