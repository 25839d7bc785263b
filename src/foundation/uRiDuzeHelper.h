#pragma once
// The two process-wide registries of the skin, and what the foundation may
// ask of the objects they list.
//
// Contents:
//   IKwBackgroundPictureSource  a skinned parent that keeps a picture of its own background
//   IKwFormSkin                 what the foundation needs of a form skin
//   TKwFormSkinHelper           forms that carry a form skin, with the skin
//   TKwWinControlHelper         the skinned controls that exist
//   TKwFormSkinHelperObj(), TKwWinControlHelperObj()   the registries, made on first use
//   FreeRiDuzeHelpers()         what unloading the library does: frees both
//
// The form skin (TRiDuzeForm) and the skinned controls live in subsystems
// above the foundation; they implement the interfaces here, which is how
// capturing a parent's background (GetParentImage) reads their pictures.
//
// Walking while messages run. Code that walks a registry and runs the
// message loop (or sends messages) on the way must not index the live list:
// a form closed meanwhile removes its record. ForEachBackward and ForEach
// walk a snapshot and skip what was removed since, so nothing is visited
// twice, nothing removed is visited, and the walk never runs past the end.
//
// GUI-thread only; nothing is locked.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "src/foundation/uRiDuzeIntf.h"

namespace vcl {
class TControl;
class TForm;
}  // namespace vcl

namespace riduze {

// A skinned control, tab sheet or page control that keeps the picture of
// its own background, from which transparent children copy what lies behind
// them. The picture covers the whole control (its client area from (0, 0));
// nil or empty when there is none yet.
class IKwBackgroundPictureSource {
 public:
  virtual gr32::TBitmap32* GetBackgroundPicture() = 0;

 protected:
  ~IKwBackgroundPictureSource() = default;
};

// A form skin as the foundation sees it. Its background picture covers the
// whole window, frame and title included.
class IKwFormSkin : public IKwBackgroundPictureSource {
 public:
  // The frame width in force now (the skin may narrow it, e.g. when maximised).
  virtual int32_t FrameWidthInForce() const = 0;
  // The title height, unscaled.
  virtual int32_t TitleHeight() const = 0;
  // ssColor: the frame is drawn around the client area; ssPicture: the title too.
  virtual TRiDuzeStyle Style() const = 0;

 protected:
  ~IKwFormSkin() = default;
};

// One registered form skin. RiDuzeObj is the form skin component
// (TRiDuzeForm implements IKwFormSkin). Form is nil for a skin made at
// design time or on an owner that is not a form.
struct TFormSkinHelperDataRec {
  vcl::TForm* Form = nullptr;
  IKwFormSkin* RiDuzeObj = nullptr;
};
using PFormSkinHelperData = TFormSkinHelperDataRec*;

class TKwFormSkinHelper {
 public:
  TKwFormSkinHelper() = default;
  TKwFormSkinHelper(const TKwFormSkinHelper&) = delete;
  TKwFormSkinHelper& operator=(const TKwFormSkinHelper&) = delete;

  int32_t Count() const { return int32_t(FList.size()); }
  // Record I (0 <= I < Count), valid until it is removed.
  PFormSkinHelperData Items(int32_t Index) const { return FList[size_t(Index)].Rec.get(); }

  // Appends {AForm, ARiDuzeForm}; a form may be added more than once.
  void Add(vcl::TForm* AForm, IKwFormSkin* ARiDuzeForm);
  // The first record of AForm from index 0 up; -1 if none.
  int32_t IndexOf(const vcl::TForm* AForm) const;
  // The first record of the pair; -1 if none.
  int32_t IndexOf(const vcl::TForm* AForm, const IKwFormSkin* ARiDuzeForm) const;
  // The record IndexOf(AForm) finds, or nil.
  PFormSkinHelperData Get(const vcl::TForm* AForm) const;
  // Removes the first record of exactly this pair (a form with two skins
  // keeps the other one); nothing if there is none.
  void Remove(const vcl::TForm* AForm, const IKwFormSkin* ARiDuzeForm);

  // Visits the records present now from the last to the first, each with a
  // copy of its fields; a record removed before its turn is skipped.
  // Visit may run the message loop, add and remove records (added ones
  // are not visited).
  void ForEachBackward(const std::function<void(const TFormSkinHelperDataRec&)>& Visit) const;

 private:
  struct TEntry {
    std::unique_ptr<TFormSkinHelperDataRec> Rec;
    uint64_t Serial;  // never reused: tells a live record from a removed one
  };
  std::vector<TEntry> FList;
  uint64_t FNextSerial = 1;
};

// The skinned controls that exist (not owned): each adds itself in its
// constructor and removes itself in its destructor, at run time only.
class TKwWinControlHelper {
 public:
  TKwWinControlHelper() = default;
  TKwWinControlHelper(const TKwWinControlHelper&) = delete;
  TKwWinControlHelper& operator=(const TKwWinControlHelper&) = delete;

  std::vector<vcl::TControl*>& Items() { return FItems; }
  const std::vector<vcl::TControl*>& Items() const { return FItems; }
  int32_t Count() const { return int32_t(FItems.size()); }
  void Add(vcl::TControl* AControl) { FItems.push_back(AControl); }
  // Removes the first entry of AControl; nothing if there is none.
  void Remove(const vcl::TControl* AControl);
  int32_t IndexOf(const vcl::TControl* AControl) const;
  // Visits the controls registered now, in order; a control removed before
  // its turn (destroyed by an earlier visit) is skipped.
  void ForEach(const std::function<void(vcl::TControl*)>& Visit) const;

 private:
  std::vector<vcl::TControl*> FItems;  // borrowed, in order of registration
};

TKwFormSkinHelper* TKwFormSkinHelperObj();
TKwWinControlHelper* TKwWinControlHelperObj();
// Frees the form registry (with every record left in it), then the control
// registry; the accessors make new ones when next asked. Runs at the end of
// the program too.
void FreeRiDuzeHelpers();

}  // namespace riduze
