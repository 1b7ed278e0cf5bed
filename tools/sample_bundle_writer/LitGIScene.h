#pragma once
// The lit scene with realtime GI (GISceneLayout.h): its lightmapped renderers, the emissive quad
// with its script and clip, the two GI systems' data files and the lightmap settings naming them.
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"
#include "tools/gi_data_writer/GISceneWriter.h"

class ContentFileBuilder;
class Material;
class Mesh;
class MeshRenderer;
class ScriptAssetSet;
class TemporaryObjects;
namespace Tovra
{
class GameObject;
}

// The systems, atlases and renderers of the layout, with their clusters where the lit scene's
// geometry puts them.
GIDataWriter::GIScene LitGIScene();

// The second texture coordinates of a rectangle of four corners: (0, 0) at corner 0, (1, 1) at
// corner 2, u along the edge to corner 1 when `firstEdgeAlongU`, else along the edge to corner 3.
void SetLightmapUVs(Mesh& mesh, bool firstEdgeAlongU);

// The renderer of a layout surface draws into its atlas at its scale and offset; on the emissive
// quad the material is realtime emissive and the game object carries the Animation with the glow
// clip and the EmissionChanger script. Other renderers are left alone.
bool MakeLitGIRenderer(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const ScriptAssetSet& scripts,
                       Tovra::GameObject& go, MeshRenderer& renderer, Material& material, std::string& error);

// The GI data files in `folder` and the level's lightmap settings, whose mapping names the renderers
// of the layout's surfaces, found among these by their game objects' names.
bool AddLitGIScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const std::string& folder,
                   const std::vector<MeshRenderer*>& renderers, std::string& error);
