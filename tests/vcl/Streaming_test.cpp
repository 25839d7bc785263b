// Components through the component stream: round trips through binary and
// text, the bitmap's streamed properties, reading order and states,
// references, and errors that leave nothing behind.

#include "platform/vcl/Streaming.h"

#include <gtest/gtest.h>

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Font.h"
#include "platform/vcl/StreamingText.h"
#include "platform/vcl/StringList.h"

using namespace vcl;
using Bytes = std::vector<uint8_t>;

namespace {

// Loaded calls append Name plus "+" if csLoading is set, otherwise "-". TTestPart also adds "r"
// while csReading is set. SetUp clears the log before each test.
std::vector<String> gLoadedLog;  // "Name" per Loaded call

// A collection item holding a string, a bitmap streamed through its own sub-properties, a
// component reference and a second string, all registered below.
class TTestItem : public TCollectionItem {
 public:
  explicit TTestItem(TCollection* C) : TCollectionItem(C) {}
  String ClassName() const override { return u"TTestItem"; }
  String ResID;
  String Description;
  gr32::TBitmap32 Bitmap;
  TComponent* Link = nullptr;
};

class TTestPart : public TComponent {
 public:
  explicit TTestPart(TComponent* AOwner) : TComponent(AOwner) {}
  String ClassName() const override { return u"TTestPart"; }
  // The state is logged before TComponent::Loaded runs, so the log shows the flags as the reader
  // left them at this call.
  void Loaded() override {
    gLoadedLog.push_back(Name() + (ComponentState().Contains(csLoading) ? u"+" : u"-") +
                         (ComponentState().Contains(csReading) ? u"r" : u""));
    TComponent::Loaded();
  }
  // Registered as the Value setter. It keeps the component state at the time of assignment, so
  // tests can see which flags reading sets.
  void SetValue(int32_t V) {
    Value = V;
    StateWhenSet = ComponentState();
  }

  int32_t Value = 0;
  TComponentState StateWhenSet;
  int64_t Big = 0;
  double Ratio = 0;
  float Single = 0;
  bool Enabled = true;
  // Kind indexes the three enum names registered for it, and Style is a bit mask with bit i for
  // the i-th set name.
  int Kind = 0;       // kNone, kSome, kAll
  uint64_t Style = 0;  // sBold, sItalic, sUnderline
  String Caption;
  int32_t Color = 0;
  TComponent* Buddy = nullptr;
  std::vector<String> Lines;
  // The collection is owned by this part and creates its items as TTestItem.
  TOwnedCollection Items{this, TCollection::ItemClass<TTestItem>()};
};

class TTestModule : public TComponent {
 public:
  explicit TTestModule(TComponent* AOwner) : TComponent(AOwner) {}
  String ClassName() const override { return u"TTestModule"; }
  // Children are listed only when this module itself is the root being written, so its owned parts
  // are streamed as its children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    if (Root == this) GetOwnedChildren(*this, Proc);
  }
  void Loaded() override {
    gLoadedLog.push_back(Name() + (ComponentState().Contains(csLoading) ? u"+" : u"-"));
    TComponent::Loaded();
  }
  String Title;
};

// Reads its compiled-in block when made, as a data module does.
class TTestResModule : public TTestModule {
 public:
  // Constructing one reads the registered block for this class at once, so the object arrives
  // named and populated.
  explicit TTestResModule(TComponent* AOwner) : TTestModule(AOwner) { InitInheritedComponent(*this); }
  String ClassName() const override { return u"TTestResModule"; }
};

class TTestStyled : public TComponent {
 public:
  explicit TTestStyled(TComponent* AOwner) : TComponent(AOwner) {}
  String ClassName() const override { return u"TTestStyled"; }
  // Font and Items are class properties, streamed as Font.* and Items.* sub-properties instead of
  // nested objects.
  TFont Font;
  TStringList Items;
};

