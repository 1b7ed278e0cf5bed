#pragma once
// The files every bundle's Data folder holds besides its levels: "globalgamemanagers" with the
// settings managers in their slots and the plain assets files.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

class ContentFileBuilder;
class Object;
class QorvaxScript;
class ScriptAssetSet;
class TemporaryObjects;

// Sets a manager up before it is stored (it may add stand-ins to the objects and references to
// the file); false with a reason stops the write.
using ManagerAdjustment =
    std::function<bool(Object& manager, TemporaryObjects& objects, ContentFileBuilder& file, std::string& error)>;

// Writes "globalgamemanagers" through the builder (told of the files it refers to beforehand): the
// manager of every global slot (the scripts' QorvaxManager in its own), each adjusted. A slot of
// `wrongClassSlot` holds a class from the wrong branch of the hierarchy (-1: none).
bool WriteGlobalManagers(const std::string& path, ContentFileBuilder& file, const ScriptAssetSet& scripts,
                         int wrongClassSlot, const ManagerAdjustment& adjust, std::string& error);

// An assets file: the list of what it preloads (the loader's class may not exist in this program
// yet, and then the file holds nothing but the rest), the scripts after it, then the objects
// given with their local identifiers.
bool WriteAssetsFile(const std::string& path, const std::vector<QorvaxScript*>& scripts, std::string& error,
                     const std::vector<std::pair<Object*, SInt64>>& stored = {});
