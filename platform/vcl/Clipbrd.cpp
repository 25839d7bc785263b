/*
 * Wraps the window system's clipboard with a nesting count and provides a process-wide instance
 * that is made lazily. Open opens the system clipboard only on the outermost call and Close closes
 * it on the last. Adding empties the clipboard at most once per outermost bracket, so several
 * values set inside one bracket accumulate. Clipboard() returns the object set by SetClipboard, or
 * else a default made on first use.
 */
#include "platform/vcl/Clipbrd.h"

#include <algorithm>

#include "platform/win/Input.h"

namespace vcl {

namespace {

std::unique_ptr<TClipboard> GDefaultClipboard;  // the default object, made on first use
TClipboard* GClipboard = nullptr;               // the current one (borrowed when replaced)

}  // namespace

TClipboard::~TClipboard() {
  // Closes the system clipboard however deep the bracket still is.
  if (FOpenRefCount > 0) win::CloseClipboard();
}

void TClipboard::Open() {
  if (FOpenRefCount == 0) {
    if (!win::OpenClipboard(nullptr)) throw EClipboardException(u"Cannot open clipboard");
    // A new outermost bracket has not emptied the clipboard yet.
    FEmptied = false;
  }
  ++FOpenRefCount;
}

void TClipboard::Close() {
  // An unbalanced Close is ignored, so the count never goes below 0.
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) win::CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  win::EmptyClipboard();
  Close();
}

bool TClipboard::HasFormat(win::UINT Format) const { return win::IsClipboardFormatAvailable(Format) != 0; }

void TClipboard::Adding() {
  if (FOpenRefCount > 0 && !FEmptied) {
    FEmptied = true;
    win::EmptyClipboard();
  }
}

String TClipboard::AsText() {
  if (!HasFormat(win::CF_UNICODETEXT)) return {};
  // Opens directly instead of through Open, so another owner makes this return "" rather than
  // throw.
  if (FOpenRefCount == 0 && !win::OpenClipboard(nullptr)) return {};  // held by another owner
  ++FOpenRefCount;
  String s = win::ClipboardText(win::GetClipboardData(win::CF_UNICODETEXT));
  Close();
  return s;
}

void TClipboard::SetAsText(const String& Value) {
  Open();
  Adding();
  win::SetClipboardData(win::CF_UNICODETEXT, win::ClipboardTextHandle(Value));
  Close();
}

int TClipboard::GetTextBuf(Char* Buffer, int BufSize) {
  if (!Buffer || BufSize <= 0) return 0;
  const String s = AsText();
  // With BufSize 5 and "hello world", n = 4: "hell" is copied and Buffer[4] gets the terminator.
  const int n = std::min<int>(int(s.size()), BufSize - 1);
  std::copy_n(s.data(), n, Buffer);
  Buffer[n] = 0;
  return n;
}

TClipboard* Clipboard() {
  if (!GClipboard) {
    if (!GDefaultClipboard) GDefaultClipboard = std::make_unique<TClipboard>();
    GClipboard = GDefaultClipboard.get();
  }
  return GClipboard;
}

TClipboard* SetClipboard(TClipboard* NewClipboard) {
  // Calling Clipboard() here creates the default object if none exists, so the previous object
  // returned is never null.
  TClipboard* old = Clipboard();
  GClipboard = NewClipboard;
  return old;
}

void DoneClipboard() {
  // A replacement set through SetClipboard is borrowed, so only the default object is freed.
  GClipboard = nullptr;
  GDefaultClipboard.reset();
}

}  // namespace vcl