// Class and property tables are process-wide and SetUp calls this before every test, so the flag
// limits registration to the first call. The expected texts show properties written in
// registration order, after the inherited Tag.
void RegisterTestClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TTestPart>(u"TTestPart");
  RegisterClass<TTestModule>(u"TTestModule");
  RegisterClass<TTestResModule>(u"TTestResModule");
  RegisterClass<TTestStyled>(u"TTestStyled");
  RegisterProps<TTestStyled>(u"TTestStyled", u"TComponent")
      .Class(u"Font", [](TTestStyled& s) { return &s.Font; })
      .Class(u"Items", [](TTestStyled& s) { return &s.Items; });
  RegisterProps<TTestModule>(u"TTestModule", u"TComponent")
      .String(u"Title", [](TTestModule& m) { return m.Title; }, [](TTestModule& m, const String& v) { m.Title = v; });
  // Value, Enabled, Kind and Style are left out when they equal their defaults. Color has no
  // default, so it is written even as 0 unless the Stored check sees -1. Its name table prints
  // 0xFF as clRed, and Part2's text shows "Color = 0".
  RegisterProps<TTestPart>(u"TTestPart", u"TComponent")
      .Integer(u"Value", [](TTestPart& p) { return p.Value; }, &TTestPart::SetValue, 0)
      .Int64(u"Big", [](TTestPart& p) { return p.Big; }, [](TTestPart& p, int64_t v) { p.Big = v; })
      .Float(u"Ratio", [](TTestPart& p) { return p.Ratio; }, [](TTestPart& p, double v) { p.Ratio = v; })
      .Float(u"Single", [](TTestPart& p) { return p.Single; }, [](TTestPart& p, double v) { p.Single = float(v); },
             0, TFloatType::Single)
      .Boolean(u"Enabled", [](TTestPart& p) { return p.Enabled; }, [](TTestPart& p, bool v) { p.Enabled = v; }, true)
      .Enum(u"Kind", {u"kNone", u"kSome", u"kAll"}, [](TTestPart& p) { return p.Kind; },
            [](TTestPart& p, int v) { p.Kind = v; }, 0)
      .Set(u"Style", {u"sBold", u"sItalic", u"sUnderline"}, [](TTestPart& p) { return p.Style; },
           [](TTestPart& p, uint64_t v) { p.Style = v; }, 0)
      .String(u"Caption", [](TTestPart& p) { return p.Caption; }, [](TTestPart& p, const String& v) { p.Caption = v; })
      .Integer(u"Color", [](TTestPart& p) { return p.Color; }, [](TTestPart& p, int32_t v) { p.Color = v; },
               std::nullopt, {{u"clRed", 0xFF}, {u"clBlue", 0xFF0000}})
      .Stored([](TTestPart& p) { return p.Color != -1; })
      .Component<TComponent>(u"Buddy", [](TTestPart& p) { return p.Buddy; },
                             [](TTestPart& p, TComponent* c) { p.Buddy = c; })
      .Collection(u"Items", [](TTestPart& p) { return &p.Items; })
      .Defined(
          u"Lines",
          [](TTestPart& p, TReader& r) {
            // Clearing first makes a repeated Lines entry replace the list instead of appending to
            // it.
            p.Lines.clear();
            r.ReadListBegin();
            while (!r.EndOfList()) p.Lines.push_back(r.ReadString());
            r.ReadListEnd();
          },
          [](TTestPart& p, TWriter& w) {
            // Lines is written as a plain list of strings. The third lambda keeps an empty list
            // from being written at all.
            w.WriteListBegin();
            for (const String& s : p.Lines) w.WriteString(s);
            w.WriteListEnd();
          },
          [](TTestPart& p) { return !p.Lines.empty(); });
  RegisterProps<TTestItem>(u"TTestItem")
      .String(u"ResID", [](TTestItem& i) { return i.ResID; }, [](TTestItem& i, const String& v) { i.ResID = v; })
      .Class(u"Bitmap", [](TTestItem& i) { return &i.Bitmap; })
      .Component<TComponent>(u"Link", [](TTestItem& i) { return i.Link; }, [](TTestItem& i, TComponent* c) { i.Link = c; })
      .String(u"Description", [](TTestItem& i) { return i.Description; },
              [](TTestItem& i, const String& v) { i.Description = v; });
}

// Writes Root with its children into a memory stream and returns the bytes.
Bytes Write(TComponent& Root) {
  TMemoryStream ms;
  WriteComponent(ms, Root);
  return Bytes(ms.Memory(), ms.Memory() + ms.Size());
}

// Reads a new root, creating it from the class name in the stream. The caller owns the result.
std::unique_ptr<TComponent> Read(const Bytes& Data) {
  TBytesStream bs(Data.data(), int64_t(Data.size()));
  return ReadNewComponent(bs);
}

