#pragma once
// The one exception family of the program: every failure raised with a text
// derives from Exception (the E... classes).
#include <exception>
#include <string>

namespace mivo {

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }

private:
  std::string message_;
};

#define MIVO_DECLARE_EXCEPTION(Name, Base)        \
  class Name : public Base {                      \
  public:                                         \
    using Base::Base;                             \
  }

MIVO_DECLARE_EXCEPTION(EListError, Exception);
// Raises EListError "List index out of bounds (index)" unless 0 <= index < count.
inline void CheckListIndex(int index, int count) {
  if (index < 0 || index >= count) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}
MIVO_DECLARE_EXCEPTION(EConvertError, Exception);
MIVO_DECLARE_EXCEPTION(EInOutError, Exception);
MIVO_DECLARE_EXCEPTION(EStreamError, Exception);
MIVO_DECLARE_EXCEPTION(EReadError, EStreamError);
MIVO_DECLARE_EXCEPTION(EWriteError, EStreamError);
MIVO_DECLARE_EXCEPTION(EFOpenError, EStreamError);
MIVO_DECLARE_EXCEPTION(EDatabaseError, Exception);
MIVO_DECLARE_EXCEPTION(EAbort, Exception);

}  // namespace mivo
