#pragma once
// The options broker's two SOAP services as tables: every record type with
// its fields in declaration order and every operation with its parameters
// and result, so an operation is one row. Replies are read into records of
// these types and written back out as the record documents the broker
// plug-in reads ("MyRemotable" root, "NS1:Test" record).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Exception.h"

namespace pugi {
class xml_node;
}

namespace mivo::shim {

// Anything that ends a broker call with False and a message.
MIVO_DECLARE_EXCEPTION(EShimError, Exception);

enum TShimKind { fkText, fkInt16, fkInt32, fkInt64, fkDouble, fkBoolean, fkDecimal, fkDateTime, fkRecord, fkList };

struct TShimField {
  std::string Name;
  TShimKind Kind = fkText;
  TShimKind ItemKind = fkText;  // lists: fkText, fkDouble or fkRecord
  std::string TypeName;         // records and record lists: the record type
};

struct TShimRecordType {
  std::string Name;
  bool Wrapper = false;  // a literal request/response record: no type attribute
  std::vector<TShimField> Fields;  // inherited fields first
};

enum TShimService { osAccount, osOrder };
enum TShimResultKind { skRecord, skList, skText };

struct TShimOperation {
  std::string Name;
  TShimService Service = osAccount;
  std::vector<TShimField> Params;  // the order service: the request record's fields
  TShimResultKind Result = skRecord;
  std::string ResultType;
};

// Raises EShimError for a name the tables do not hold.
const TShimRecordType& RecordType(std::string_view name);
const TShimOperation& Operation(std::string_view name);
// The order service's response record of an operation ("<op>Response" with
// the one field "<op>Result").
const TShimRecordType& ResponseType(const TShimOperation& op);

// A field's value. Texts and lists exist only when assigned; numbers and
// Booleans always (as the text they are written with); decimals, date-times
// and records only when the service sent one.
struct TShimObject;
struct TShimValue {
  bool Assigned = false;
  std::string Text;
  std::unique_ptr<TShimObject> Record;
  std::vector<TShimValue> Items;
};

struct TShimObject {
  const TShimRecordType* Type = nullptr;
  std::vector<TShimValue> Values;  // one per field of Type
};

// Number texts: on the wire (shortest round trip) and in record documents
// (up to 15 significant digits); "NaN", "INF", "-INF" in both.
std::string WireDouble(double value);
std::string RecordDouble(double value);

// Reads a record of `type` from the element that holds its fields. Fields
// are found by local name; unknown elements are ignored. Raises EShimError
// for a value that does not fit its field.
std::unique_ptr<TShimObject> ReadRecord(const pugi::xml_node& element, const TShimRecordType& type);

// One record document of the object, with the service namespace for the
// nested records' prefix.
std::string RemotableToXML(const TShimObject& object, const std::string& serviceNamespace);

// Text with the five XML characters escaped.
void AppendEscaped(std::string& out, std::string_view text);

// The name after any prefix.
std::string_view LocalName(std::string_view qualified);

}  // namespace mivo::shim
