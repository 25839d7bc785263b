/*
 * Exercises TStringList through table-driven and scenario tests covering text splitting and
 * joining, editing with attached objects, name=value pairs, delimited text, sorting and duplicate
 * policies, change events, object ownership, and file and stream encoding. Helpers in the
 * anonymous namespace turn a list into a vector for whole-list comparison, capture an exception's
 * message, count live objects, and provide a temporary file path. Each test builds its own lists,
 * so tests share no state.
 */
#include "platform/vcl/StringList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vcl;

namespace {

// Copies each string by index through Count and Strings, so EXPECT_EQ can compare the whole
// contents and print them on mismatch.
std::vector<String> Items(const TStrings& l) {
  std::vector<String> r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(l.Strings(i));
  return r;
}

// Runs f and returns the message of a thrown vcl Exception, or "(no error)" when f returns
// normally, so tests can compare exact error texts; other exception types propagate.
String Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(no error)";
}

// Increments the caller's counter on construction and decrements it on destruction, so the counter
// equals the number of live instances; FLive is a reference, so the counter must outlive every
// instance.
struct TCounted : TObject {
  explicit TCounted(int& Live) : FLive(Live) { ++FLive; }
  ~TCounted() override { --FLive; }
  int& FLive;
};

// A file name in the system's temporary folder, removed afterwards.
struct TTempFile {
  // mkstemp replaces the trailing XXXXXX with a unique suffix and creates the file; the descriptor
  // is closed at once because Read and Write reopen by path.
  TTempFile() {
    char buf[] = "/tmp/rd_strings_XXXXXX";
    const int fd = mkstemp(buf);
    if (fd >= 0) close(fd);
    Path = buf;
  }
  ~TTempFile() { std::remove(Path.c_str()); }
  String Name() const { return UTF8ToString(Path); }
  // Reads in binary mode, 256 bytes at a time, so the test sees exact bytes including the BOM and
  // CR LF; a file that cannot be opened yields an empty string.
  std::string Read() const {
    std::string r;
    if (FILE* f = std::fopen(Path.c_str(), "rb")) {
      char buf[256];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
      std::fclose(f);
    }
    return r;
  }
  // Truncates the file and writes the exact bytes, which lets one temporary file be reused across
  // table cases.
  void Write(const std::string& bytes) const {
    FILE* f = std::fopen(Path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string Path;
};

}  // namespace

TEST(StringList, TextSplitsOnEveryLineEndAndJoinsWithCrLf) {
  struct Case {
    String text;
    std::vector<String> lines;
    String joined;
  };
  // LF, a lone CR and CR LF each end a line, and Text ends every line with CR LF, so a trailing
  // line end adds no empty line. For example, "a\r\n\r\n" gives "a" plus one empty line.
  const Case cases[] = {
      {u"", {}, u""},
      {u"a", {u"a"}, u"a\r\n"},
      {u"a\r\n", {u"a"}, u"a\r\n"},
      {u"a\nb\rc\r\nd", {u"a", u"b", u"c", u"d"}, u"a\r\nb\r\nc\r\nd\r\n"},
      {u"\r\n", {u""}, u"\r\n"},
      {u"a\r\n\r\n", {u"a", u""}, u"a\r\n\r\n"},
      {u"a\n\rb", {u"a", u"", u"b"}, u"a\r\n\r\nb\r\n"},  // LF CR is two line ends
      {u"\n\n", {u"", u""}, u"\r\n\r\n"},
  };
  for (const Case& c : cases) {
    TStringList l;
    l.SetText(c.text);
    // The encoded input text labels which case failed.
    EXPECT_EQ(Items(l), c.lines) << UTF8Encode(c.text);
    EXPECT_EQ(l.Text(), c.joined) << UTF8Encode(c.text);
    TStringList again;
    again.SetText(l.Text());  // the joined form reads back the same
    EXPECT_EQ(Items(again), c.lines);
  }
  TStringList l;
  l.SetText(u"x\ny");
  // With the trailing break off and the separator set to "|", Text puts the separator only between
  // lines, giving "x|y" rather than "x|y|".
  l.SetTrailingLineBreak(false);
  l.SetLineBreak(u"|");
  EXPECT_EQ(l.Text(), u"x|y");
}

TEST(StringList, EditingIndexesAndObjects) {
  TStringList l;
  TObject tag;
  l.Add(u"one");
  // tag is a stack object, so this list must not free it.
  l.AddObject(u"two", &tag);
  l.Insert(0, u"zero");
  EXPECT_EQ(Items(l), (std::vector<String>{u"zero", u"one", u"two"}));
  EXPECT_EQ(l.Objects(2), &tag);
  EXPECT_EQ(l.IndexOfObject(&tag), 2);
  EXPECT_EQ(l.IndexOf(u"ONE"), 1);  // case-insensitive by default
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf(u"ONE"), -1);
  // Moves the item at index 2 to index 0, shifting "zero" and "one" down by one.
  l.Move(2, 0);
  EXPECT_EQ(Items(l), (std::vector<String>{u"two", u"zero", u"one"}));
  EXPECT_EQ(l.Objects(0), &tag);  // the object moves with its string
  l.Exchange(0, 2);
  EXPECT_EQ(l.Objects(2), &tag);
  l.SetStrings(0, u"uno");
  l.Delete(1);
  EXPECT_EQ(Items(l), (std::vector<String>{u"uno", u"two"}));
  // The message names the bad index, and each refused call leaves the list unchanged, as the final
  // check confirms.
  EXPECT_EQ(Message([&] { l.Strings(2); }), u"List index out of bounds (2)");
  EXPECT_EQ(Message([&] { l.Delete(-1); }), u"List index out of bounds (-1)");
  EXPECT_EQ(Message([&] { l.Insert(3, u"x"); }), u"List index out of bounds (3)");
  EXPECT_THROW(l.Move(0, 2), EStringListError);
  EXPECT_THROW(l.Strings(2), EListError);  // string list errors are list errors
  EXPECT_EQ(Items(l), (std::vector<String>{u"uno", u"two"}));
}