std::string ToText(const Bytes& Binary) {
  TBytesStream in(Binary.data(), int64_t(Binary.size()));
  TMemoryStream out;
  ObjectBinaryToText(in, out);
  return std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size()));
}

Bytes FromText(const std::string& Text) {
  TBytesStream in(Text.data(), int64_t(Text.size()));
  TMemoryStream out;
  ObjectTextToBinary(in, out);
  return Bytes(out.Memory(), out.Memory() + out.Size());
}

class StreamingTest : public ::testing::Test {
 protected:
  // Registration happens on the first SetUp only, but the Loaded log is emptied every time.
  void SetUp() override {
    RegisterTestClasses();
    gLoadedLog.clear();
  }

  // A module with two parts; Part1 uses every property kind.
  std::unique_ptr<TTestModule> MakeModule() {
    auto m = std::make_unique<TTestModule>(nullptr);
    m->SetName(u"Module");
    m->Title = u"Skin \u4E2D";
    // Parts are owned by the module and are destroyed with it.
    auto* p1 = new TTestPart(m.get());
    p1->SetName(u"Part1");
    p1->SetTag(-3);
    p1->SetValue(300);
    p1->Big = int64_t(1) << 40;
    p1->Ratio = 0.1;
    p1->Single = 0.5f;
    p1->Enabled = false;
    p1->Kind = 2;
    // Kind 2 is kAll, and 0b101 sets bits 0 and 2, sBold and sUnderline.
    p1->Style = 0b101;
    p1->Caption = u"It's";
    p1->Color = 0xFF;
    p1->Lines = {u"one", u"two"};
    auto* item = static_cast<TTestItem*>(p1->Items.Add());
    item->ResID = u"RiDuzeCheckBox";
    // A 2 × 1 bitmap keeps Bitmap.Data short enough to compare byte for byte in the expected text.
    item->Bitmap.SetSize(2, 1);
    item->Bitmap.SetPixel(0, 0, 0x11223344);
    item->Bitmap.SetPixel(1, 0, 0xAABBCCDD);
    item->Bitmap.SetDrawMode(gr32::dmBlend);
    item->Bitmap.SetOuterColor(0xFF000000);
    item->Description = u"check";
    static_cast<TTestItem*>(p1->Items.Add())->ResID = u"Empty";
    auto* p2 = new TTestPart(m.get());
    p2->SetName(u"Part2");
    // Part2 is read after Part1, so this reference must be resolved once Part2 exists. The
    // reference to the root prints as "Owner".
    p1->Buddy = p2;        // a forward reference
    p2->Buddy = m.get();   // the root
    static_cast<TTestItem*>(p2->Items.Add())->Link = p1;
    return m;
  }
};

