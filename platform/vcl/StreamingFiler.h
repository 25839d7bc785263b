#pragma once
// The value level of the binary component stream ("TPF0"): the typed values
// a component's properties are stored as, and TWriter / TReader that put
// them on and take them off an rtl::TStream. Objects and their properties
// are streamed on top of these in Streaming.h; the text form is in
// StreamingText.h.
//
// A stream is: the signature 'TPF0', then one object:
//   [prefix]  optional byte $F0 | flags (ffInherited 1, ffChildPos 2,
//             ffInline 4), followed by an integer value when ffChildPos
//   class     short string (length byte + UTF-8)
//   name      short string
//   properties  each a short-string name and one value, ended by vaNull
//   children    objects like this one, ended by vaNull
//
// Every value starts with a TValueType byte. Integers are written in the
// smallest of vaInt8/16/32/64 that holds them; multi-byte values are
// little-endian.
//
// Reading is bounded: every length is checked against the bytes left in the
// stream before anything is allocated, and recursive values nest at most
// kMaxStreamNesting deep. Bad or truncated data raises rtl::EReadError.
//
// Contents:
//   TValueType, filer flags     the value tags and object-prefix flags
//   Extended conversion         10-byte x87 extended <-> double, portably
//   TWriter                     writes values
//   TReader                     reads values, with NextValue to peek

#include <cstdint>
#include <span>
#include <vector>

#include "platform/rtl/Stream.h"
#include "platform/rtl/String.h"

namespace vcl {

using rtl::String;

enum class TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};
using enum TValueType;
constexpr uint8_t kMaxValueType = 21;

// Object-prefix flags (a byte $F0 | flags precedes the class name when any
// is set).
enum TFilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };
using TFilerFlags = uint8_t;

// How deep lists, collections and nested objects may go in one stream.
constexpr int kMaxStreamNesting = 64;

// The four signature bytes.
constexpr uint8_t kFilerSignature[4] = {'T', 'P', 'F', '0'};

// --- Extended conversion ------------------------------------------------------
// x87 extended: 64-bit mantissa with an explicit integer bit, 15-bit exponent
// (bias 16383), sign. Conversion to double rounds to nearest, ties to even,
// and handles zeros, subnormals, infinities and NaNs; no long double is used.
double ExtendedToDouble(const uint8_t Bytes[10]);
void DoubleToExtended(double Value, uint8_t Bytes[10]);

// --- TWriter ------------------------------------------------------------------

class TWriter {
 public:
  explicit TWriter(rtl::TStream& Stream) : FStream(Stream) {}
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;

  rtl::TStream& Stream() { return FStream; }

  void WriteSignature();
  // The object prefix; nothing is written when Flags is empty.
  void WritePrefix(TFilerFlags Flags, int32_t ChildPos);
  void WriteValue(TValueType Value);
  // A short string without a value tag (class, object, property and
  // identifier names, set elements): length byte and UTF-8, cut to 255
  // bytes at a character boundary.
  void WriteStr(const String& Value);
  void WritePropName(const String& Name) { WriteStr(Name); }

  // Smallest of vaInt8, vaInt16, vaInt32, vaInt64.
  void WriteInteger(int64_t Value);
  // vaString for ASCII up to 255 characters, vaLString for longer ASCII;
  // otherwise vaUTF8String when UTF-8 is shorter than UTF-16, else
  // vaWString (as do text containing unpaired surrogates, so nothing is
  // lost).
  void WriteString(const String& Value);
  // vaFalse / vaTrue / vaNull / vaNil for those words (any case), else
  // vaIdent and the name.
  void WriteIdent(const String& Ident);
  void WriteBoolean(bool Value);
  void WriteFloat(double Value);     // vaExtended, 10 bytes
  void WriteDouble(double Value);    // vaDouble, 8 bytes
  void WriteSingle(float Value);     // vaSingle, 4 bytes
  // vaCurrency: the amount times 10000 as a 64-bit integer.
  void WriteCurrency(int64_t Scaled10000);
  void WriteDate(double Value);      // vaDate, 8 bytes (days since 1899-12-30)
  // vaBinary, 32-bit length, the bytes.
  void WriteBinary(std::span<const uint8_t> Data);
  // vaSet, each element name as a short string, an empty short string.
  void WriteSet(std::span<const String> Elements);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // A collection: WriteCollectionBegin, then for each item an optional
  // WriteInteger(order), WriteListBegin, the item's properties,
  // WriteListEnd; finally WriteListEnd.
  void WriteCollectionBegin() { WriteValue(vaCollection); }

