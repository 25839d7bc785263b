#pragma once
// The exception family of the runtime. Messages are UTF-16 like all text;
// what() gives the UTF-8 form for logs and test output.

#include <exception>
#include <string>

#include "platform/rtl/String.h"

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(String message);
  const String& Message() const { return FMessage; }
  const char* what() const noexcept override { return FWhat.c_str(); }

 private:
  String FMessage;
  std::string FWhat;
};

#define RD_DECLARE_EXCEPTION(Name, Base)     \
  class Name : public Base {                 \
   public:                                   \
    using Base::Base;                        \
  };

RD_DECLARE_EXCEPTION(EConvertError, Exception)
RD_DECLARE_EXCEPTION(EStreamError, Exception)
RD_DECLARE_EXCEPTION(EReadError, EStreamError)
RD_DECLARE_EXCEPTION(EWriteError, EStreamError)
RD_DECLARE_EXCEPTION(EFOpenError, EStreamError)
RD_DECLARE_EXCEPTION(EFCreateError, EStreamError)
RD_DECLARE_EXCEPTION(EResNotFound, Exception)
RD_DECLARE_EXCEPTION(EListError, Exception)
RD_DECLARE_EXCEPTION(EArgumentException, Exception)
RD_DECLARE_EXCEPTION(EInvalidOperation, Exception)
RD_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
RD_DECLARE_EXCEPTION(EOutOfResources, Exception)
RD_DECLARE_EXCEPTION(EClassNotFound, Exception)
RD_DECLARE_EXCEPTION(EFileNotFound, Exception)
RD_DECLARE_EXCEPTION(EComponentError, Exception)
RD_DECLARE_EXCEPTION(EStringListError, EListError)
RD_DECLARE_EXCEPTION(EIntOverflow, Exception)

}  // namespace rtl