// The written binary, its text, the parsed text and a read-back object are all compared. Writing
// the read object again must reproduce the original bytes.
TEST_F(StreamingTest, RoundTripsThroughBinaryAndText) {
  auto module = MakeModule();
  const Bytes binary = Write(*module);
  const std::string text = ToText(binary);
  EXPECT_EQ(text,
            "object Module: TTestModule\r\n"
            "  Title = 'Skin '#20013\r\n"
            "  object Part1: TTestPart\r\n"
            "    Tag = -3\r\n"
            "    Value = 300\r\n"
            "    Big = 1099511627776\r\n"
            "    Ratio = 0.100000000000000000\r\n"
            "    Single = 0.5s\r\n"
            "    Enabled = False\r\n"
            "    Kind = kAll\r\n"
            "    Style = [sBold, sUnderline]\r\n"
            "    Caption = 'It'#39's'\r\n"
            "    Color = clRed\r\n"
            "    Buddy = Part2\r\n"
            "    Items = <\r\n"
            "      item\r\n"
            "        ResID = 'RiDuzeCheckBox'\r\n"
            "        Bitmap.DrawMode = dmBlend\r\n"
            "        Bitmap.OuterColor = -16777216\r\n"
            "        Bitmap.ResamplerClassName = 'TNearestResampler'\r\n"
            "        Bitmap.Data = {020000000100000044332211DDCCBBAA}\r\n"
            "        Description = 'check'\r\n"
            "      end\r\n"
            "      item\r\n"
            "        ResID = 'Empty'\r\n"
            "        Bitmap.ResamplerClassName = 'TNearestResampler'\r\n"
            "        Bitmap.Data = {0000000000000000}\r\n"
            "      end>\r\n"
            "    Lines = (\r\n"
            "      'one'\r\n"
            "      'two')\r\n"
            "  end\r\n"
            "  object Part2: TTestPart\r\n"
            "    Color = 0\r\n"
            "    Buddy = Owner\r\n"
            "    Items = <\r\n"
            "      item\r\n"
            "        Bitmap.ResamplerClassName = 'TNearestResampler'\r\n"
            "        Bitmap.Data = {0000000000000000}\r\n"
            "        Link = Part1\r\n"
            "      end>\r\n"
            "  end\r\n"
            "end\r\n");
  EXPECT_EQ(FromText(text), binary);

  auto read = Read(binary);
  auto* m = dynamic_cast<TTestModule*>(read.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Name(), u"Module");
  EXPECT_EQ(m->Title, u"Skin \u4E2D");
  ASSERT_EQ(m->ComponentCount(), 2);
  auto* p1 = dynamic_cast<TTestPart*>(m->FindComponent(u"Part1"));
  auto* p2 = dynamic_cast<TTestPart*>(m->FindComponent(u"Part2"));
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->Tag(), -3);
  EXPECT_EQ(p1->Value, 300);
  EXPECT_EQ(p1->Big, int64_t(1) << 40);
  EXPECT_EQ(p1->Ratio, 0.1);
  EXPECT_EQ(p1->Single, 0.5f);
  EXPECT_FALSE(p1->Enabled);
  EXPECT_EQ(p1->Kind, 2);
  EXPECT_EQ(p1->Style, 0b101u);
  EXPECT_EQ(p1->Caption, u"It's");
  EXPECT_EQ(p1->Color, 0xFF);
  EXPECT_EQ(p1->Lines, (std::vector<String>{u"one", u"two"}));
  EXPECT_EQ(p1->Buddy, p2);
  EXPECT_EQ(p2->Buddy, m);
  ASSERT_EQ(p1->Items.Count(), 2);
  auto* item = static_cast<TTestItem*>(p1->Items.Items(0));
  EXPECT_EQ(item->ResID, u"RiDuzeCheckBox");
  EXPECT_EQ(item->Description, u"check");
  EXPECT_EQ(item->Bitmap.Width(), 2);
  EXPECT_EQ(item->Bitmap.Pixel(1, 0), 0xAABBCCDDu);
  EXPECT_EQ(item->Bitmap.DrawMode(), gr32::dmBlend);
  EXPECT_EQ(item->Bitmap.OuterColor(), 0xFF000000u);
  EXPECT_EQ(static_cast<TTestItem*>(p2->Items.Items(0))->Link, p1);
  // A second write of the object read back gives identical bytes, so nothing was lost or added
  // while reading.
  EXPECT_EQ(Write(*m), binary);
}

// Bitmap data is width and height as four-byte little-endian integers followed by four bytes per
// pixel, low byte first, so 0x11223344 becomes 44 33 22 11.
TEST_F(StreamingTest, BitmapDataBlock) {
  gr32::TBitmap32 b;
  b.SetSize(2, 1);
  b.SetPixel(0, 0, 0x11223344);
  b.SetPixel(1, 0, 0xAABBCCDD);
  TMemoryStream ms;
  WriteBitmap32Data(b, ms);
  EXPECT_EQ(Bytes(ms.Memory(), ms.Memory() + ms.Size()),
            (Bytes{0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA}));

  gr32::TBitmap32 c;
  int changes = 0;
  // Counts change notifications. A read sets size and pixels yet must fire exactly one.
  c.SetOnChange([&](rtl::TObject*) { ++changes; });
  ReadBitmap32Data(c, std::span<const uint8_t>(ms.Memory(), size_t(ms.Size())));
  EXPECT_EQ(c.Width(), 2);
  EXPECT_EQ(c.Pixel(0, 0), 0x11223344u);
  EXPECT_EQ(changes, 1);

  struct Case { Bytes data; const char16_t* message; };
  // Four bytes fall short of the header. A 2 × 1 bitmap needs 8 pixel bytes but gets 3. A width of
  // FF FF FF FF, 16385 wide, 16384 × 16384 and 65536 × 1 are all refused as invalid sizes.
  const Case cases[] = {
      {{2, 0, 0, 0}, u"Bitmap data too short"},
      {{2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3}, u"Bitmap data size does not match its width and height"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, u"Invalid bitmap size in bitmap data"},
      {{0x01, 0x40, 0, 0, 1, 0, 0, 0}, u"Invalid bitmap size in bitmap data"},   // 16385 wide
      {{0, 0x40, 0, 0, 0, 0x40, 0, 0}, u"Invalid bitmap size in bitmap data"},   // 2^28 pixels
      {{0, 0, 1, 0, 1, 0, 0, 0}, u"Invalid bitmap size in bitmap data"},
  };
  for (const Case& k : cases) {
    try {
      ReadBitmap32Data(c, k.data);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), k.message);
    }
    // After each failed read the bitmap still holds the earlier 2 × 1 image.
    EXPECT_EQ(c.Width(), 2);  // unchanged
  }
  // An empty bitmap is the two zero sizes.
  ReadBitmap32Data(c, Bytes(8, 0));
  // Eight zero bytes give width and height 0, an empty bitmap with no pixel bytes.
  EXPECT_TRUE(c.Empty());
}