  void Write(const void* Data, int64_t Count) { FStream.WriteBuffer(Data, Count); }

 private:
  template <typename T>
  void WriteLE(T Value);

  rtl::TStream& FStream;
};

// --- TReader ------------------------------------------------------------------

class TReader {
 public:
  // Reads from Stream's current position to its end.
  explicit TReader(rtl::TStream& Stream);
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  rtl::TStream& Stream() { return FStream; }
  // Bytes left between the position and the end of the stream.
  int64_t Remaining();

  // EReadError "Invalid stream format" unless the next bytes are 'TPF0'.
  void ReadSignature();
  // Reads the object prefix if there is one (Flags 0 and ChildPos 0 if not).
  void ReadPrefix(TFilerFlags& Flags, int32_t& ChildPos);

  // The type of the next value without consuming it. EReadError "Invalid
  // property value" for a byte that is no value type, "Stream read error"
  // at the end of the stream.
  TValueType NextValue();
  TValueType ReadValue();
  // Consumes the next value tag if it is Value, else raises "Invalid
  // property value".
  void CheckValue(TValueType Value);
  // True if the next byte ends a list (vaNull); does not consume it.
  bool EndOfList();
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }

  String ReadStr();  // a short string without tag
  // vaInt8/16/32; EReadError "Invalid property value" for other types.
  int32_t ReadInteger();
  // vaInt8/16/32/64.
  int64_t ReadInt64();
  // Any of vaString, vaLString, vaUTF8String, vaWString. vaString and
  // vaLString bytes are taken as Latin-1 (each byte one character).
  String ReadString();
  // vaIdent, or the words for vaFalse, vaTrue, vaNil, vaNull.
  String ReadIdent();
  bool ReadBoolean();
  // vaExtended, vaDouble, or an integer value.
  double ReadFloat();
  // vaSingle or an integer value.
  float ReadSingle();
  // vaCurrency (scaled by 10000) or an integer value (whole amount).
  int64_t ReadCurrency();
  // vaDate or an integer value.
  double ReadDate();
  // vaBinary: the bytes, after checking the length against the stream.
  std::vector<uint8_t> ReadBinary();
  // vaBinary: only the length; the caller reads exactly that many bytes.
  uint32_t ReadBinaryLength();
  std::vector<String> ReadSet();
  // Skips one value of any type (bounded nesting).
  void SkipValue();

  void Read(void* Buffer, int64_t Count) { FStream.ReadBuffer(Buffer, Count); }
  // Raises EReadError "Stream read error" unless Count bytes are left.
  void CheckAvailable(int64_t Count);

  // Nesting guard for recursive readers (lists, collections, objects):
  // raises EReadError once kMaxStreamNesting levels are open.
  class TNestGuard {
   public:
    explicit TNestGuard(TReader& Reader);
    ~TNestGuard() { --FReader.FDepth; }
    TNestGuard(const TNestGuard&) = delete;
    TNestGuard& operator=(const TNestGuard&) = delete;

   private:
    TReader& FReader;
  };

 private:
  template <typename T>
  T ReadLE();
  uint8_t PeekByte();
  String ReadLengthString(int64_t Length, bool Utf8);

  rtl::TStream& FStream;
  int64_t FSize;     // stream size when the reader was made
  int FDepth = 0;    // open TNestGuard levels
};

// The errors the component stream reports (the messages the platform uses).
[[noreturn]] void RaiseInvalidStreamFormat();  // "Invalid stream format"
[[noreturn]] void RaisePropValueError();       // "Invalid property value"
[[noreturn]] void RaiseReadError();            // "Stream read error"

}  // namespace vcl
