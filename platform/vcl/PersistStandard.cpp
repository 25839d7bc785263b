// The streamed properties of the component model's own persistent classes
// (fonts and string lists), and the identifier tables their integer
// properties use: colour names and character-set names.

#include "platform/vcl/Font.h"
#include "platform/vcl/PersistRegistry.h"
#include "platform/vcl/StringList.h"

namespace vcl {

// Registers how fonts and string lists are streamed to and from form files. TFont's properties are
// declared one by one, each with its getter, setter and, where one is given, a default value.
// Charset and Color are integers that are written by name, using the two identifier tables defined
// here. TStrings has no plain properties. It streams its lines through one defined property,
// Strings, which has a reader, a writer and a predicate that decides whether anything is written.
const std::vector<std::pair<String, int64_t>>& ColorIdents() {
  // The first name of a value is the one written (clGray, not clDkGray).
  static const std::vector<std::pair<String, int64_t>> table = {
      {u"clBlack", clBlack},
      {u"clMaroon", clMaroon},
      {u"clGreen", clGreen},
      {u"clOlive", clOlive},
      {u"clNavy", clNavy},
      {u"clPurple", clPurple},
      {u"clTeal", clTeal},
      {u"clGray", clGray},
      {u"clSilver", clSilver},
      {u"clRed", clRed},
      {u"clLime", clLime},
      {u"clYellow", clYellow},
      {u"clBlue", clBlue},
      {u"clFuchsia", clFuchsia},
      {u"clAqua", clAqua},
      {u"clWhite", clWhite},
      {u"clMoneyGreen", clMoneyGreen},
      {u"clSkyBlue", clSkyBlue},
      {u"clCream", clCream},
      {u"clMedGray", clMedGray},
      {u"clActiveBorder", clActiveBorder},
      {u"clActiveCaption", clActiveCaption},
      {u"clAppWorkSpace", clAppWorkSpace},
      {u"clBackground", clBackground},
      {u"clBtnFace", clBtnFace},
      {u"clBtnHighlight", clBtnHighlight},
      {u"clBtnShadow", clBtnShadow},
      {u"clBtnText", clBtnText},
      {u"clCaptionText", clCaptionText},
      {u"clDefault", clDefault},
      {u"clGradientActiveCaption", clGradientActiveCaption},
      {u"clGradientInactiveCaption", clGradientInactiveCaption},
      {u"clGrayText", clGrayText},
      {u"clHighlight", clHighlight},
      {u"clHighlightText", clHighlightText},
      {u"clHotLight", clHotLight},
      {u"clInactiveBorder", clInactiveBorder},
      {u"clInactiveCaption", clInactiveCaption},
      {u"clInactiveCaptionText", clInactiveCaptionText},
      {u"clInfoBk", clInfoBk},
      {u"clInfoText", clInfoText},
      {u"clMenu", clMenu},
      {u"clMenuBar", clMenuBar},
      {u"clMenuHighlight", clMenuHighlight},
      {u"clMenuText", clMenuText},
      {u"clNone", clNone},
      {u"clScrollBar", clScrollBar},
      {u"cl3DDkShadow", cl3DDkShadow},
      {u"cl3DLight", cl3DLight},
      {u"clWindow", clWindow},
      {u"clWindowFrame", clWindowFrame},
      {u"clWindowText", clWindowText},
      {u"clLtGray", clLtGray},
      {u"clDkGray", clDkGray},
  };
  // The table is a function-local static, so it is built once on the first call, and every call
  // returns that same vector by reference.
  return table;
}

const std::vector<std::pair<String, int64_t>>& CharsetIdents() {
  // Pairs each character-set name with its value, as ColorIdents does for colours. The Charset
  // property below receives this table, so its value can be read and written as one of these
  // names.
  static const std::vector<std::pair<String, int64_t>> table = {
      {u"ANSI_CHARSET", ANSI_CHARSET},
      {u"DEFAULT_CHARSET", DEFAULT_CHARSET},
      {u"SYMBOL_CHARSET", SYMBOL_CHARSET},
      {u"MAC_CHARSET", MAC_CHARSET},
      {u"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
      {u"HANGEUL_CHARSET", HANGEUL_CHARSET},
      {u"JOHAB_CHARSET", JOHAB_CHARSET},
      {u"GB2312_CHARSET", GB2312_CHARSET},
      {u"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
      {u"GREEK_CHARSET", GREEK_CHARSET},
      {u"TURKISH_CHARSET", TURKISH_CHARSET},
      {u"VIETNAMESE_CHARSET", VIETNAMESE_CHARSET},
      {u"HEBREW_CHARSET", HEBREW_CHARSET},
      {u"ARABIC_CHARSET", ARABIC_CHARSET},
      {u"BALTIC_CHARSET", BALTIC_CHARSET},
      {u"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
      {u"THAI_CHARSET", THAI_CHARSET},
      {u"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
      {u"OEM_CHARSET", OEM_CHARSET},
  };
  return table;
}

// The Orientation default is 0, and Pitch and Quality default to their first enum values. Size has
// a Stored predicate that always returns false. The Style setter masks the incoming bits with 0xF,
// so only the four named flags survive: a value of 0x13 is stored as 0x3.
void RegisterStandardClassProps() {
  // Charset, Color, Height, Name and Style have no default: form files
  // always carry them. Size is derived from Height and not stored.
  RegisterProps<TFont>(u"TFont")
      .Integer(u"Charset", &TFont::Charset, &TFont::SetCharset, std::nullopt, CharsetIdents())
      .Integer(u"Color", &TFont::Color, &TFont::SetColor, std::nullopt, ColorIdents())
      .Integer(u"Height", &TFont::Height, &TFont::SetHeight)
      .String(u"Name", &TFont::Name, &TFont::SetName)
      .Integer(u"Orientation", &TFont::Orientation, &TFont::SetOrientation, 0)
      .Enum(u"Pitch", {u"fpDefault", u"fpVariable", u"fpFixed"}, &TFont::Pitch, &TFont::SetPitch,
            int64_t(fpDefault))
      .Integer(u"Size", &TFont::Size, &TFont::SetSize)
      .Stored([](TFont&) { return false; })
      .Set(u"Style", {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"},
           [](TFont& f) { return f.Style().Bits(); },
           [](TFont& f, uint64_t v) { f.SetStyle(TFontStyles::FromBits(v & 0xF)); })
      .Enum(u"Quality",
            {u"fqDefault", u"fqDraft", u"fqProof", u"fqNonAntialiased", u"fqAntialiased", u"fqClearType",
             u"fqClearTypeNatural"},
            &TFont::Quality, &TFont::SetQuality, int64_t(fqDefault));

  // A string list streams its lines as the defined property Strings, a list
  // of strings ("Items.Strings = ('a' 'b')"); an empty list writes nothing.
  RegisterProps<TStrings>(u"TStrings")
      .Defined(
          u"Strings",
          [](TStrings& s, TReader& r) {
            {
              // The guard covers the whole refill. The inner braces end it as soon as the last
              // line has been added.
              rtl::TUpdateGuard update(s);
              // Reading replaces the existing lines rather than appending to them, so a list that
              // already had lines ends up with only the streamed ones.
              s.Clear();
              // The reader expects the list opener that the writer below produces. EndOfList stops
              // the loop at the closer, so an empty list "()" leaves s empty.
              r.ReadListBegin();
              while (!r.EndOfList()) s.Add(r.ReadString());
              r.ReadListEnd();
            }
          },
          [](TStrings& s, TWriter& w) {
            // Writes the same shape the reader consumes: an opener, one string per line in index
            // order, then a closer.
            w.WriteListBegin();
            for (int i = 0; i < s.Count(); ++i) w.WriteString(s.Strings(i));
            w.WriteListEnd();
          },
          [](TStrings& s) { return s.Count() > 0; });
}

}  // namespace vcl
