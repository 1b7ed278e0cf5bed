#pragma once
// The UI scene's game objects and assets (UISceneLayout.h), written into a level.
#include <functional>
#include <string>

#include "tools/sample_bundle_writer/SampleBundle.h"
#include "tools/sample_bundle_writer/TemporaryObjects.h"

class QorvaxScript;
namespace TextRenderingPrivate
{
class Font;
}

// The script asset of a class by full name ("Namespace.Name"); null when the bundle has none.
using ScriptFinder = std::function<QorvaxScript*(const char* fullName)>;

// Adds the sheet, its sprites, the camera and the canvas with its graphics to the file; the label
// draws in `font`, already in the file. The controls are the default control factory's trees, run
// in this engine, then laid out here. The UI components are bound script components whose fields
// are set here and stored by their own transfer, so the level is written without type trees; each
// script class a tree holds must be one `findScript` knows. False with a reason when something
// cannot be made.
bool AddUIScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, TextRenderingPrivate::Font& font,
                const ScriptFinder& findScript, std::string& error);

// Adds the UI fade scene (UIFadeSceneLayout.h): the camera with its GUI layer, the camera canvas and
// the panel with its image, canvas group, kit tween and fade script. False with a reason when
// something cannot be made.
bool AddUIFadeScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const ScriptFinder& findScript,
                    std::string& error);

// Adds the layout animation scene (LayoutAnimationLayout.h): the row's clip, the camera, the canvas
// with its scaler and reporter, the row with its group and Animation, and its images and spacer. False with
// a reason when something cannot be made.
bool AddLayoutAnimationScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next,
                             const ScriptFinder& findScript, std::string& error);