TEST_F(StreamingTest, ReadingStatesAndLoadedOrder) {
  auto module = MakeModule();
  const Bytes binary = Write(*module);
  // Property setters run during the read, so StateWhenSet captures the flags that were set while
  // reading.
  auto read = Read(binary);
  auto* p1 = dynamic_cast<TTestPart*>(read->FindComponent(u"Part1"));
  // Properties are set while the component is loading and reading.
  EXPECT_TRUE(p1->StateWhenSet.Contains(csLoading));
  EXPECT_TRUE(p1->StateWhenSet.Contains(csReading));
  // Loaded: root first, then the children in reading order, each still
  // loading but no longer reading; afterwards nothing is left loading.
  EXPECT_EQ(gLoadedLog, (std::vector<String>{u"Module+", u"Part1+", u"Part2+"}));
  // After reading, none of the three components keeps csLoading or csReading.
  for (TComponent* c : {read.get(), read->Components(0), read->Components(1)}) {
    EXPECT_FALSE(c->ComponentState().Contains(csLoading));
    EXPECT_FALSE(c->ComponentState().Contains(csReading));
  }
}

TEST_F(StreamingTest, ReadsIntoAnExistingRootFromCompiledInData) {
  // Static storage keeps the bytes given to RegisterResource alive for the whole run.
  static const std::string text =
      "object Res: TTestResModule\r\n"
      "  Title = 'built in'\r\n"
      "  object Part1: TTestPart\r\n"
      "    Value = 7\r\n"
      "  end\r\n"
      "end\r\n";
  static const Bytes binary = FromText(text);
  // The block is registered as TTESTRESMODULE. Constructing a TTestResModule then reads it into
  // the new object, name and child included.
  rtl::RegisterResource(u"TTESTRESMODULE", binary.data(), binary.size());
  {
    TTestResModule m(nullptr);
    EXPECT_EQ(m.Name(), u"Res");
    EXPECT_EQ(m.Title, u"built in");
    ASSERT_EQ(m.ComponentCount(), 1);
    EXPECT_EQ(dynamic_cast<TTestPart*>(m.Components(0))->Value, 7);
    // Loading has already finished by the time the constructor returns.
    EXPECT_FALSE(m.ComponentState().Contains(csLoading));
  }
  // Once the block is gone, InitInheritedComponent reports false instead of throwing.
  // ReadComponentRes with an unknown name throws EResNotFound.
  rtl::UnregisterResource(u"TTESTRESMODULE");
  TTestModule plain(nullptr);
  EXPECT_FALSE(InitInheritedComponent(plain));
  EXPECT_THROW(ReadComponentRes(u"NoSuchBlock", plain), EResNotFound);
}

