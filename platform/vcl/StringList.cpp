/*
 * Builds the generic string-list operations out of a few per-item methods: Get, GetObject, Put,
 * PutObject, Insert and Delete. TStringList supplies those methods with a vector of string/object
 * items, optional sorting, duplicate rules, object ownership and change events. Bulk edits in the
 * base class hold an update guard. TStringList turns the outermost BeginUpdate/EndUpdate pair into
 * one OnChanging and one OnChange, and stays silent per edit in between. Text conversion covers
 * line-break text, delimited and comma text, and loading from streams with byte-order-mark
 * detection.
 */
#include "platform/vcl/StringList.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace vcl {

// --- TStrings ---------------------------------------------------------------------

void TStrings::Error(const String& Msg, int Index) {
  // The index is substituted for "%d" in the message before it is thrown.
  throw EStringListError(StringReplace(Msg, u"%d", IntToStr(Index), {}));
}

void TStrings::IndexError(int Index) { Error(u"List index out of bounds (%d)", Index); }

int TStrings::Add(const String& S) {
  // Appends at Count through Insert and returns the new item's index.
  const int i = Count();
  Insert(i, S);
  return i;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  const int i = Add(S);
  PutObject(i, AObject);
  return i;
}

int TStrings::AddPair(const String& Name, const String& Value) {
  return Add(Name + String(1, FNameValueSeparator) + Value);
}

