#pragma once
#include "Runtime/Objects/BaseObject.h"

// Every class identifier is below this count; it is the stride of the derivation bit table.
enum { kClassIDCount = 327 };

struct ClassRecord
{
    const ClassRecord* base;
    ObjectFactory factory;
    int classID;
    const char* className;
    int size;
    bool isAbstract;
};

typedef void (*ClassCallback)();

void RegisterClassIDCallbacks(int classID, ClassCallback registerCallback, ClassCallback initCallback,
                              ClassCallback postInitCallback, ClassCallback cleanupCallback);
void RegisterAllClasses();
void InitializeAllClasses();
void PostInitializeAllClasses();
void CleanupAllClasses();

// Registers the callbacks of every class of the program (the generated class list).
void RegisterGeneratedClassList();

// Created and freed by the object registry's start-up and clean-up callbacks.
void InitializeClassRegistryTables();
void CleanupClassRegistryTables();

// The body of a class's RegisterInClassRegistry: its base first when missing, then itself.
#define REGISTER_CLASS_RECORD(Class, BaseClass, factory, isAbstract)                                    \
    do                                                                                                  \
    {                                                                                                   \
        if (Object::FindClassRecord(BaseClass::kClassID) == nullptr)                                    \
            BaseClass::RegisterInClassRegistry();                                                       \
        Object::InsertClassRecord(Class::kClassID, BaseClass::kClassID, Class::kClassName, sizeof(Class), \
                                  factory, isAbstract);                                                 \
    } while (0)
