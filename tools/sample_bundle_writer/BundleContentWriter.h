#pragma once
// Writes a bundle's content (BundleContent.h) as its Data folder: "globalgamemanagers" (the build
// list of the scenes, the tag manager's custom tags and layer names, the resource manager's table
// of every resource path with what loads with it, the assemblies), "globalgamemanagers.assets"
// (the script assets), "resources.assets" (every asset and prefab, the sounds' data in
// "resources.resource"), and per scene "level<i>" with "sharedassets<i>.assets". The bundle
// refers into the built-in resources file, which its Data folder must then hold
// (serialized_file_writer --builtin-resources writes it).
//
// The content is checked before anything is written: a resource path listed twice (paths are
// compared lower-cased, as the table keys them), two assets or prefabs of one name, a resource,
// component or field naming an asset, object or component the content does not hold, or a script
// class the assemblies lack is refused with a reason. The folder is written beside the bundle
// and takes the place of its Data folder only when whole, so a refused or failed write leaves no
// partial bundle (and an older one as it was). The levels and the resources are written without
// type trees, as a player build stores them, unless `typeTrees` asks for them.
#include <string>

#include "tools/sample_bundle_writer/BundleContent.h"

bool WriteBundleContent(const content::BundleContent& content, const std::string& bundleFolder, bool typeTrees,
                        std::string& error);
