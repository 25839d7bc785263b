// The text clipboard. Data handles are entries of a small table of texts;
// a text handed to SetClipboardData belongs to the clipboard from then on.

#include <map>

#include "platform/win/Input.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;


namespace {

struct TClipText final : TForeign {
  TClipText() : TForeign(TForeignKind::ClipText) {}
  std::u16string Text;
  bool Owned = false;  // set into the clipboard
};

// Only one live text per format is kept by the clipboard; loose texts made
// by ClipboardTextHandle and never set are freed with the next set.
TClipText* FindText(HANDLE H) { return FindForeign<TClipText>(H, TForeignKind::ClipText); }

}  // namespace

BOOL OpenClipboard(HWND Owner) {
  TDesktopState& s = State();
  if (s.ClipboardOpen) return FALSE;
  s.ClipboardOpen = true;
  s.ClipboardOwner = Owner;
  return TRUE;
}

BOOL CloseClipboard() {
  TDesktopState& s = State();
  if (!s.ClipboardOpen) return FALSE;
  s.ClipboardOpen = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  TDesktopState& s = State();
  if (!s.ClipboardOpen) return FALSE;
  s.Clipboard.clear();
  return TRUE;
}

void detail::FreeClipboardHandles() {
  TDesktopState& s = State();
  for (auto& [f, h] : s.ClipboardHandles)
    if (TClipText* t = FindText(h)) RemoveObject(t);
  s.ClipboardHandles.clear();
}

HANDLE ClipboardTextHandle(const std::u16string& Text) {
  auto t = std::make_unique<TClipText>();
  t->Text = Text;
  // Cut at the first terminator, as a C string would be.
  const size_t z = t->Text.find(u'\0');
  if (z != std::u16string::npos) t->Text.resize(z);
  TClipText* p = t.get();
  AddObject(std::move(t));
  return reinterpret_cast<HANDLE>(p->Handle);
}

std::u16string ClipboardText(HANDLE Data) {
  if (TClipText* t = FindText(Data)) return t->Text;
  return {};
}

HANDLE SetClipboardData(UINT Format, HANDLE Data) {
  TDesktopState& s = State();
  if (!s.ClipboardOpen || (Format != CF_UNICODETEXT && Format != CF_TEXT)) return nullptr;
  TClipText* t = FindText(Data);
  if (!t) return nullptr;
  s.Clipboard[CF_UNICODETEXT] = t->Text;
  s.Clipboard[CF_TEXT] = t->Text;
  RemoveObject(t);  // the clipboard keeps the text itself
  return Data;
}

HANDLE GetClipboardData(UINT Format) {
  TDesktopState& s = State();
  if (!s.ClipboardOpen) return nullptr;
  auto it = s.Clipboard.find(Format);
  if (it == s.Clipboard.end()) return nullptr;
  // A fresh handle per call; the previous one of the format is freed (the
  // platform's handle stays valid until the clipboard changes: read the
  // text before the next call).
  auto& handles = s.ClipboardHandles;
  if (TClipText* old = FindText(handles[Format])) RemoveObject(old);
  HANDLE h = ClipboardTextHandle(it->second);
  handles[Format] = h;
  return h;
}

BOOL IsClipboardFormatAvailable(UINT Format) {
  TDesktopState& s = State();
  return s.Clipboard.count(Format) ? TRUE : FALSE;
}

}  // namespace win
