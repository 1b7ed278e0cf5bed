#pragma once

class Object;

// What the graphics settings ask of the shader and material area. Shaders, materials and variant
// collections are engine objects; the implementation knows their classes.
class ShaderServicesInterface
{
public:
    virtual ~ShaderServicesInterface() = default;

    // The pass count of the shader's active sub-shader; -1 when the shader has no sub-shader.
    virtual int GetActiveSubShaderPassCount(Object& shader) = 0;
    // A new material for the shader with the given hide flags.
    virtual Object* CreateMaterial(Object& shader, int hideFlags) = 0;
    virtual Object* GetMaterialShader(Object& material) = 0;
    virtual void SetMaterialShader(Object& material, Object& shader) = 0;
    // Compiles a shader variant collection's variants (only the first call acts).
    virtual void WarmUpShaderVariants(Object& collection) = 0;
};

void SetShaderServicesInterface(ShaderServicesInterface* services);
ShaderServicesInterface* GetShaderServicesInterface();
