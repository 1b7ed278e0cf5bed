#include "Runtime/Loading/SceneLoadServices.h"

SceneLoadServices& GetSceneLoadServices()
{
    static SceneLoadServices services;
    return services;
}
