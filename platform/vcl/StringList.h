#pragma once
// TStrings, the abstract list of strings with associated objects, and
// TStringList, its concrete form with sorting, duplicate rules, change events
// and object ownership.
//
// Text: lines are split on CR, LF or CR LF; Text joins lines with LineBreak
// (CR LF by default) and ends with one. Files and streams are written as
// UTF-8 with a byte-order mark; reading skips a UTF-8 mark and also accepts
// UTF-16 LE and BE text with their marks (text without a mark is UTF-8).
//
// Comparison (IndexOf, Find, Sort): case-insensitive by default (BMP simple
// case folding); with CaseSensitive, strings equal but for case order the
// lower-case letter first.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vcl/Rtl.h"

namespace vcl {

class TStringList;

class TStrings : public TPersistent {
 public:
  String ClassName() const override { return u"TStrings"; }

  // --- The list ------------------------------------------------------------
  virtual int Count() const = 0;
  // A bad index raises EStringListError "List index out of bounds (<index>)".
  String Strings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const String& S) { Put(Index, S); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

  virtual int Add(const String& S);
  virtual int AddObject(const String& S, TObject* AObject);
  int AddPair(const String& Name, const String& Value);
  void Append(const String& S) { Add(S); }
  virtual void AddStrings(const TStrings* Strings);
  virtual void Insert(int Index, const String& S) = 0;
  virtual void InsertObject(int Index, const String& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);

  virtual int IndexOf(const String& S) const;
  int IndexOfName(const String& Name) const;
  int IndexOfObject(TObject* AObject) const;
  bool Equals(TStrings* Strings) const;

  // Copies the strings and objects (and the separators) of a TStrings.
  void Assign(const TPersistent* Source) override;

  // --- Name=value pairs ----------------------------------------------------
  // The part before the first NameValueSeparator, or "" when there is none.
  String Names(int Index) const;
  String Values(const String& Name) const;
  // An empty Value deletes the pair; a new name is added at the end.
  void SetValues(const String& Name, const String& Value);
  String ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const String& Value);
  Char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(Char Value) { FNameValueSeparator = Value; }

  // --- Text forms ----------------------------------------------------------
  String Text() const;
  virtual void SetText(const String& Value);
  const String& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const String& Value) { FLineBreak = Value; }
  bool TrailingLineBreak() const { return FTrailingLineBreak; }
  void SetTrailingLineBreak(bool Value) { FTrailingLineBreak = Value; }
  // Items joined by Delimiter; items containing the delimiter, the quote
  // character or (unless StrictDelimiter) characters <= ' ' are quoted.
  String DelimitedText() const;
  void SetDelimitedText(const String& Value);
  // DelimitedText with ',', '"' and blanks separating (StrictDelimiter off).
  String CommaText() const;
  void SetCommaText(const String& Value);
  Char Delimiter() const { return FDelimiter; }
  void SetDelimiter(Char Value) { FDelimiter = Value; }
  Char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char Value) { FQuoteChar = Value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

  // --- Files and streams ---------------------------------------------------
  // Reads from the stream's position to its end (at most 1 GiB, else
  // EReadError "Stream read error").
  virtual void LoadFromStream(TStream& Stream);
  virtual void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;
  // Whether SaveToStream starts with the UTF-8 byte-order mark (default true).
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool Value) { FWriteBOM = Value; }

  // --- Updates -------------------------------------------------------------
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // <0, 0, >0; the rule IndexOf and sorting use.
  virtual int CompareStrings(const String& S1, const String& S2) const;

 protected:
  virtual String Get(int Index) const = 0;
  virtual void Put(int Index, const String& S);
  virtual TObject* GetObject(int /*Index*/) const { return nullptr; }
  virtual void PutObject(int /*Index*/, TObject* /*AObject*/) {}
  // Called when the outermost BeginUpdate starts (true) and EndUpdate ends (false).
  virtual void SetUpdateState(bool /*Updating*/) {}
  [[noreturn]] static void Error(const String& Msg, int Index);
  [[noreturn]] static void IndexError(int Index);

 private:
  struct TDelimiting {
    Char Delim;
    Char Quote;
    bool Strict;
  };
  String JoinDelimited(const TDelimiting& D) const;
  void SplitDelimited(const String& Value, const TDelimiting& D);

  int FUpdateCount = 0;
  String FLineBreak = u"\r\n";
  Char FNameValueSeparator = u'=';
  Char FDelimiter = u',';
  Char FQuoteChar = u'"';
  bool FStrictDelimiter = false;
  bool FTrailingLineBreak = true;
  bool FWriteBOM = true;
};

enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };
using enum TDuplicates;

using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  ~TStringList() override;
  String ClassName() const override { return u"TStringList"; }

  int Count() const override { return static_cast<int>(FList.size()); }
  // Sorted lists add at the sorted position, following Duplicates:
  // dupIgnore returns the existing index, dupError raises EStringListError
  // "String list does not allow duplicates".
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  // On a sorted list raises EStringListError "Operation not allowed on sorted list".
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  // On a sorted list raises EStringListError "Operation not allowed on sorted list".
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(const String& S) const override;
  void Assign(const TPersistent* Source) override;

  // Binary search of a sorted list: true when found; Index is the match (the
  // first of equal ones with dupAccept) or where S would be inserted.
  bool Find(const String& S, int& Index) const;
  // Stable sorts (equal strings keep their order).
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  // Delete, Clear and the destructor delete the objects (not SetObjects).
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  int CompareStrings(const String& S1, const String& S2) const override;

  // Fired after each change and when the outermost EndUpdate ends; never
  // inside BeginUpdate/EndUpdate.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  // Fired before each change and when the outermost BeginUpdate starts.
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

 protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct TStringItem {
    String FString;
    TObject* FObject = nullptr;  // owned only with OwnsObjects
  };
  void CheckIndex(int Index) const;
  void InsertItem(int Index, const String& S, TObject* AObject);

  std::vector<TStringItem> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TDuplicates FDuplicates = dupIgnore;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};

}  // namespace vcl
