#pragma once
// Helpers shared by the units of the dBASE symbols database (not for callers).
//
// The data module's table components are shared by every operation, and the
// search-group selection runs on the system tester's worker thread, so every
// operation that touches a table holds the one lock of the implementation
// (TSymbolsDatabaseCB::Lock) for as long as it uses the tables. Guarded takes
// it; operations that do not go through Guarded take a TSymbolsLock.
#include <mutex>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "database/CBFieldAccess.h"
#include "database/MainDataModule.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseCBUnit.h"

namespace mivo::symbols_cb {

using TSymbolsLock = std::lock_guard<std::recursive_mutex>;

// The data module with its everyday tables open, or nullptr.
inline TdmSymbolsCB* OpenModule() {
  TdmSymbolsCB* dm = dmSymbolsCB;
  return dm && dm->EnsureOpen() ? dm : nullptr;
}

// Runs an operation under the lock; an engine or conversion error gives the
// empty result.
template <class F>
void Guarded(F&& f) {
  TSymbolsLock lock(TSymbolsDatabaseCB::Lock());
  try {
    f();
  } catch (const Exception&) {
  }
}

using cb_fields::Date;
using cb_fields::Float;
using cb_fields::SelectTag;
using cb_fields::Text;
inline std::int32_t Integer(TCBTable& table, const char* field) { return cb_fields::Int(table, field); }

inline void OpenTable(TCBTable& t) { cb_fields::Opened(t); }

// Cancels a pending change after a failed write; never raises.
inline void CancelPending(platform::TDbfTable& t) {
  try {
    if (t.Active() && t.State() != platform::dbsBrowse) t.Cancel();
  } catch (...) {
  }
}

// The upper-cased key cut to the width of the table's field.
inline std::string CutKey(TCBTable& t, const char* field, const std::string& text) {
  std::string key = UpperCase(text);
  const int width = t.FieldByName(field).Width();
  if (static_cast<int>(key.size()) > width) key.resize(static_cast<std::size_t>(width));
  return key;
}

// Calls f on each row of t whose ROOT_SYM is the key to the letter (the seek
// ignores case; rows of another letter case are passed over). f answers false
// to stop the walk, and then so does this.
template <class F>
bool WalkRootRows(TCBTable& t, const std::string& key, F&& f) {
  t.SetFiltered(false);
  SelectTag(t, "ROOT_SYM");
  for (t.Seek(UpperCase(key)); !t.Eof(); t.Next()) {
    const std::string root = Text(t, "ROOT_SYM");
    if (UpperCase(root) != UpperCase(key)) break;
    if (root != key) continue;
    if (!f()) return false;
  }
  return true;
}

// Deletes every row the test picks, with deleted rows shown meanwhile, then
// packs; the table is left open on its first row.
template <class Pick>
void DeleteRows(TCBTable& t, Pick&& pick) {
  OpenTable(t);
  const bool show = t.ShowDeleted();
  const bool filtered = t.Filtered();
  t.SetFiltered(false);
  t.SetShowDeleted(true);
  try {
    for (t.First(); !t.Eof(); t.Next())
      if (!t.Deleted() && pick(t)) t.Delete();
  } catch (...) {
    t.SetShowDeleted(show);
    throw;
  }
  t.SetShowDeleted(show);
  t.Pack();
  t.SetFiltered(filtered);
  t.First();
}

// Replaces the rows that `keep` does not keep by `count` new ones, row i
// appended to `rows` and posted by `append(rows, i)`, as one change: the kept
// rows and the new ones go into a table built beside the old one, which
// takes its place in one journalled step (TDbfTable::Replace), so a kill
// leaves the old rows or the new ones. Text that does not fit is refused,
// not cut; whatever the engine refuses on the way, and a table that another
// handle holds, leaves the table as it was and reaches the caller.
template <class Keep, class Append>
void ReplaceRows(TCBTable& t, Keep&& keep, std::size_t count, Append&& append) {
  OpenTable(t);
  t.SetFiltered(false);
  const std::string tag = t.Tag();
  t.SetTag("");
  try {
    t.Replace([&](platform::TDbfTable& rows) {
      for (t.First(); !t.Eof(); t.Next()) {
        if (!keep(t)) continue;
        rows.Append();
        for (int f = 0; f < t.FieldCount(); ++f) rows.Field(f).SetAsString(t.Field(f).AsString());
        rows.Post();
      }
      rows.SetTextLoss(platform::dtlRaise);
      for (std::size_t i = 0; i < count; ++i) {
        try {
          append(rows, i);
        } catch (...) {
          CancelPending(rows);
          throw;
        }
      }
    });
  } catch (...) {
    t.SetTag(tag);
    throw;
  }
  t.SetTag(tag);
}

}  // namespace mivo::symbols_cb