// Each bad stream is read twice. As a new root the exact message is checked. Into an existing root
// holding one part, only that part must remain and no loading or reading flags may be left. Errors
// inside an item are wrapped with the path of the collection, e.g. "Error reading P.Items: Error
// reading TTestItem...". 3000000000 does not fit the 32-bit Value, Kind 3 is past the three names,
// and 1 × 1 bitmap data carries no pixel bytes.
TEST_F(StreamingTest, ErrorsAreClearAndLeaveNothingBehind) {
  struct Case { std::string props; std::u16string message; };
  const Case cases[] = {
      {"  object P: TNoSuch\r\n  end\r\n", u"Class TNoSuch not found"},
      {"  object P: TTestPart\r\n    Foo = 1\r\n  end\r\n", u"Error reading P.Foo: Property Foo does not exist"},
      {"  object P: TTestPart\r\n    Items.X = 1\r\n  end\r\n", u"Error reading P.Items.X: Property X does not exist"},
      {"  object P: TTestPart\r\n    Value = 'x'\r\n  end\r\n", u"Error reading P.Value: Invalid property value"},
      {"  object P: TTestPart\r\n    Value = 3000000000\r\n  end\r\n", u"Error reading P.Value: Invalid property value"},
      {"  object P: TTestPart\r\n    Kind = kMany\r\n  end\r\n", u"Error reading P.Kind: Invalid property value"},
      {"  object P: TTestPart\r\n    Kind = 3\r\n  end\r\n", u"Error reading P.Kind: Invalid property value"},
      {"  object P: TTestPart\r\n    Style = [sBold, sWide]\r\n  end\r\n", u"Error reading P.Style: Invalid property value"},
      {"  object P: TTestPart\r\n    Enabled = 1\r\n  end\r\n", u"Error reading P.Enabled: Invalid property value"},
      {"  object P: TTestPart\r\n    Color = clPink\r\n  end\r\n", u"Error reading P.Color: Invalid property value"},
      {"  object P: TTestPart\r\n    Buddy = 5\r\n  end\r\n", u"Error reading P.Buddy: Invalid property value"},
      {"  object P: TTestPart\r\n    Items = 5\r\n  end\r\n", u"Error reading P.Items: Invalid property value"},
      {"  object P: TTestPart\r\n    Items = <\r\n      item\r\n        Bitmap.Foo = 1\r\n      end>\r\n  end\r\n",
       u"Error reading P.Items: Error reading TTestItem.Bitmap.Foo: Property Foo does not exist"},
      {"  object P: TTestPart\r\n    Items = <\r\n      item\r\n        Bitmap = 1\r\n      end>\r\n  end\r\n",
       u"Error reading P.Items: Error reading TTestItem.Bitmap: Invalid property value"},
      {"  object P: TTestPart\r\n    Items = <\r\n      item\r\n        Bitmap.MasterAlpha = 256\r\n      end>\r\n  end\r\n",
       u"Error reading P.Items: Error reading TTestItem.Bitmap.MasterAlpha: Invalid property value"},
      {"  object P: TTestPart\r\n    Items = <\r\n      item\r\n        Bitmap.Data = {0100000001000000}\r\n      end>\r\n  end\r\n",
       u"Error reading P.Items: Error reading TTestItem.Bitmap.Data: Bitmap data size does not match its width and height"},
      {"  object P: TTestPart\r\n    Lines = 5\r\n  end\r\n", u"Error reading P.Lines: Invalid property value"},
      {"  object P: TTestPart\r\n  end\r\n  object P: TTestPart\r\n  end\r\n", u"A component named P already exists"},
      {"  inherited Q: TTestPart\r\n  end\r\n", u"Ancestor for 'Q' not found"},
  };
  for (const Case& c : cases) {
    const Bytes binary = FromText("object M: TTestModule\r\n" + c.props + "end\r\n");
    try {
      Read(binary);
      ADD_FAILURE() << "no error for " << c.props;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.props;
    }
    // Into an existing root: what the read added is gone again.
    TTestModule root(nullptr);
    // The existing part lets the count tell components the failed read added from ones already
    // there.
    new TTestPart(&root);
    TBytesStream bs(binary.data(), int64_t(binary.size()));
    EXPECT_THROW(ReadComponent(bs, &root), rtl::Exception);
    EXPECT_EQ(root.ComponentCount(), 1) << c.props;
    EXPECT_FALSE(root.ComponentState().Contains(csLoading));
    EXPECT_FALSE(root.ComponentState().Contains(csReading));
  }
  const Bytes unknownRoot = FromText("object M: TNoRoot\r\nend\r\n");
  // An unknown root class fails before any object exists, as EClassNotFound.
  EXPECT_THROW(Read(unknownRoot), EClassNotFound);
  const Bytes badSignature{'T', 'P', 'F', '1', 0};
  try {
    Read(badSignature);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Invalid stream format");
  }
}

