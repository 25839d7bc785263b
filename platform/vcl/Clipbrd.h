#pragma once
// The clipboard as components use it: Clipboard()->AsText() and friends
// over the window system's clipboard (text formats only here).
//
// Every call opens the window system's clipboard for its duration, unless
// the caller holds it open with Open/Close (counted, so brackets nest).
// When another owner holds the window system's clipboard open, Open raises
// EClipboardException "Cannot open clipboard" (so do SetAsText and
// Clear); AsText then gives "".
//
// Clipboard() is made on first use; DoneClipboard() frees it.
// GUI-thread only.

#include <memory>

#include "platform/vcl/Rtl.h"
#include "platform/win/UserTypes.h"

namespace vcl {

class EClipboardException : public Exception {
 public:
  using Exception::Exception;
};

class TClipboard : public TPersistent {
 public:
  TClipboard() = default;
  ~TClipboard() override;
  String ClassName() const override { return u"TClipboard"; }

  void Open();
  void Close();
  // Empties the clipboard.
  void Clear();
  bool HasFormat(win::UINT Format) const;
  // The text on the clipboard ("" when there is none).
  String AsText();
  // Replaces the clipboard's contents by the text.
  void SetAsText(const String& Value);
  // The text cut to BufSize - 1 units and terminated; returns the units copied.
  int GetTextBuf(Char* Buffer, int BufSize);
  void SetTextBuf(const Char* Buffer) { SetAsText(Buffer ? String(Buffer) : String()); }

 private:
  void Adding();  // opens for a change and empties once per bracket

  int FOpenRefCount = 0;
  bool FEmptied = false;  // emptied since the outermost Open
};

TClipboard* Clipboard();
// Replaces the global clipboard object (nil: the default one); returns the previous.
TClipboard* SetClipboard(TClipboard* NewClipboard);
void DoneClipboard();

}  // namespace vcl
