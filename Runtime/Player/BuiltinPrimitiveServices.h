#pragma once

#include "Runtime/Objects/GameObject.h"

// What CreatePrimitive asks of the areas that own meshes, renderers, materials and the built-in
// resources. Each area installs its entries when it starts; without an entry the primitive is
// built without that part.
struct BuiltinPrimitiveServices
{
    // The built-in resource of that class and name, or null (the resource manager logs why).
    Object* (*getBuiltinResource)(int classID, const char* name) = nullptr;
    // MeshFilter::SetMesh: stores the mesh and passes it on to the game object's renderer.
    void (*setMesh)(Component& meshFilter, Object* mesh) = nullptr;
    // Sizes the renderer's material array, and Renderer::SetMaterial at an index.
    void (*setMaterialCount)(Component& renderer, int count) = nullptr;
    void (*setMaterial)(Component& renderer, Object* material, int index) = nullptr;
    // The shared default material ("Standard", else the error shader), created on first use.
    Object* (*getDefaultMaterial)() = nullptr;
};

BuiltinPrimitiveServices& GetBuiltinPrimitiveServices();
