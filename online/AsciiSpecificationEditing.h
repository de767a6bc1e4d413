#pragma once
// What the ASCII export specification wizard maps between its choices and a
// specification, apart from its widgets: the combo items, the delimiter and
// date-format mappings, the field lists and the file-name example.
#include <array>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/distribution/AsciiExporter.h"

namespace mivo {

extern const std::array<const char*, 13> kAsciiDateFormats;
extern const std::array<const char*, 5> kAsciiFileExtensions;
extern const std::array<const char*, 5> kAsciiFieldDelimiters;
extern const std::array<const char*, 2> kAsciiTextDelimiters;
extern const std::array<const char*, 4> kAsciiOperators;

// The field delimiter's combo item: "," 0, " " 1, ";" 2, a tab 3, else 4 ("<None>").
int FieldDelimiterItem(const std::string& Delimiter);
std::string FieldDelimiterOfItem(int Item);
// A double quote is item 0, anything else item 1 ("<None>").
int TextDelimiterItem(const std::string& Delimiter);
std::string TextDelimiterOfItem(int Item);
// The index of the date format with exactly that text; -1 when none.
int DateFormatItem(const std::string& Format);

// A new specification's fields to export and the fields left available.
std::vector<std::string> DefaultExportFields();
// The columns of the full list that are not exported, in list order.
std::vector<std::string> AvailableFieldsFor(const std::vector<std::string>& Exported);

// Prefix + the date in the format + extension.
std::string FileNameExample(const std::string& Prefix, const std::string& DateFormat, const std::string& Extension,
                            TDateTime Date);

std::vector<std::string> SplitCommaText(const std::string& Text);
std::string JoinCommaText(const std::vector<std::string>& Items);

}  // namespace mivo
