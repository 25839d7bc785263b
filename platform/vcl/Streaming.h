#pragma once
// Components to and from the binary component stream, through the property
// registry (PersistRegistry.h) and the value reader and writer
// (StreamingFiler.h).
//
// Writing a root writes its class and name, its stored properties, then the
// components its GetChildren passes (a form or data module passes the
// components it owns), each the same way.
//
// Reading a root (into an existing instance, or one created from the class
// registry by the stream's class name):
//   - the root and every component read are csLoading; each is csReading
//     while its own properties are read;
//   - children are created by class name with the root (or the parent's
//     GetChildOwner) as owner and named from the stream;
//   - properties are set through the registry; "Bitmap.DrawMode" sets
//     DrawMode of the object the Bitmap property returns; collections are
//     cleared and refilled through Add;
//   - references to components by name are fixed up once everything is
//     read ("Owner" is the root, "Name" one of the root's components,
//     "RootName.Name" the same); references not found stay nil;
//   - then Loaded is called on the root and on each component read, in the
//     order their reading finished.
//
// Errors: EReadError "Invalid stream format" for a bad signature, "Stream
// read error" for truncation, EClassNotFound "Class <name> not found",
// EReadError "Error reading <object>.<property>: Property <name> does not
// exist" / "...: Invalid property value" / any other message from a
// setter. Components created by a read that fails are deleted (a created
// root with everything in it; for an existing root, the components the read
// added), and the root's csLoading/csReading are cleared.

#include <memory>

#include "platform/rtl/Stream.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/PersistRegistry.h"
#include "platform/vcl/StreamingFiler.h"

namespace vcl {

// --- Whole roots ----------------------------------------------------------------

// The signature and Root with its children.
void WriteComponent(rtl::TStream& Stream, TComponent& Root);
// Reads a root into Instance, or (Instance nil) into a new component of the
// stream's class, which the caller then owns. Returns the root.
TComponent* ReadComponent(rtl::TStream& Stream, TComponent* Instance);
// ReadComponent with a new root, owned by the result.
std::unique_ptr<TComponent> ReadNewComponent(rtl::TStream& Stream);

// Reads the compiled-in block ResName (rtl::RegisterResource) into Instance.
// Raises EResNotFound when there is none.
void ReadComponentRes(const String& ResName, TComponent& Instance);
// What a data module's or form's constructor does: reads the block named
// after Instance's class (upper case, "TRIDUZERESDM") into it. Returns
// False, reading nothing, when there is no such block. Call it at the end of
// the most derived constructor (ClassName is only final there).
bool InitInheritedComponent(TComponent& Instance);

// For roots that stream the components they own (a data module or form):
// passes each owned component without a parent to Proc, in creation order.
// Call it from GetChildren when Root is this component.
void GetOwnedChildren(TComponent& Owner, const TGetChildProc& Proc);

// --- Pieces, for classes with custom streaming ------------------------------------

// Writes Instance's stored properties (names prefixed with Prefix); does
// not end the list.
void WriteProperties(TWriter& Writer, TPersistent& Instance, const String& Prefix = {});
// Reads properties into Instance up to and including the list's vaNull.
// Component references are resolved against LookupRoot (nil: left nil).
void ReadProperties(TReader& Reader, TPersistent& Instance, TComponent* LookupRoot = nullptr);
// One object (prefix, class, name, properties, children) without the signature.
void WriteComponentData(TWriter& Writer, TComponent& Component, TComponent* Root);

}  // namespace vcl