TEST(StringList, NamesAndValues) {
  TStringList l;
  // The four lines are a plain pair, a line without '=', a value containing '=', and a line with
  // an empty name.
  l.SetText(u"Width=100\nnovalue\nHeight=20=x\n=empty");
  // Name lookup ignores case, and the name ends at the first '=', so everything after it is the
  // value.
  EXPECT_EQ(l.Values(u"height"), u"20=x");
  EXPECT_EQ(l.Names(1), u"");
  EXPECT_EQ(l.ValueFromIndex(1), u"");
  EXPECT_EQ(l.Names(3), u"");
  EXPECT_EQ(l.ValueFromIndex(3), u"empty");
  EXPECT_EQ(l.IndexOfName(u"WIDTH"), 0);
  // An existing name is updated in place, and an absent name is appended as a new pair, so Depth
  // lands at index 4.
  l.SetValues(u"Width", u"120");
  l.SetValues(u"Depth", u"5");
  EXPECT_EQ(l.Strings(0), u"Width=120");
  EXPECT_EQ(l.Strings(4), u"Depth=5");
  l.SetValues(u"Width", u"");  // empty value deletes the pair
  EXPECT_EQ(l.IndexOfName(u"Width"), -1);
  // After Width's removal "novalue" is at index 0; a line without '=' has an empty name, so
  // setting its value gives "=v".
  l.SetValueFromIndex(0, u"v");
  EXPECT_EQ(l.Strings(0), u"=v");  // "novalue" has no name
  l.AddPair(u"k", u"w");
  EXPECT_EQ(l.Values(u"k"), u"w");
}

TEST(StringList, DelimitedAndCommaText) {
  TStringList l;
  // Without strict delimiting, spaces split items as commas do, quotes group text, and a doubled
  // quote inside quotes is one quote. So ",," yields one empty item, "f g" yields two, and the
  // final comma adds a trailing empty item.
  l.SetCommaText(u" a, \"b c\" ,\"d\"\"e\",,f g,");
  EXPECT_EQ(Items(l), (std::vector<String>{u"a", u"b c", u"d\"e", u"", u"f", u"g", u""}));
  EXPECT_EQ(l.CommaText(), u"a,\"b c\",\"d\"\"e\",,f,g,");  // empty items stay bare
  TStringList again;
  again.SetCommaText(l.CommaText());
  EXPECT_EQ(Items(again), Items(l));
  l.Clear();
  l.Add(u"");
  // A lone empty item is written quoted, so it reads back as one item rather than as an empty
  // list.
  EXPECT_EQ(l.CommaText(), u"\"\"");
  l.SetDelimiter(u';');
  // Strict delimiting splits only on ';', so spaces stay inside items and the trailing ';' still
  // gives an empty last item.
  l.SetStrictDelimiter(true);
  l.SetDelimitedText(u"a b; c;");
  EXPECT_EQ(Items(l), (std::vector<String>{u"a b", u" c", u""}));
  EXPECT_EQ(l.DelimitedText(), u"a b; c;");
  // Without a closing quote, the rest of the text becomes the item.
  l.SetDelimitedText(u"\"unterminated");
  EXPECT_EQ(Items(l), (std::vector<String>{u"unterminated"}));
}