// Every proper prefix of a valid stream, empty included, must fail with EReadError both as a new
// root and into an existing one. The existing root must end up with no children.
TEST_F(StreamingTest, TruncationAtEveryByteIsAnError) {
  auto module = MakeModule();
  const Bytes binary = Write(*module);
  for (size_t n = 0; n < binary.size(); ++n) {
    const Bytes cut(binary.begin(), binary.begin() + ptrdiff_t(n));
    EXPECT_THROW(Read(cut), EReadError) << n;
    TTestModule root(nullptr);
    TBytesStream bs(cut.data(), int64_t(cut.size()));
    EXPECT_THROW(ReadComponent(bs, &root), EReadError) << n;
    EXPECT_EQ(root.ComponentCount(), 0);
  }
}

// Other.Thing names a different root, so Buddy stays nil, while M.Q names this root and resolves
// to Q. The second Items entry replaces both items of the first, and the Link = Q of a dropped
// item must not be applied.
TEST_F(StreamingTest, ReferencesAndCollectionsReadTwice) {
  // A reference to another root stays nil; a collection read a second time
  // replaces its items, and references from the dropped items are forgotten.
  const Bytes binary = FromText(
      "object M: TTestModule\r\n"
      "  object P: TTestPart\r\n"
      "    Buddy = Other.Thing\r\n"
      "    Items = <\r\n"
      "      item\r\n"
      "        Link = Q\r\n"
      "      end\r\n"
      "      item\r\n"
      "      end>\r\n"
      "    Items = <\r\n"
      "      item\r\n"
      "        ResID = 'second'\r\n"
      "      end>\r\n"
      "  end\r\n"
      "  object Q: TTestPart\r\n"
      "    Buddy = M.Q\r\n"
      "  end\r\n"
      "end\r\n");
  auto m = Read(binary);
  auto* p = dynamic_cast<TTestPart*>(m->FindComponent(u"P"));
  auto* q = dynamic_cast<TTestPart*>(m->FindComponent(u"Q"));
  EXPECT_EQ(p->Buddy, nullptr);
  EXPECT_EQ(q->Buddy, q);
  ASSERT_EQ(p->Items.Count(), 1);
  EXPECT_EQ(static_cast<TTestItem*>(p->Items.Items(0))->ResID, u"second");
  EXPECT_EQ(static_cast<TTestItem*>(p->Items.Items(0))->Link, nullptr);
}

TEST_F(StreamingTest, NestingIsBounded) {
  std::string text;
  // 100 nested objects, beyond the nesting limit in both text and binary form.
  for (int i = 0; i < 100; ++i) text += "object P" + std::to_string(i) + ": TTestPart\r\n";
  for (int i = 0; i < 100; ++i) text += "end\r\n";
  // The text form itself is bounded the same way.
  EXPECT_THROW(FromText(text), EParserError);
  // Build the deep binary by hand.
  TMemoryStream ms;
  TWriter w(ms);
  w.WriteSignature();
  // Each level writes its class, its name and the end of its property list, leaving its child list
  // open so the next object nests inside. The 100 later list ends close them.
  for (int i = 0; i < 100; ++i) {
    w.WriteStr(i == 0 ? u"TTestModule" : u"TTestPart");
    w.WriteStr(u"P" + UTF8ToString(std::to_string(i)));
    w.WriteListEnd();
  }
  for (int i = 0; i < 100; ++i) w.WriteListEnd();
  const Bytes deep(ms.Memory(), ms.Memory() + ms.Size());
  try {
    Read(deep);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Component stream nested too deeply");
  }
}

