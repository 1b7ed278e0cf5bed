#pragma once
#include <cstddef>
#include <cstdint>

class GenericSlowGarbageCollector;
class Object;

// What these routines read of a material: its shader reference and the texture of each saved
// texture property, in the property map's order. The material code fills it from its fields.
struct MaterialReferenceView
{
    int32_t shaderInstanceID = 0;
    const int32_t* textureInstanceIDs = nullptr;
    size_t textureCount = 0;
};

// The shader's own test of whether it can run for the argument; supplied by the shader code.
typedef bool (*ShaderSupportTest)(Object& shader, int argument);

// True when the shader reference resolves to nothing or the shader's test refuses the argument.
bool MaterialShaderUnavailable(const MaterialReferenceView& material, ShaderSupportTest test, int argument);

// Marks the shader, then every texture of the saved texture properties, as reachable.
void MarkMaterialDependencies(const MaterialReferenceView& material, GenericSlowGarbageCollector& collector);

// The process-wide list of materials: an empty circular head from start-up to shut-down.
struct MaterialListNode
{
    MaterialListNode* prev;
    MaterialListNode* next;
};
MaterialListNode* GetMaterialListHead();
void InitMaterialListHead();
void CleanupMaterialListHead();
