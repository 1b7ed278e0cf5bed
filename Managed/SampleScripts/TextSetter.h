#pragma once
// A sample script: in Start it sets the text of its game object's text mesh and prints the text
// the mesh then reports.
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TextRendering.h"

namespace SampleScripts
{
class TextSetter : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr const char* kText = "Hello from Start";

    void Start()
    {
        TovraEngine::TextMesh* mesh = GetComponent<TovraEngine::TextMesh>();
        if (!TovraEngine::Object::op_Implicit(mesh))
        {
            std::printf("TextSetter: no text mesh\n");
            std::fflush(stdout);
            return;
        }
        mesh->set_text(qorvax::StringNew(std::string(kText)));
        std::printf("TextSetter: %s\n", qorvax::StringToUTF8(mesh->get_text()).c_str());
        std::fflush(stdout);
    }

    QORVAX_CLASS(TextSetter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "TextSetter")
    {
        c.Method("Start", &TextSetter::Start);
    }
};
} // namespace SampleScripts