TEST_F(StreamingTest, BitmapDefaultsAreNotWritten) {
  gr32::TBitmap32 b;
  TMemoryStream ms;
  TWriter w(ms);
  WriteProperties(w, b);
  w.WriteListEnd();
  // The expected size counts a length byte and the 18-character name ResamplerClassName, a string
  // tag, a length byte and the 17-character TNearestResampler, then a length byte and "Data". Last
  // come a binary tag, a four-byte length, the 8-byte header of an empty bitmap, and the closing
  // list end.
  const Bytes plain(ms.Memory(), ms.Memory() + ms.Size());
  // Only the resampler and the (empty) data: draw mode, combine mode,
  // master alpha and outer colour are at their defaults.
  EXPECT_EQ(plain.size(), (1 + 18) + (1 + 1 + 17) + (1 + 4) + (1 + 4 + 8) + 1u);

  b.SetCombineMode(gr32::cmMerge);
  b.SetMasterAlpha(128);
  b.SetResamplerClassName(u"TLinearResampler");
  TMemoryStream ms2;
  TWriter w2(ms2);
  // The "Bitmap." prefix gives names like Bitmap.CombineMode, so reading them back needs a holder
  // whose Bitmap class property routes them to its bitmap.
  WriteProperties(w2, b, u"Bitmap.");
  w2.WriteListEnd();
  // Rewind so the reader starts at the first property, not at the end of what was written.
  ms2.SetPosition(0);
  TReader r(ms2);
  // Names carry the prefix: read them through a holder with a Bitmap property.
  TTestItem holder(nullptr);
  ReadProperties(r, holder);
  EXPECT_EQ(holder.Bitmap.CombineMode(), gr32::cmMerge);
  EXPECT_EQ(holder.Bitmap.MasterAlpha(), 128);
  EXPECT_EQ(holder.Bitmap.ResamplerClassName(), u"TLinearResampler");
}

TEST_F(StreamingTest, FontsAndStringListsStreamAsFormFilesShowThem) {
  TTestModule m(nullptr);
  m.SetName(u"M");
  auto* s = new TTestStyled(&m);
  s->SetName(u"S");
  // A default font still writes Charset, Color, Height, Name and an empty Style, but not Pitch.
  // Pitch appears once it is set to fpFixed.
  const std::string plain =
      "object M: TTestModule\r\n"
      "  object S: TTestStyled\r\n"
      "    Font.Charset = DEFAULT_CHARSET\r\n"
      "    Font.Color = clWindowText\r\n"
      "    Font.Height = -11\r\n"
      "    Font.Name = 'Tahoma'\r\n"
      "    Font.Style = []\r\n"
      "  end\r\n"
      "end\r\n";
  EXPECT_EQ(ToText(Write(m)), plain);

  s->Font.SetColor(clGray);
  s->Font.SetStyle({fsBold, fsUnderline});
  s->Font.SetCharset(GB2312_CHARSET);
  s->Font.SetPitch(fpFixed);
  s->Items.Add(u"one");
  s->Items.Add(u"two");
  const Bytes binary = Write(m);
  EXPECT_EQ(ToText(binary),
            "object M: TTestModule\r\n"
            "  object S: TTestStyled\r\n"
            "    Font.Charset = GB2312_CHARSET\r\n"
            "    Font.Color = clGray\r\n"
            "    Font.Height = -11\r\n"
            "    Font.Name = 'Tahoma'\r\n"
            "    Font.Pitch = fpFixed\r\n"
            "    Font.Style = [fsBold, fsUnderline]\r\n"
            "    Items.Strings = (\r\n"
            "      'one'\r\n"
            "      'two')\r\n"
            "  end\r\n"
            "end\r\n");
  auto read = Read(binary);
  auto* t = dynamic_cast<TTestStyled*>(read->FindComponent(u"S"));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->Font.Equals(s->Font));
  EXPECT_EQ(t->Items.Text(), u"one\r\ntwo\r\n");
  // Other spellings of the same values read too.
  auto other = Read(FromText(
      "object M: TTestModule\r\n  object S: TTestStyled\r\n    Font.Color = clDkGray\r\n"
      "    Font.Charset = 134\r\n    Font.Size = 12\r\n  end\r\nend\r\n"));
  auto* u = dynamic_cast<TTestStyled*>(other->FindComponent(u"S"));
  // clDkGray reads as the same colour as clGray, Charset 134 as GB2312_CHARSET, and Size 12 is
  // stored as Height -16 (12 × 96 / 72, negated).
  EXPECT_EQ(u->Font.Color(), clGray);
  EXPECT_EQ(u->Font.Charset(), GB2312_CHARSET);
  EXPECT_EQ(u->Font.Height(), -16);
}

}  // namespace