// A null source is ignored. Each string is copied together with its object, inside one update.
void TStrings::AddStrings(const TStrings* Strings) {
  if (Strings == nullptr) return;
  {
    rtl::TUpdateGuard update(*this);
    for (int i = 0; i < Strings->Count(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  }
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Put(int Index, const String& S) {
  // The object is kept across the delete-and-reinsert, so replacing the string preserves it.
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TStrings::Exchange(int Index1, int Index2) {
  {
    rtl::TUpdateGuard update(*this);
    // The first item's string and object are saved before slot Index1 is overwritten.
    const String s1 = Get(Index1);
    TObject* o1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
  }
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // NewIndex is checked here before anything changes. CurIndex is checked by Get.
  if (NewIndex < 0 || NewIndex >= Count()) IndexError(NewIndex);
  {
    rtl::TUpdateGuard update(*this);
    const String s = Get(CurIndex);
    TObject* obj = GetObject(CurIndex);
    // Detaching the object first keeps a Delete that frees owned objects from freeing the one
    // being moved.
    PutObject(CurIndex, nullptr);
    Delete(CurIndex);
    InsertObject(NewIndex, s, obj);
  }
}

// A linear scan using CompareStrings, which ignores case in the base class.
int TStrings::IndexOf(const String& S) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

// Compares only the part before the first separator. Strings without a separator never match.
int TStrings::IndexOfName(const String& Name) const {
  for (int i = 0; i < Count(); ++i) {
    const String s = Get(i);
    const size_t p = s.find(FNameValueSeparator);
    if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Compares strings exactly, including case, rather than through CompareStrings. Objects are not
// compared.
bool TStrings::Equals(TStrings* Strings) const {
  if (Strings == nullptr || Strings->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

// Sources that are not TStrings go to TPersistent::Assign, and assigning a list to itself does
// nothing.
void TStrings::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TStrings*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  {
    rtl::TUpdateGuard update(*this);
    Clear();
    // The formatting settings are copied before the strings, while the list is empty.
    FLineBreak = src->FLineBreak;
    FNameValueSeparator = src->FNameValueSeparator;
    FDelimiter = src->FDelimiter;
    FQuoteChar = src->FQuoteChar;
    FStrictDelimiter = src->FStrictDelimiter;
    FTrailingLineBreak = src->FTrailingLineBreak;
    FWriteBOM = src->FWriteBOM;
    AddStrings(src);
  }
}

String TStrings::Names(int Index) const {
  const String s = Get(Index);
  const size_t p = s.find(FNameValueSeparator);
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::Values(const String& Name) const {
  const int i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

// An empty value removes the pair. A missing name is appended, so setting "a" to "1" when absent
// adds "a=1" at the end.
void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  if (!Value.empty()) {
    if (i < 0) i = Add(String());
    Put(i, Name + String(1, FNameValueSeparator) + Value);
  } else if (i >= 0) {
    Delete(i);
  }
}

String TStrings::ValueFromIndex(int Index) const {
  // A negative index yields an empty string, which is what Values returns for an unknown name.
  if (Index < 0) return String();
  const String s = Get(Index);
  const size_t p = s.find(FNameValueSeparator);
  return p == String::npos ? String() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
  if (!Value.empty()) {
    // A negative index appends a placeholder. Its name is empty, so the new line reads "=Value".
    if (Index < 0) Index = Add(String());
    Put(Index, Names(Index) + String(1, FNameValueSeparator) + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

String TStrings::Text() const {
  String r;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    r += Get(i);
    // With FTrailingLineBreak set, ["a","b"] and a CR LF break give "a\r\nb\r\n". Without it they
    // give "a\r\nb".
    if (FTrailingLineBreak || i + 1 < n) r += FLineBreak;
  }
  return r;
}

// CR, LF and CR LF each end a line. A final unterminated piece is added, but a trailing break adds
// no empty item. For example, "a\r\nb\n" gives ["a","b"] and "a\n\nb" gives ["a","","b"].
void TStrings::SetText(const String& Value) {
  {
    rtl::TUpdateGuard update(*this);
    Clear();
    size_t start = 0;
    const size_t n = Value.size();
    size_t i = 0;
    while (i < n) {
      const Char c = Value[i];
      if (c == u'\r' || c == u'\n') {
        Add(Value.substr(start, i - start));
        ++i;
        if (c == u'\r' && i < n && Value[i] == u'\n') ++i;
        start = i;
      } else {
        ++i;
      }
    }
    if (start < n) Add(Value.substr(start));
  }
}

String TStrings::DelimitedText() const { return JoinDelimited({FDelimiter, FQuoteChar, FStrictDelimiter}); }

String TStrings::JoinDelimited(const TDelimiting& D) const {
  const Char Delim = D.Delim, Quote = D.Quote;
  const int n = Count();
  // A single empty item becomes two quote characters, so it survives a round trip instead of
  // turning into empty text.
  if (n == 1 && Get(0).empty()) return String(2, Quote);
  String r;
  for (int i = 0; i < n; ++i) {
    const String s = Get(i);
    bool quote = false;
    for (Char c : s) {
      // An item is quoted if it contains the delimiter or the quote character. In non-strict mode,
      // a blank or control character also triggers quoting.
      if (c == Delim || c == Quote || (!D.Strict && c <= u' ')) {
        quote = true;
        break;
      }
    }
    if (i > 0) r.push_back(Delim);
    r += quote ? rtl::AnsiQuotedStr(s, Quote) : s;
  }
  return r;
}

void TStrings::SetDelimitedText(const String& Value) { SplitDelimited(Value, {FDelimiter, FQuoteChar, FStrictDelimiter}); }

void TStrings::SplitDelimited(const String& Value, const TDelimiting& D) {
  const Char Delim = D.Delim, Quote = D.Quote;
  // A NUL ends the text, as it would in the platform's character buffers.
  const String v = Value.substr(0, Value.find(u'\0'));
  const size_t n = v.size();
  // Checks the bound first, so that reading past the end counts as not blank.
  auto blank = [&](size_t i) { return i < n && v[i] <= u' '; };
  {
    rtl::TUpdateGuard update(*this);
    Clear();
    size_t p = 0;
    if (!D.Strict)
      while (blank(p)) ++p;
    while (p < n) {
      String s;
      if (v[p] == Quote) {
        // Quoted item: doubled quotes stand for one; ends at the closing quote
        // (or the end of the text).
        ++p;
        while (p < n) {
          if (v[p] == Quote) {
            if (p + 1 < n && v[p + 1] == Quote) {
              s.push_back(Quote);
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          s.push_back(v[p++]);
        }
      } else {
        const size_t p1 = p;
        while (p < n && (D.Strict || v[p] > u' ') && v[p] != Delim) ++p;
        s = v.substr(p1, p - p1);
      }
      Add(s);
      if (!D.Strict)
        while (blank(p)) ++p;
      if (p < n && v[p] == Delim) {
        // A delimiter as the last character adds an empty final item, so "a,b," gives
        // ["a","b",""]. Consecutive delimiters yield empty items too, so "a,,b" gives
        // ["a","","b"].
        if (p + 1 == n) Add(String());
        do {
          ++p;
        } while (!D.Strict && blank(p));
      }
    }
  }
}

// Comma text uses a comma, a double quote and non-strict splitting, whatever the list's own
// delimiter settings are.
String TStrings::CommaText() const { return JoinDelimited({u',', u'"', false}); }

void TStrings::SetCommaText(const String& Value) { SplitDelimited(Value, {u',', u'"', false}); }

namespace {

constexpr int64_t kMaxTextBytes = int64_t(1) << 30;

// A UTF-8 byte-order mark is stripped before decoding. A UTF-16 mark selects pairwise decoding in
// the order it shows. Without a mark, the bytes are decoded as UTF-8.
String DecodeText(const std::vector<uint8_t>& b) {
  const size_t n = b.size();
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    return UTF8ToString(std::string_view(reinterpret_cast<const char*>(b.data()) + 3, n - 3));
  if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    const bool le = b[0] == 0xFF;
    String s;
    s.reserve((n - 2) / 2);
    for (size_t i = 2; i + 1 < n; i += 2)  // an odd last byte is dropped
      s.push_back(le ? Char(b[i] | (b[i + 1] << 8)) : Char((b[i] << 8) | b[i + 1]));
    return s;
  }
  return UTF8ToString(std::string_view(reinterpret_cast<const char*>(b.data()), n));
}

}  // namespace

void TStrings::LoadFromStream(TStream& Stream) {
  const int64_t pos = Stream.Position();
  const int64_t size = Stream.Size();
  const int64_t len = std::max<int64_t>(0, size - pos);
  // The size is checked before anything is allocated. The limit is 1 GiB.
  if (len > kMaxTextBytes) throw EReadError(u"Stream read error");
  std::vector<uint8_t> bytes(static_cast<size_t>(len));
  if (len > 0) Stream.ReadBuffer(bytes.data(), len);
  SetText(DecodeText(bytes));
}

void TStrings::SaveToStream(TStream& Stream) const {
  // Output is always UTF-8, and FWriteBOM only decides whether the mark is written first.
  if (FWriteBOM) {
    static const uint8_t kBom[3] = {0xEF, 0xBB, 0xBF};
    Stream.WriteBuffer(kBom, 3);
  }
  const std::string utf8 = UTF8Encode(Text());
  Stream.WriteBuffer(utf8.data(), int64_t(utf8.size()));
}

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(f);
}

void TStrings::SaveToFile(const String& FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

void TStrings::BeginUpdate() {
  // SetUpdateState runs while the count is still 0 and after it returns to 0. TStringList's
  // Changing and Changed therefore fire once for the outermost pair.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

int TStrings::CompareStrings(const String& S1, const String& S2) const { return AnsiCompareText(S1, S2); }

// --- TStringList -------------------------------------------------------------------

TStringList::~TStringList() {
  FOnChange = nullptr;
  FOnChanging = nullptr;
  // Owned objects are freed, and each slot is nulled as its object is freed.
  if (FOwnsObjects)
    for (TStringItem& item : FList) delete std::exchange(item.FObject, nullptr);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
}

void TStringList::Changed() {
  // Events stay silent while an update is open. The update's own boundary calls come in with the
  // count at 0.
  if (UpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && FOnChanging) FOnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

String TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)].FString;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)].FObject;
}

void TStringList::Put(int Index, const String& S) {
  // A sorted list refuses Put, because replacing a string could break the order.
  if (FSorted) Error(u"Operation not allowed on sorted list", 0);
  CheckIndex(Index);
  Changing();
  FList[size_t(Index)].FString = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[size_t(Index)].FObject = AObject;
  Changed();
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

// An unsorted list appends. A sorted list inserts at the position Find reports, and the duplicate
// rule applies only when an equal string already exists.
int TStringList::AddObject(const String& S, TObject* AObject) {
  int index;
  if (!FSorted) {
    index = Count();
  } else if (Find(S, index)) {
    switch (FDuplicates) {
      case dupIgnore: return index;
      case dupError: Error(u"String list does not allow duplicates", 0);
      case dupAccept: break;
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) Error(u"Operation not allowed on sorted list", 0);
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) IndexError(Index);
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // The object is taken before erase and freed afterwards, and only if the list owns its objects.
  TObject* obj = FList[size_t(Index)].FObject;
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete obj;
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  // The items are swapped out first, so the list is already empty while owned objects are
  // destroyed.
  std::vector<TStringItem> old;
  old.swap(FList);
  if (FOwnsObjects)
    for (TStringItem& item : old) delete item.FObject;
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked before anything changes, so a refused move loses nothing.
  if (FSorted) Error(u"Operation not allowed on sorted list", 0);
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  // After the erase, insertion happens in the shortened vector, so the item ends up at NewIndex.
  // For example, moving 0 to 2 in [a,b,c] gives [b,c,a].
  TStringItem item = std::move(FList[size_t(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, std::move(item));
  Changed();
}

// Binary search that requires the list to be in CompareStrings order. With dupAccept, it keeps
// narrowing left and reports the first match or the insertion point, so searching [a,b,b,c] for b
// gives 1. Otherwise it stops at the first match it hits.
bool TStringList::Find(const String& S, int& Index) const {
  bool found = false;
  int l = 0;
  int h = Count() - 1;
  while (l <= h) {
    const int i = l + (h - l) / 2;
    const int c = CompareStrings(FList[size_t(i)].FString, S);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      if (c == 0) {
        found = true;
        if (FDuplicates != dupAccept) l = i;
      }
    }
  }
  Index = l;
  return found;
}

int TStringList::IndexOf(const String& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int i;
  return Find(S, i) ? i : -1;
}

void TStringList::Sort() {
  CustomSort([](TStringList* List, int a, int b) {
    return List->CompareStrings(List->FList[size_t(a)].FString, List->FList[size_t(b)].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (FList.size() < 2) return;
  // Sort a permutation so Compare always sees the list unchanged, then
  // apply it.
  std::vector<int> order(FList.size());
  std::iota(order.begin(), order.end(), 0);
  // Compare receives indexes into the untouched FList. stable_sort keeps equal items in their
  // original order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
  Changing();
  std::vector<TStringItem> sorted;
  sorted.reserve(FList.size());
  for (int i : order) sorted.push_back(std::move(FList[size_t(i)]));
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Turning sorting on sorts at once. Turning it off leaves the current order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  if (FSorted) {
    // Re-sort under the new rule (Sort refuses nothing here; the flag only
    // guards Insert and Put).
    FSorted = false;
    Sort();
    FSorted = true;
  }
}

// The comparison ignores case first. Only case-sensitive lists break a tie, and lower case sorts
// first, so "a" comes before "A".
int TStringList::CompareStrings(const String& S1, const String& S2) const {
  const int c = AnsiCompareText(S1, S2);
  if (c != 0 || !FCaseSensitive) return c;
  // Equal but for case: the first differing character decides, lower case first.
  for (size_t i = 0; i < S1.size(); ++i) {
    if (S1[i] == S2[i]) continue;
    return AnsiLowerCase(std::u16string_view(&S1[i], 1))[0] == S1[i] ? -1 : 1;
  }
  return 0;
}

void TStringList::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TStringList*>(Source);
  // Sources that are not TStringList, and self-assignment, use the base behaviour.
  if (src == nullptr || src == this) {
    TStrings::Assign(Source);
    return;
  }
  // Take the source's ordering rules first, so its items (already in that
  // order) are copied as they are and none is dropped as a duplicate.
  {
    rtl::TUpdateGuard update(*this);
    Clear();
    // Sorting is cleared so that the base Assign's AddObject appends in source order instead of
    // searching.
    FSorted = false;
    TStrings::Assign(Source);
    FCaseSensitive = src->FCaseSensitive;
    FDuplicates = src->FDuplicates;
    FSorted = src->FSorted;
  }
}

}  // namespace vcl
