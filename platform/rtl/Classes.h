#pragma once
// The roots of the class tree: TObject with its class name, and TPersistent,
// the base of everything that can be assigned and streamed. They live in the
// runtime (not in the component model) because the graphics layer's bitmap is
// a persistent object too.

#include <functional>

#include "platform/rtl/String.h"

namespace rtl {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  virtual String ClassName() const { return u"TObject"; }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
 public:
  String ClassName() const override { return u"TPersistent"; }

  // Copies Source's state into this object. The default asks Source to do it
  // (AssignTo); when neither side knows the other, raises EConvertError
  // "Cannot assign a <source class> to a <target class>".
  virtual void Assign(const TPersistent* Source);
  // The object that owns this one in the streaming sense (nil for none).
  virtual TPersistent* GetOwner() { return nullptr; }
  virtual String GetNamePath();

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
  [[noreturn]] void AssignError(const TPersistent* Source);
};

// Brackets BeginUpdate/EndUpdate for the span of a scope, so that nothing
// thrown in between can leave the object's update count raised (and its
// change notifications silenced for good). Release() ends the update early.
// T is anything with BeginUpdate() and EndUpdate(): string lists,
// collections, bitmaps.
template <class T>
class TUpdateGuard {
 public:
  explicit TUpdateGuard(T& Object) : FObject(&Object) { FObject->BeginUpdate(); }
  ~TUpdateGuard() { Release(); }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;
  void Release() {
    if (T* o = FObject) {
      FObject = nullptr;
      o->EndUpdate();
    }
  }

 private:
  T* FObject;  // nil once released
};

}  // namespace rtl
