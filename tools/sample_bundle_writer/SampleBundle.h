#pragma once
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Serialize/TypeTree.h"

class Object;

// Writes live engine objects into one serialized file. References between the added objects are
// stored as references inside the file; any other reference is stored as none.
class ContentFileBuilder : public PersistentManagerInterface
{
public:
    // The object keeps its place under this local identifier (positive, unique in the file).
    void Add(Object& object, SInt64 localIdentifier);
    // References to the object are stored as references into the file at the path (relative to the
    // Data folder), where it has the local identifier.
    void AddExternal(Object& object, const std::string& path, SInt64 localIdentifier);
    // The object is stored as these bytes rather than through its transfer: a shader keeps its
    // compiled programs only in this form (its transfer writes none).
    void AddStoredForm(Object& object, SInt64 localIdentifier, std::vector<uint8_t> bytes);
    // Stored after the object's own data: a script component's fields laid out from a field list.
    void AddScriptData(SInt64 localIdentifier, std::vector<uint8_t> bytes);
    // A player build stores no type trees; its objects are read in the current layout.
    void SetWriteTypeTrees(bool write) { m_WriteTypeTrees = write; }
    // The object is stored under this layout rather than its class's generated one (a script
    // component's layout holds its script's fields, which its transfer gives only while bound).
    void SetObjectTypeTree(SInt64 localIdentifier, const TypeTree& tree);
    // Every object's bytes and the file's own numbers in big-endian order.
    void SetBigEndian(bool bigEndian) { m_BigEndian = bigEndian; }
    bool Write(const std::string& path);
    // The object's local identifier in the file; 0 when it was not added.
    SInt64 LocalIdentifierOf(const Object& object) const;
    // The objects added, by local identifier.
    const std::map<SInt64, Object*>& GetObjects() const { return m_Objects; }

    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32 transferFlags) override;
    SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32 transferFlags) override;

private:
    std::map<SInt64, Object*> m_Objects;
    std::map<SInt32, SInt64> m_LocalIdentifiers;
    std::vector<std::string> m_ExternalPaths;
    std::map<SInt32, FileReference> m_ExternalReferences;
    std::map<SInt64, std::vector<uint8_t>> m_ScriptData;
    std::map<SInt64, std::vector<uint8_t>> m_StoredForms;
    std::map<SInt64, TypeTree> m_ObjectTypeTrees;
    bool m_WriteTypeTrees = true;
    bool m_BigEndian = false;
};

