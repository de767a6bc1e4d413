#pragma once
// The call frame every export of Tolvane shares: the request of one
// operation built from the export's arguments, one round trip, and the reply
// turned into record documents in a buffer the caller frees.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "plugins/shim/ShimMessages.h"

namespace mivo::shim {

// The request of one operation: values by field name, written in the
// operation's field order. Texts are written only when set; numbers and
// Booleans always (0 and false when not set).
class TShimRequest {
public:
  explicit TShimRequest(std::string_view operation);
  TShimRequest& Text(std::string_view field, std::string value);
  TShimRequest& Integer(std::string_view field, std::int64_t value);
  TShimRequest& Double(std::string_view field, double value);
  TShimRequest& Boolean(std::string_view field, bool value);
  TShimRequest& TextList(std::string_view field, std::vector<std::string> items);
  TShimRequest& DoubleList(std::string_view field, const std::vector<double>& items);

  const TShimOperation& Op() const { return *op_; }
  // The body element, in the service namespace.
  std::string BodyXml(const std::string& serviceNamespace) const;

  // Calls the operation and gives the reply text: record documents, or the
  // logoff text. Empty when the service answered without a result. Raises
  // EShimError on any failure.
  std::optional<std::string> Call() const;

private:
  TShimValue& Slot(std::string_view field, TShimKind kind);
  const TShimOperation* op_;
  std::vector<TShimValue> values_;
};

// "yyyy-mm-ddT00:00:00.0000000-06:00" of the date's day; a value that is no
// date gives today's.
std::string FormatServiceDate(TDateTime date);

// A text argument: null reads as empty, text that is not UTF-8 is taken as
// Windows-1252; `trim` drops blanks and control characters at both ends.
std::string ArgText(const char* text, bool trim);

}  // namespace mivo::shim
