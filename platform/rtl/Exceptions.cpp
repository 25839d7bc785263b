#include "platform/rtl/Exceptions.h"

namespace rtl {

Exception::Exception(String message)
    : FMessage(std::move(message)), FWhat(UTF8Encode(FMessage)) {}

}  // namespace rtl
