#pragma once
// Byte streams: the abstract TStream with the checked ReadBuffer/WriteBuffer
// helpers, and TMemoryStream. File and resource streams are in
// FileStream.h and ResourceStream.h.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/Classes.h"

namespace rtl {

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

class TStream : public TObject {
 public:
  String ClassName() const override { return u"TStream"; }

  // Reads up to Count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  // Writes up to Count bytes; returns how many were written.
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Moves the position; returns the new position. Positions below 0 are
  // clamped to 0 by the concrete streams.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize);

  // Exactly Count bytes or EReadError "Stream read error".
  void ReadBuffer(void* Buffer, int64_t Count);
  // Exactly Count bytes or EWriteError "Stream write error".
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position (Count 0: all of Source from
  // its start). Returns the number of bytes copied.
  int64_t CopyFrom(TStream& Source, int64_t Count);

  template <typename T>
  T ReadValue() {
    T v;
    ReadBuffer(&v, sizeof(T));
    return v;
  }
  template <typename T>
  void WriteValue(const T& v) {
    WriteBuffer(&v, sizeof(T));
  }
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  String ClassName() const override { return u"TMemoryStream"; }

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return int64_t(FData.size()); }
  void SetSize(int64_t NewSize) override;

  void Clear() { FData.clear(); FPosition = 0; }
  uint8_t* Memory() { return FData.data(); }
  const uint8_t* Memory() const { return FData.data(); }
  void LoadFromStream(TStream& Source);
  void SaveToStream(TStream& Dest) { Dest.WriteBuffer(FData.data(), int64_t(FData.size())); }
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

 private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// A read-only stream over bytes someone else owns (compiled-in data, a
// buffer under test). The bytes must outlive the stream.
class TBytesStream : public TStream {
 public:
  TBytesStream(const void* Data, int64_t Size)
      : FData(static_cast<const uint8_t*>(Data)), FSize(Size) {}
  String ClassName() const override { return u"TBytesStream"; }
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return FSize; }
  const uint8_t* Memory() const { return FData; }

 private:
  const uint8_t* FData;
  int64_t FSize;
  int64_t FPosition = 0;
};

}  // namespace rtl
