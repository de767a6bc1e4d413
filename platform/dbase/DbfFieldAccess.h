#pragma once
// Inside the table engine: what a field (platform/dbase/DbfField.h) reads and
// writes of its open table. The table's handle implements it.
#include <string>
#include <string_view>

#include "platform/dbase/DbfExpr.h"
#include "platform/dbase/DbfTypes.h"

namespace mivo::platform::dbf {

class TFieldAccess {
public:
  // The field's place in the record; raises when the table is closed or the
  // index is out of range.
  virtual const TFieldLayout& FieldLayout(int index) = 0;
  virtual const std::string& FieldName(int index) = 0;
  // The row fields read: the pending one while editing, else the current one;
  // null when there is none.
  virtual const char* ReadRow() = 0;
  // The pending row; raises unless the table is editing or inserting.
  virtual char* EditRow() = 0;
  // A memo's text in the code page: the pending text while editing, else the
  // memo file's block named in `row`.
  virtual std::string FieldMemo(int index, const TFieldLayout& f, const char* row) = 0;
  // Raises unless editing; the memo is written with the row.
  virtual void SetPendingMemo(int index, std::string text) = 0;
  // The table's file, for messages.
  virtual std::string TableLabel() const = 0;
  virtual TDbfTextLoss TextLossMode() const = 0;
  virtual void ReportTextLoss(const std::string& message) = 0;

protected:
  ~TFieldAccess() = default;
};

// The text without leading blanks and without trailing blanks and NULs.
std::string Trim(std::string_view s);

}  // namespace mivo::platform::dbf
