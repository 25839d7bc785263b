#pragma once
// A stream over a file. File names are UTF-16 and converted to UTF-8 at the
// operating-system boundary.

#include <cstdio>

#include "platform/rtl/Stream.h"

namespace rtl {

enum TFileMode : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

class TFileStream : public TStream {
 public:
  // Raises EFOpenError "Cannot open file "<name>". <reason>" or
  // EFCreateError "Cannot create file "<name>". <reason>".
  TFileStream(const String& FileName, uint16_t Mode);
  ~TFileStream() override;
  String ClassName() const override { return u"TFileStream"; }

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  const String& FileName() const { return FFileName; }

 private:
  String FFileName;
  int FHandle = -1;
};

bool FileExists(const String& FileName);
bool DirectoryExists(const String& Name);

}  // namespace rtl
