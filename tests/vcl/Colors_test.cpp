// vcl colours: system colours through the window system, the colour names
// both ways, colour strings and the clipboard's text.

#include <gtest/gtest.h>

#include <set>

#include "platform/vcl/Clipbrd.h"
#include "platform/gr32/Color32.h"
#include "platform/vcl/Colors.h"
#include "platform/win/Input.h"
#include "platform/win/SysColors.h"
#include "tests/vcl/VclFixture.h"

using namespace vcl;

TEST(VclColors, ColorToRGBResolvesSystemColoursOnly) {
  EXPECT_EQ(ColorToRGB(clBtnFace), TColor(win::GetSysColor(win::COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(clHighlight), TColor(win::GetSysColor(win::COLOR_HIGHLIGHT)));
  // Every system colour as the window system draws it (not a copy of its table).
  for (int i = 0; i <= win::COLOR_ENDCOLORS; ++i)
    EXPECT_EQ(ColorToRGB(SysColor(i)), TColor(win::GetSysColor(i))) << "index " << i;
  // The graphics layer resolves a system colour to the same value.
  for (int i = 0; i <= win::COLOR_ENDCOLORS; ++i)
    EXPECT_EQ(gr32::Color32(SysColor(i)), gr32::Color32(TColor(win::GetSysColor(i)))) << "index " << i;
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(clDefault), clDefault);
}

TEST(VclColors, NamesAndStringsRoundTrip) {
  std::vector<String> names;
  GetColorValues([&](const String& S) { names.push_back(S); });
  ASSERT_EQ(names.size(), 52u);
  EXPECT_EQ(names.front(), u"clBlack");
  EXPECT_EQ(names.back(), u"clWindowText");
  std::set<TColor> values;
  for (const String& n : names) {
    int32_t c = 0;
    ASSERT_TRUE(IdentToColor(n, c)) << UTF8Encode(n);
    EXPECT_EQ(ColorToString(c), n);
    EXPECT_EQ(StringToColor(n), c);
    values.insert(c);
  }
  EXPECT_EQ(values.size(), names.size());  // no two names for one value
  struct TCase {
    const char16_t* Text;
    TColor Value;
    const char16_t* Back;
  };
  const TCase cases[] = {
      {u"clred", clRed, u"clRed"},
      {u"CLBTNFACE", clBtnFace, u"clBtnFace"},
      {u"$00FF0000", clBlue, u"clBlue"},
      {u"255", clRed, u"clRed"},
      {u"$00123456", 0x123456, u"$00123456"},
      {u"1193046", 0x123456, u"$00123456"},
      {u"0x00ABCDEF", 0xABCDEF, u"$00ABCDEF"},
      {u"$80000018", clInfoBk, u"clInfoBk"},
      {u"$80000019", TColor(0x80000019u), u"$80000019"},
      {u"clLtGray", clNone, nullptr},  // an alias, not a name
  };
  for (const TCase& c : cases) {
    if (!c.Back) {
      EXPECT_THROW(StringToColor(c.Text), EConvertError) << UTF8Encode(c.Text);
      continue;
    }
    EXPECT_EQ(StringToColor(c.Text), c.Value) << UTF8Encode(c.Text);
    EXPECT_EQ(ColorToString(c.Value), c.Back);
  }
  EXPECT_EQ(ColorToString(clSilver), u"clSilver");
  EXPECT_EQ(ColorToString(clLtGray), u"clSilver");
  for (const char16_t* bad : {u"", u"clPink", u"$GG", u"12abc"}) EXPECT_THROW(StringToColor(bad), EConvertError);
  String s;
  EXPECT_FALSE(ColorToIdent(0x010203, s));
}

class VclClipboard : public vcltest::VclTest {
 protected:
  void Cleanup() override {
    DoneClipboard();
    VclTest::Cleanup();
  }
};

TEST_F(VclClipboard, AsTextOverTheWindowSystemsClipboard) {
  TClipboard* c = Clipboard();
  EXPECT_EQ(c->AsText(), u"");
  EXPECT_FALSE(c->HasFormat(win::CF_UNICODETEXT));
  c->SetAsText(u"Hello\r\nworld");
  EXPECT_TRUE(c->HasFormat(win::CF_UNICODETEXT));
  EXPECT_TRUE(c->HasFormat(win::CF_TEXT));
  EXPECT_EQ(c->AsText(), u"Hello\r\nworld");
  // Another program sees it.
  ASSERT_TRUE(win::OpenClipboard(nullptr));
  EXPECT_EQ(win::ClipboardText(win::GetClipboardData(win::CF_UNICODETEXT)), u"Hello\r\nworld");
  // While another holds it open, reading gives nothing and writing raises.
  EXPECT_EQ(c->AsText(), u"");
  EXPECT_THROW(c->SetAsText(u"x"), EClipboardException);
  win::CloseClipboard();
  Char buf[6];
  EXPECT_EQ(c->GetTextBuf(buf, 6), 5);
  EXPECT_EQ(String(buf), u"Hello");
  // A bracket: one emptying, several texts (the last one stays).
  c->Open();
  c->SetAsText(u"one");
  c->SetAsText(u"two");
  c->Close();
  EXPECT_EQ(c->AsText(), u"two");
  c->Clear();
  EXPECT_FALSE(c->HasFormat(win::CF_UNICODETEXT));
  EXPECT_EQ(c->AsText(), u"");
}