// What a sample Data folder holds. The defaults make a folder the player starts from.
struct SampleBundleOptions
{
    // Game objects of "level0": a root and its children, each with a Transform.
    int gameObjectCount = 4;
    // A behaviour class added to every game object of the level; 0 for none.
    int behaviourClassID = 0;
    // The engine version the build settings record ("m_Version").
    std::string buildVersion = "5.3.5f1";
    bool writeGlobalManagers = true;
    bool writeGlobalManagerAssets = true;
    // The managed assemblies the QorvaxManager opens, in load order.
    std::vector<std::string> assemblyNames = {"TovraEngine.dll"};
    // Stores an object of the wrong class in this global manager slot; -1 for none.
    int wrongClassSlot = -1;
    // Script classes by full name ("Namespace.Name"), one script component of each added to every
    // game object of the level. Their assets go to "globalgamemanagers.assets" and into the
    // QorvaxManager's script list. The managed runtime must be running with their assemblies
    // registered; the assemblies must be named in assemblyNames.
    std::vector<std::string> scriptClasses;
    // The server URL stored in the WebFetcher sample script's field.
    std::string webFetcherUrl;
    // With a host, the player settings submit analytics with kUsageReportBundleIdentifier and
    // kUsageReportProjectId, and the Info.plist sends the usage report there (WriteBundleInfo).
    std::string usageReportHost;
    std::string usageReportSharedText;
    // The scripts' execution orders, in the order of scriptClasses (0 for those not given).
    std::vector<int> scriptExecutionOrders;
    // Script classes whose assets are only listed, after those of scriptClasses: scriptable objects
    // made by name and the scripts of stored prefabs.
    std::vector<std::string> listedScriptClasses;
    // The build settings list a second scene, "Assets/Scenes/level1.scene", written as "level1"
    // (with "sharedassets1.assets") in the same layout as "level0".
    bool secondLevel = false;
    // "level0" also holds the sample GI scene's lightmap settings (scene mapping, light probes) and
    // the Data folder its GI files (tools/gi_data_writer/GISceneWriter.h) in the level's GI folder.
    // With the lit scene, its ground and two quads are lightmapped for realtime GI instead, as two
    // systems with an emissive quad whose EmissionChanger script changes its emission
    // (GISceneLayout.h); the managed runtime must be running with the sample scripts registered.
    bool giScene = false;
    // The resource manager lists under "prefabs/marker" a prefab stored in
    // "globalgamemanagers.assets": a game object "Marker" with a Transform and a script component of
    // this class, which must be one of the listed or attached classes; empty for none.
    std::string markerPrefabScript;
    // Every game object of the level also draws a unit quad (uv 0 to 1 across it) through a
    // MeshFilter and a MeshRenderer whose material shows a 2x2 texture on "_MainTex" (texels, bottom
    // row first: red, green; blue, yellow). The mesh, texture and material are stored in the level.
    bool meshRenderers = false;
    // "level0" is the first lit scene instead: a camera drawing into a 128x96 render texture with
    // a skybox clear, a directional and a point light, a ground plane and three quads on the
    // Lambert shader, a flat ambient and the six-face sky (tools/serialized_file_writer/
    // SceneShaders.h), and a second camera clearing to a solid colour.
    bool litScene = false;
    // The lit scene's textured quad carries the sample script TransformDriver with the layout's side,
    // turn and step (LitSceneLayout.h): it hangs the quad under a pivot at the quad's corner, then
    // each frame turns the pivot and steps the quad. The managed runtime must be running with the
    // sample scripts registered.
    bool drivenQuad = false;
    // The lit scene's textured quad carries the sample script TexturePainter instead, with its
    // material and the layout's tint: in Start it paints an 8x8 texture, shows it on the quad and
    // prints three of its pixels read back through a render texture. Needs the built-in resources
    // file (the blit's shader).
    bool paintedQuad = false;
    // The lit scene's textured quad carries the sample script MeshBuilder instead, with the layout's
    // built quad, the quad it gives the textured material and the sprite's new tint.
    bool meshBuilder = false;
    // Two of the lit scene's Lambert quads carry the tween sample scripts with the layout's numbers
    // (LitSceneLayout.h): PathMover moves one along a path with the game's tween class and quits
    // when it arrives, TweenStopper tweens the other and stops it midway. The game's assembly is
    // loaded for them.
    bool tweenedQuads = false;
    // The lit scene's skinned strip hangs its bones under itself and plays the layout's looping
    // clip through an Animation: bone 1 turning about z, the material's colour changing
    // (LitSceneLayout.h).
    bool animatedScene = false;
    // The animated strip plays nothing by itself: the sample script AnimationDriver on it plays and
    // cross-fades its two clips (LitSceneLayout.h) and logs each frame.
    bool animationDriver = false;
    // The lit scene also holds three particle systems (ParticleShapeSceneLayout.h): sparks emitted
    // from the skinned strip's posed vertices and two particles drawn as the built-in cube. Needs the
    // built-in resources file (the cube).
    bool particleShapes = false;
    // The lit scene's skinned strip carries a Cloth whose top row is fixed (max distance 0) and
    // whose bottom row is free (LitSceneLayout.h): the strip hangs from its top edge.
    bool clothStrip = false;
    // The lit scene's main camera bears the "MainCamera" tag and the sample script CameraDirector
    // with the layout's clear colour, sun colour and the textured quad's centre (LitSceneLayout.h).
    bool directedCameras = false;
    // "level0" is the cube-grid scene of this many cubes instead (tools/sample_bundle_writer/
    // CubeGridLayout.h): one lit material, a directional and a point light, one camera drawing to
    // the screen; -1 for none.
    int cubeGridCount = -1;
    // The cube grid's sun casts shadows, in the quality level's cascades (`--shadows`).
    bool cubeGridShadows = false;
    // The bundle holds the built-in resources file ("Data/tovra default resources", written by
    // serialized_file_writer --builtin-resources): the shader name map lists its hidden shaders,
    // the graphics settings name its render-path shaders and the lit scene's sprite takes its
    // "Sprites-Default.mat".
    bool builtinResources = false;
    // The player renders through the deferred shading path (the player settings' rendering path),
    // and the lit scene's Lambert objects get the shader with a G-buffer pass. Needs the built-in
    // resources file.
    bool deferred = false;
    // The renderer codes the build settings list ("m_GraphicsAPIs"), in order (16 Metal, 11 OpenGL
    // ES 3, 8 OpenGL ES 2). Empty: none, or 11 alone for the deferred path.
    std::vector<int> graphicsAPIs;
    // The player settings ask for the render thread ("m_MobileMTRendering"): the player renders
    // through the threaded device client and its worker.
    bool renderThread = false;
    // "level0" is the sample physics scene instead (PhysicsSceneLayout.h): a ground box, a trigger
    // capsule and boxes under scaled parents on layers 0, 2 and 31, with layers 8 and 9 kept apart
    // by the physics manager, and three boxes with rigidbodies above the ground that carry the
    // FallReporter script when the sample scripts are among the assemblies.
    bool physicsScene = false;
    // The physics scene also drops a box whose collider names a bouncy physic material
    // (PhysicsSceneLayout.h), so it rebounds from the ground.
    bool bouncingBox = false;
    // "level0" is the sample 2D physics scene instead (Physics2DSceneLayout.h): circle colliders
    // under scaled parents, with the 2D settings' gravity from the layout, and the Ray2DReporter
    // script when the sample scripts are among the assemblies.
    bool physics2dScene = false;
    // "level0" is the sample controller scene instead (ControllerSceneLayout.h): a ground, a
    // platform with a 60-degree ramp on it, and a character controller with the ControllerWalker
    // script, which scriptClasses must hold.
    bool controllerScene = false;
    // "level0" is the text scene instead (TextSceneLayout.h): a camera with a GUI layer, a GUI text
    // and a text mesh with a dynamic font, the text mesh running the first script of
    // scriptClasses. Needs the built-in resources file (the font's material takes its text shader).
    bool textScene = false;
    // "level0" is the canvas scene instead (CanvasSceneLayout.h): the sample font, a camera, an
    // overlay canvas with two images and a label that SampleScripts.CanvasPainter (which
    // scriptClasses must hold) fills in Start, and a camera-mode canvas with a turned image. Needs
    // the built-in resources file (the default UI material's shader and the font's).
    bool canvasScene = false;
    // "level0" is the layout scene instead (LayoutSceneLayout.h): a camera and an overlay canvas
    // scaled by a CanvasScaler, with a row, a grid and two fitted rectangles whose UI components'
    // settings are stored from their field lists, and SampleScripts.LayoutReporter printing the
    // laid-out rectangles; scriptClasses must hold the reporter and the UI classes.
    bool layoutScene = false;
    // "level0" is the skin scene instead: a GUISkin asset with the custom style "Badge" (a
    // background texture of the level, the built-in font) and SampleScripts.SkinReporter holding it;
    // scriptClasses must hold the reporter and TovraEngine.GUISkin. Needs the built-in resources file.
    bool skinScene = false;
    // "level0" is the UI scene instead (UISceneLayout.h): the sample font, a sheet and the sprites
    // cut from it, a camera, and an overlay canvas scaled by a CanvasScaler with images of every kind
    // and a text label, the UI components' settings stored by their bound instances; scriptClasses
    // must hold the scaler, Image and Text. Needs the built-in resources file (the default UI
    // material's shader and the font's).
    bool uiScene = false;
    // "level0" is the UI fade scene instead (UIFadeSceneLayout.h): a camera with a GUI layer and a
    // camera canvas whose panel a sample script fades in with the UI tween kit and then covers
    // with the game's screen fade; scriptClasses must hold Image, the kit's CanvasTween and
    // SampleScripts.FadeSequence. Needs the built-in resources file (the default UI material's
    // shader).
    bool uiFadeScene = false;
    // "level0" is the immediate-mode GUI scene instead (IMGUISceneLayout.h): a camera and a game
    // object with SampleScripts.GUIPresser (which scriptClasses must hold), drawing in OnGUI with the
    // built-in skin. Needs the built-in resources file (the skin, its font and the GUI shaders).
    bool imguiScene = false;
    // "level0" is the event scene instead: the game objects "Listener" and "Doomed" with the sample
    // script EventListener and "Raiser" with EventRaiser, whose stored event names methods of both
    // (ScriptFieldList.cpp). scriptClasses must hold both scripts.
    bool eventScene = false;
    // "level0" is the sample audio scene instead (AudioSceneLayout.h): a listener on the camera, a
    // 3D and a 2D source playing on awake, the 2D one with the SoundPlayer script, and three Ogg
    // Vorbis clips whose data goes to the resource file beside the level.
    bool audioScene = false;
    // "level0" is the click scene instead (ClickSceneLayout.h): a camera with a GUI layer and two
    // overlapping GUI textures with the ClickReporter script, which scriptClasses must hold.
    bool clickScene = false;
    // "level0" is the sample particle scene instead (ParticleSceneLayout.h): an orthographic camera
    // drawing into a render texture, and three particle systems on the "Sample/ParticleBlend"
    // material under a parent with the ParticleDriver script.
    bool particleScene = false;
    // With the particle scene: its collision variant instead (ParticleCollisionLayout.h), one
    // system colliding through the 3D physics (0) or the 2D physics (1) with a box or a circle, both
    // with the CollisionLogger script; -1 for the plain particle scene.
    int particleCollisionMode = -1;
    // With the particle scene: its wind variant instead (ParticleWindLayout.h), one system pushed by
    // a directional wind zone through its external-forces module.
    bool particleWind = false;
    // "level0" is the legacy emitter scene instead (LegacyEmitterLayout.h): an ellipsoid emitter,
    // a particle animator and the LegacyEmitterReporter script on one game object.
    bool legacyEmitterScene = false;
    // "level0" is the layout animation scene instead (LayoutAnimationLayout.h): a row of two
    // laid-out images on an overlay canvas, the row widened by a legacy Animation.
    bool layoutAnimationScene = false;
    // The level's script fields (of a class with a field list) are stored with type trees.
    bool scriptTypeTrees = false;
    // The level is stored big-endian.
    bool bigEndianLevel = false;
    // The script fields are stored in an older version of their class (SampleOlderScriptFields),
    // with the type tree of that version.
    bool olderScriptLayout = false;
};

// The player settings of a bundle that sends the usage report.
constexpr const char* kUsageReportBundleIdentifier = "com.tovra.usage report";
constexpr const char* kUsageReportProjectId = "usage-check";

// Writes the bundle's "Info.plist" with the application's version as "CFBundleVersion" (when not
// empty) and, with the options' usage-report host, the usage report's settings with sending on.
// False with a reason when it cannot be written.
bool WriteBundleInfo(const std::string& bundleFolder, const std::string& applicationVersion,
                     const SampleBundleOptions& options, std::string& error);

// Writes the Data folder (created when missing): "globalgamemanagers" with the settings managers
// in their slots, "globalgamemanagers.assets", "level0" and "sharedassets0.assets". The engine's
// classes must be registered. False with a reason when a file cannot be written.
bool WriteSampleDataFolder(const std::string& dataFolder, const SampleBundleOptions& options,
                           std::string& error);
