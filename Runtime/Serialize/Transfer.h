#pragma once
// The transfer framework. A serializable class describes its stored fields once, in order:
//
//     class Light : public Behaviour
//     {
//     public:
//         template <class TransferFunction>
//         void Transfer(TransferFunction& transfer)
//         {
//             Behaviour::Transfer(transfer);          // base class fields first
//             transfer.SetVersion(2);                 // only when the layout changed over time
//             transfer.Transfer(m_Color, "m_Color");  // nested value type: ColorRGBA::Transfer runs
//             transfer.Transfer(m_Intensity, "m_Intensity");
//             transfer.Transfer(m_Enabled, "m_Enabled", kMetaAlignAfter);
//             transfer.Transfer(m_Name, "m_Name");     // a string; the class aligns after it
//             transfer.Align();
//             transfer.TransferArray(m_Layers, "m_Layers");
//             transfer.TransferPPtr(m_Cookie, "m_Cookie");
//         }
//     };
//
// A value type also declares `static const char* GetTypeString()` (its stored type name,
// "ColorRGBA"). The same routine is compiled once per transfer kind, and each kind is a type:
//     BinaryWriteTransfer, BinaryReadTransfer, SwappedBinaryReadTransfer  - byte streams
//     PPtrRemapTransfer                                                    - visit references
//     TypeTreeBuildTransfer                                                - describe the layout
//     TypeTreeReadTransfer                                                 - read an older layout
// Driving one: bind it to a cursor or a tree, call TransferRoot (object, class name), finish.
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
