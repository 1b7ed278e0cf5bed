#pragma once
// The transfer framework. A serializable class describes its stored fields once, in order, in one
// member template; each transfer kind is a type that gives the same calls its own meaning:
//
//     class Light : public Behaviour
//     {
//     public:
//         template <class TransferFunction>
//         void Transfer(TransferFunction& transfer)
//         {
//             Behaviour::Transfer(transfer);            // base class fields first
//             transfer.SetVersion(2);                   // only once the layout has changed
//             transfer.Transfer(m_Color, "m_Color");    // a value type: ColorRGBA::Transfer runs inside
//             transfer.Transfer(m_Enabled, "m_Enabled");
//             transfer.Align();                         // the next field starts on 4 bytes
//             transfer.TransferString(m_Name, "m_Name");
//             transfer.Align();                         // every string is followed by Align
//             transfer.TransferArray(m_Layers, "m_Layers");
//             transfer.TransferPPtr(m_Cookie, "m_Cookie", kMetaFollowReference);
//         }
//     };
//
// A value type also declares `static const char* GetTypeString()`, its stored type name
// ("ColorRGBA"); a typed reference derives from PPtrBase (PersistentReference.h). The kinds:
//     BinaryWriteTransfer, BinaryReadTransfer, SwappedBinaryReadTransfer   byte streams (cursors)
//     PPtrRemapTransfer                                                     every reference, to a functor
//     TypeTreeBuildTransfer                                                 the layout as a TypeTree
//     TypeTreeReadTransfer                                                  data stored under an older layout
// A caller binds one to its stream or tree, runs TransferRoot (object, class name) and finishes:
//     BinaryReadTransfer transfer(flags);
//     transfer.SetupRead(reader, position, byteSize);
//     transfer.TransferRoot(light, "Light");
//     if (transfer.EndReading() != position + byteSize) { /* damaged: log and fail the load */ }
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