TEST(StringList, SortedListsAndDuplicates) {
  TStringList l;
  l.SetSorted(true);
  // Adds go to their sorted position; under the default dupIgnore with case-insensitive
  // comparison, "apple" equals "Apple" and is dropped.
  for (const char16_t* s : {u"pear", u"Apple", u"fig", u"apple"}) l.Add(s);
  EXPECT_EQ(Items(l), (std::vector<String>{u"Apple", u"fig", u"pear"}));  // dupIgnore, case-insensitive
  EXPECT_EQ(l.Add(u"FIG"), 1);  // the existing index
  int at = -1;
  // Find searches the sorted order and reports the match index, or on failure the insertion index;
  // "banana" gives 1, between "Apple" and "fig".
  EXPECT_TRUE(l.Find(u"PEAR", at));
  EXPECT_EQ(at, 2);
  EXPECT_FALSE(l.Find(u"banana", at));
  EXPECT_EQ(at, 1);  // where it would go
  EXPECT_EQ(l.IndexOf(u"fig"), 1);
  EXPECT_EQ(Message([&] { l.Insert(0, u"x"); }), u"Operation not allowed on sorted list");
  EXPECT_THROW(l.SetStrings(0, u"x"), EStringListError);
  EXPECT_THROW(l.Move(0, 1), EStringListError);
  EXPECT_EQ(l.Count(), 3);  // refused operations lose nothing
  l.SetDuplicates(dupError);
  EXPECT_EQ(Message([&] { l.Add(u"apple"); }), u"String list does not allow duplicates");
  l.SetDuplicates(dupAccept);
  l.Add(u"fig");
  l.Add(u"Fig");
  // Under dupAccept a new item goes before equal ones already present, so "Fig", added last, comes
  // first among the figs.
  EXPECT_EQ(Items(l), (std::vector<String>{u"Apple", u"Fig", u"fig", u"fig", u"pear"}));  // before equal ones
  EXPECT_TRUE(l.Find(u"FIG", at));
  EXPECT_EQ(at, 1);  // the first of the equal ones
  l.SetCaseSensitive(true);  // re-sorts: lower case first among equals
  EXPECT_EQ(Items(l), (std::vector<String>{u"Apple", u"fig", u"fig", u"Fig", u"pear"}));
}

TEST(StringList, SortAndCustomSort) {
  TStringList l;
  l.SetText(u"b\nC\na\nB");
  // Comparison ignores case by default, and equal items keep their previous order, so "b" stays
  // ahead of "B".
  l.Sort();
  EXPECT_EQ(Items(l), (std::vector<String>{u"a", u"b", u"B", u"C"}));  // stable among equals
  // The comparer returns a CompareStr-style sign for two indexes; swapping the arguments gives a
  // case-sensitive descending order.
  l.CustomSort([](TStringList* L, int i, int j) { return CompareStr(L->Strings(j), L->Strings(i)); });
  EXPECT_EQ(Items(l), (std::vector<String>{u"b", u"a", u"C", u"B"}));
  // An inconsistent comparison must not break anything.
  l.CustomSort([](TStringList*, int, int) { return 1; });
  // Only the count is checked, since such a comparer defines no order.
  EXPECT_EQ(l.Count(), 4);
}

TEST(StringList, ChangeEventsFireOutsideUpdatesOnly) {
  TStringList l;
  std::vector<std::string> log;
  // Logs "?" unless Sender is the list itself.
  l.SetOnChanging([&](TObject* Sender) { log.push_back(Sender == &l ? "changing" : "?"); });
  l.SetOnChange([&](TObject*) { log.push_back("change"); });
  l.Add(u"a");
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "change"}));
  log.clear();
  // Nested BeginUpdate calls each need an EndUpdate. OnChanging fires once at the first change
  // inside the update, and OnChange fires only at the outermost EndUpdate.
  l.BeginUpdate();
  l.BeginUpdate();
  l.Add(u"b");
  l.SetText(u"x\ny\nz");
  l.EndUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"changing"}));
  l.EndUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "change"}));  // once at the end
  log.clear();
  l.EndUpdate();  // unbalanced: ignored
  EXPECT_TRUE(log.empty());
}

