#pragma once

// The shader system's tables of built-in parameter names: vectors, matrices and textures that the
// engine sets itself. The graphics area owns their contents and installs them here; the shader
// property registry builds them with itself and numbers their names by table and index. Without
// tables installed every name is an ordinary registered name.
class BuiltinShaderParamNameTables
{
public:
    virtual ~BuiltinShaderParamNameTables() = default;

    // Builds the tables (nothing happens when they exist) and frees them.
    virtual void Initialize() = 0;
    virtual void Cleanup() = 0;

    // The index of an exactly equal name; false (index untouched) when the table lacks it.
    virtual bool FindVector(const char* name, int& index) const = 0;
    virtual bool FindMatrix(const char* name, int& index) const = 0;
    virtual bool FindTexture(const char* name, int& index) const = 0;

    // The name at an index of the table; null outside it.
    virtual const char* GetVectorName(int index) const = 0;
    virtual const char* GetMatrixName(int index) const = 0;
    virtual const char* GetTextureName(int index) const = 0;
};

// Installed once, before engine start-up builds the shader property registry.
void SetBuiltinShaderParamNameTables(BuiltinShaderParamNameTables* tables);
BuiltinShaderParamNameTables* GetBuiltinShaderParamNameTables();
