#pragma once
// Short field access and table guards shared by the dBASE stores of the
// database units (not for callers).
#include <cstdint>
#include <string>

#include "base/Formatting.h"
#include "database/MainDataModule.h"

namespace mivo::cb_fields {

inline TCBTable& Opened(TCBTable& t) {
  if (!t.Active()) t.Open();
  return t;
}

inline std::string Text(TCBTable& t, const char* field) { return t.FieldByName(field).AsString(); }
inline std::int32_t Int(TCBTable& t, const char* field) { return t.FieldByName(field).AsInteger(); }
inline double Float(TCBTable& t, const char* field) { return t.FieldByName(field).AsFloat(); }
inline TDateTime Date(TCBTable& t, const char* field) { return t.FieldByName(field).AsDateTime(); }
inline bool Bool(TCBTable& t, const char* field) { return t.FieldByName(field).AsBoolean(); }

inline void SetText(TCBTable& t, const char* field, const std::string& v) { t.FieldByName(field).SetAsString(v); }
inline void SetInt(TCBTable& t, const char* field, std::int64_t v) { t.FieldByName(field).SetAsInteger(v); }
inline void SetFloat(TCBTable& t, const char* field, double v) { t.FieldByName(field).SetAsFloat(v); }
inline void SetDate(TCBTable& t, const char* field, TDateTime v) { t.FieldByName(field).SetAsDateTime(v); }
inline void SetBool(TCBTable& t, const char* field, bool v) { t.FieldByName(field).SetAsBoolean(v); }

inline void SelectTag(TCBTable& t, const char* tag) {
  if (!SameText(t.Tag(), tag)) t.SetTag(tag);
}

// Walks from the first row to the first one the test picks; false, at the
// end, when none does.
template <class Pick>
bool FirstRowWhere(TCBTable& t, Pick&& pick) {
  for (t.First(); !t.Eof(); t.Next())
    if (pick()) return true;
  return false;
}

// Shows deleted rows for the time of a deletion walk.
class TShowingDeleted {
public:
  explicit TShowingDeleted(TCBTable& table) : table_(table), before_(table.ShowDeleted()) {
    table_.SetShowDeleted(true);
  }
  ~TShowingDeleted() {
    try {
      table_.SetShowDeleted(before_);
    } catch (...) {
    }
  }
  TShowingDeleted(const TShowingDeleted&) = delete;
  TShowingDeleted& operator=(const TShowingDeleted&) = delete;

private:
  TCBTable& table_;
  bool before_;
};

}  // namespace mivo::cb_fields