TEST(StringList, OwnsObjectsAndAssign) {
  int live = 0;
  {
    // true makes the list free its objects, so Delete(0) brings live from 3 to 2.
    TStringList owner(true);
    owner.AddObject(u"a", new TCounted(live));
    owner.AddObject(u"b", new TCounted(live));
    owner.AddObject(u"c", new TCounted(live));
    owner.Delete(0);
    EXPECT_EQ(live, 2);
    TStringList copy;
    copy.Assign(&owner);  // borrows the objects
    EXPECT_EQ(Items(copy), (std::vector<String>{u"b", u"c"}));
    EXPECT_EQ(copy.Objects(1), owner.Objects(1));
  }
  EXPECT_EQ(live, 0);

  TStringList sortedSrc;
  sortedSrc.SetDuplicates(dupAccept);
  sortedSrc.SetSorted(true);
  sortedSrc.Add(u"x");
  sortedSrc.Add(u"x");
  TStringList dst;
  dst.SetSorted(true);  // dupIgnore here; the assigned list keeps both
  // Assign copies the source's Duplicates setting with the items, which is why dst can hold two
  // equal strings despite its own dupIgnore.
  dst.Assign(&sortedSrc);
  EXPECT_EQ(dst.Count(), 2);
  EXPECT_EQ(dst.Duplicates(), dupAccept);
  TStringList other;
  other.AddStrings(&dst);
  EXPECT_TRUE(other.Equals(&dst));
}

TEST(StringList, Utf8FileRoundTripWithBom) {
  TTempFile file;
  TStringList l;
  // The second line includes a character that needs a surrogate pair in UTF-16 and four bytes in
  // UTF-8.
  l.Add(u"caf\u00E9");
  l.Add(u"\u4E2D\u6587 \U0001F600");
  l.Add(u"");
  // By default, saving writes a UTF-8 byte order mark and ends every line with CR LF, the empty
  // last line included.
  l.SaveToFile(file.Name());
  EXPECT_EQ(file.Read(), "\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\r\n\r\n");
  TStringList back;
  back.LoadFromFile(file.Name());
  EXPECT_EQ(Items(back), Items(l));
}

TEST(StringList, LoadAcceptsUtf16AndMissingBom) {
  struct Case {
    std::string bytes;
    std::vector<String> lines;
  };
  // A leading mark selects the decoding and is not part of the text; for example, the UTF-16 LE
  // bytes "a\0\n\0\xE9\0" decode to 'a', LF, U+00E9.
  const Case cases[] = {
      {"a\nb", {u"a", u"b"}},                                             // no mark: UTF-8
      {"\xEF\xBB\xBFx\r\n", {u"x"}},                                     // UTF-8 mark skipped
      {std::string("\xFF\xFE" "a\0\n\0\xE9\0", 8), {u"a", u"\u00E9"}},   // UTF-16 LE
      {std::string("\xFE\xFF\0a\0\r\0\n\x4E\x2D", 10), {u"a", u"\u4E2D"}},  // UTF-16 BE
      {std::string("\xFF\xFE" "a\0b", 5), {u"a"}},                       // odd last byte dropped
      {"\xFF\xFF", {u"\uFFFD\uFFFD"}},                                    // bad UTF-8 is replaced
  };
  TTempFile file;
  for (const Case& c : cases) {
    file.Write(c.bytes);
    TStringList l;
    l.LoadFromFile(file.Name());
    EXPECT_EQ(Items(l), c.lines);
  }
  TStringList l;
  // A path in a missing directory raises EFOpenError.
  EXPECT_THROW(l.LoadFromFile(u"/nonexistent/dir/file.txt"), EFOpenError);
}

TEST(StringList, LoadFromStreamReadsFromThePosition) {
  TMemoryStream s;
  s.WriteBuffer("skip|a\r\nb", 9);
  // The first five bytes, "skip|", are skipped because loading starts at the stream's current
  // position.
  s.SetPosition(5);
  TStringList l;
  l.LoadFromStream(s);
  EXPECT_EQ(Items(l), (std::vector<String>{u"a", u"b"}));
  TMemoryStream out;
  // With the mark off, the output is just the lines, each ended with CR LF.
  l.SetWriteBOM(false);
  l.SaveToStream(out);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size())), "a\r\nb\r\n");
}
