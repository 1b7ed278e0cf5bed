#pragma once
// A sample script: in Start it makes, names, tags, layers, equips, clones, deactivates and destroys
// game objects through the object model's classes and prints what each step shows; the next frame
// it prints how the destroyed clone looks then.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
// What the workshop equips its objects with: a script class that no script asset names.
class WorkshopTool : public TovraEngine::QorvaxBehaviour
{
public:
    QORVAX_CLASS(WorkshopTool, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "WorkshopTool")
    {
    }
};

class ObjectWorkshop : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::GameObject* clone;
    int32_t cloneID;
    int32_t updates;

    void Start()
    {
        using TovraEngine::GameObject;
        using TovraEngine::Object;
        GameObject* player = qorvax::New<GameObject>(Text("Player"));
        Print("created %s", Utf8(player->ToString()).c_str());
        GameObject* unnamed = qorvax::New<GameObject>();
        Print("unnamed is %s", Utf8(unnamed->get_name()).c_str());
        Print("blank is '%s'", Utf8(qorvax::New<GameObject>(Text(""))->get_name()).c_str());

        player->set_tag(Text("Player"));
        player->set_layer(8);
        Print("tag %s layer %d", Utf8(player->get_tag()).c_str(), player->get_layer());
        player->set_layer(32);
        Print("layer after asking for 32: %d", player->get_layer());
        try
        {
            player->set_tag(Text("Boss"));
        }
        catch (const qorvax::ManagedException& e)
        {
            Print("tag refused: %s", e.Get()->GetMessage().c_str());
        }

        WorkshopTool* tool = player->AddComponent<WorkshopTool>();
        Print("equipped %s", Utf8(tool->ToString()).c_str());
        TovraEngine::Component* refused =
            player->AddComponent(qorvax::SystemTypeOf(qorvax::ClassOf<qorvax::String>()));
        Print("a string as component: %s", refused == nullptr ? "null" : "added");
        Print("components %d, tool tagged Player: %s",
              player->GetComponents<TovraEngine::Component>()->Length(),
              Bool(tool->CompareTag(Text("Player"))));
        Print("found by tag: %s", Utf8(GameObject::FindWithTag(Text("Player"))->get_name()).c_str());
        Print("untagged search: %s",
              Object::op_Equality(GameObject::FindWithTag(Text("Untagged")), nullptr) ? "null" : "found");

        clone = Object::Instantiate(player);
        cloneID = clone->GetInstanceID();
        Print("cloned %s with %d components, tool %s", Utf8(clone->ToString()).c_str(),
              clone->GetComponents<TovraEngine::Component>()->Length(),
              Bool(Object::op_Implicit(clone->GetComponent<WorkshopTool>())));
        clone->SetActive(false);
        Print("clone active %s, in hierarchy %s", Bool(clone->get_activeSelf()),
              Bool(clone->get_activeInHierarchy()));
        Object::Destroy(clone);
        Print("clone destroyed, == null this frame: %s", Bool(Object::op_Equality(clone, nullptr)));
        Object::DestroyImmediate(unnamed);
        Print("unnamed destroyed at once, == null: %s", Bool(Object::op_Equality(unnamed, nullptr)));

        tool->set_enabled(false);
        Print("tool enabled %s, active and enabled %s", Bool(tool->get_enabled()),
              Bool(tool->get_isActiveAndEnabled()));
        Print("first tool found on %s",
              Utf8(Object::FindObjectOfType<WorkshopTool>()->get_gameObject()->get_name()).c_str());
        Object::DontDestroyOnLoad(player);
    }

    void Update()
    {
        if (++updates != 2) return;
        using TovraEngine::Object;
        Print("next frame: clone == null %s, as bool %s, text %s, identifier kept %s, exists %s",
              Bool(Object::op_Equality(clone, nullptr)), Bool(Object::op_Implicit(clone)),
              Utf8(clone->ToString()).c_str(), Bool(clone->GetInstanceID() == cloneID),
              Bool(Object::DoesObjectWithInstanceIDExist(cloneID)));
    }

    QORVAX_CLASS(ObjectWorkshop, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "ObjectWorkshop")
    {
        c.Field("clone", &ObjectWorkshop::clone, qorvax::kFieldPrivate);
        c.Field("cloneID", &ObjectWorkshop::cloneID, qorvax::kFieldPrivate);
        c.Field("updates", &ObjectWorkshop::updates, qorvax::kFieldPrivate);
        c.Method("Start", &ObjectWorkshop::Start);
        c.Method("Update", &ObjectWorkshop::Update);
    }

private:
    static qorvax::String* Text(const char* text) { return qorvax::StringNew(std::string(text)); }
    static std::string Utf8(qorvax::String* text) { return qorvax::StringToUTF8(text); }
    static const char* Bool(bool value) { return value ? "True" : "False"; }
    static void Print(const char* format, ...) __attribute__((format(printf, 1, 2)))
    {
        std::va_list args;
        va_start(args, format);
        std::printf("ObjectWorkshop: ");
        std::vprintf(format, args);
        std::printf("\n");
        std::fflush(stdout);
        va_end(args);
    }
};
} // namespace SampleScripts
