// Component stream reader: any input, read as a binary stream, as text, or
// value by value, either succeeds or raises an exception of the runtime's
// family (no crash, hang, leak or huge allocation). Components that were
// read write a stream that reads back and writes the same bytes again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Streaming.h"
#include "platform/vcl/StreamingText.h"

namespace {

using namespace vcl;

class TFuzzItem : public TCollectionItem {
 public:
  explicit TFuzzItem(TCollection* C) : TCollectionItem(C) {}
  String ClassName() const override { return u"TFuzzItem"; }
  String ResID;
  gr32::TBitmap32 Bitmap;
  TComponent* Link = nullptr;
};

class TFuzzPart : public TComponent {
 public:
  explicit TFuzzPart(TComponent* AOwner) : TComponent(AOwner) {}
  String ClassName() const override { return u"TFuzzPart"; }
  int32_t Value = 0;
  double Ratio = 0;
  bool Enabled = true;
  int Kind = 0;
  uint64_t Style = 0;
  String Caption;
  TComponent* Buddy = nullptr;
  TOwnedCollection Items{this, TCollection::ItemClass<TFuzzItem>()};
};

class TFuzzModule : public TComponent {
 public:
  explicit TFuzzModule(TComponent* AOwner) : TComponent(AOwner) {}
  String ClassName() const override { return u"TFuzzModule"; }
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    if (Root == this) GetOwnedChildren(*this, Proc);
  }
};

void Register() {
  RegisterClass<TFuzzPart>(u"TFuzzPart");
  RegisterClass<TFuzzModule>(u"TFuzzModule");
  RegisterProps<TFuzzPart>(u"TFuzzPart", u"TComponent")
      .Integer(u"Value", [](TFuzzPart& p) { return p.Value; }, [](TFuzzPart& p, int32_t v) { p.Value = v; }, 0)
      .Float(u"Ratio", [](TFuzzPart& p) { return p.Ratio; }, [](TFuzzPart& p, double v) { p.Ratio = v; })
      .Boolean(u"Enabled", [](TFuzzPart& p) { return p.Enabled; }, [](TFuzzPart& p, bool v) { p.Enabled = v; }, true)
      .Enum(u"Kind", {u"kNone", u"kSome", u"kAll"}, [](TFuzzPart& p) { return p.Kind; },
            [](TFuzzPart& p, int v) { p.Kind = v; }, 0)
      .Set(u"Style", {u"sBold", u"sItalic"}, [](TFuzzPart& p) { return p.Style; },
           [](TFuzzPart& p, uint64_t v) { p.Style = v; })
      .String(u"Caption", [](TFuzzPart& p) { return p.Caption; }, [](TFuzzPart& p, const String& v) { p.Caption = v; })
      .Component<TComponent>(u"Buddy", [](TFuzzPart& p) { return p.Buddy; },
                             [](TFuzzPart& p, TComponent* c) { p.Buddy = c; })
      .Collection(u"Items", [](TFuzzPart& p) { return &p.Items; });
  RegisterProps<TFuzzItem>(u"TFuzzItem")
      .String(u"ResID", [](TFuzzItem& i) { return i.ResID; }, [](TFuzzItem& i, const String& v) { i.ResID = v; })
      .Class(u"Bitmap", [](TFuzzItem& i) { return &i.Bitmap; })
      .Component<TComponent>(u"Link", [](TFuzzItem& i) { return i.Link; }, [](TFuzzItem& i, TComponent* c) { i.Link = c; });
}

std::vector<uint8_t> Bytes(TMemoryStream& S) { return std::vector<uint8_t>(S.Memory(), S.Memory() + S.Size()); }

// Reads a component; if that works, its stream must read back and write
// the same bytes.
void ReadAndRewrite(const uint8_t* Data, size_t Size) {
  std::unique_ptr<TComponent> c;
  try {
    TBytesStream in(Data, int64_t(Size));
    c = ReadNewComponent(in);
  } catch (const rtl::Exception&) {
    return;
  }
  TMemoryStream first;
  WriteComponent(first, *c);
  c.reset();
  const std::vector<uint8_t> once = Bytes(first);
  TBytesStream again(once.data(), int64_t(once.size()));
  std::unique_ptr<TComponent> d = ReadNewComponent(again);  // must not throw
  TMemoryStream second;
  WriteComponent(second, *d);
  if (Bytes(second) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool registered = (Register(), true);
  (void)registered;

  ReadAndRewrite(Data, Size);

  // Binary to text, and that text back.
  try {
    TBytesStream in(Data, int64_t(Size));
    TMemoryStream text;
    ObjectBinaryToText(in, text);
    TMemoryStream bin;
    text.SetPosition(0);
    try {
      ObjectTextToBinary(text, bin);
    } catch (const rtl::Exception&) {
    }
  } catch (const rtl::Exception&) {
  }

  // Text to binary, then to components.
  try {
    TBytesStream in(Data, int64_t(Size));
    TMemoryStream bin;
    ObjectTextToBinary(in, bin);
    const std::vector<uint8_t> b = Bytes(bin);
    ReadAndRewrite(b.data(), b.size());
  } catch (const rtl::Exception&) {
  }

  // Values one after another.
  try {
    TBytesStream in(Data, int64_t(Size));
    TReader r(in);
    for (int i = 0; i < 1000 && r.Remaining() > 0; ++i) r.SkipValue();
  } catch (const rtl::Exception&) {
  }
  return 0;
}
