#pragma once
// The dBASE table engine: .dbf tables in the dBASE/FoxPro layout with .fpt
// memo files and a compound .cdx index of named tags. Values are UTF-8 in
// this interface and Windows-1252 in the files.
//
// A table file is opened once per process: a second exclusive open, or any
// open of an exclusively open table, raises EDbfLocked. Shared opens of one
// table (handles in this process and other processes) see each other's posts.
// A shared table is read under a read lock and written under a write lock of
// one byte of its .dbf, so no program reads an index or header another one is
// half-way through writing; the last one out marks the index clean, and not
// when a writer stopped half-way through a post (the next open rebuilds it).
//
// Navigation follows the data-set rules: First/Next/Prior/Last move over the
// visible rows of the current order (the selected tag, or record order when
// none), skipping deleted rows unless ShowDeleted is on and rows that fail the
// filter while it is switched on. Next on the last visible row leaves the
// table on it with Eof set; Prior on the first sets Bof. With no current row
// (empty table, Seek past the last key) fields read as blank.
//
// Every public operation raises EDbfError (or a subclass) on failure; the
// table stays usable afterwards. A handle, and the handles sharing its table
// in this process, are used from one thread at a time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "platform/dbase/DbfField.h"
#include "platform/dbase/DbfTypes.h"

namespace mivo::platform {

namespace dbf {
class TFieldAccess;
}

class TDbfTable;

// One table of TDbfTable::ReplaceTogether and what fills its new rows.
struct TDbfReplacement {
  TDbfTable* Table;
  std::function<void(TDbfTable& rows)> Fill;
};

class TDbfTable {
public:
  using THook = std::function<void(TDbfTable&)>;

  TDbfTable();
  ~TDbfTable();  // closes; a pending Edit or Append is cancelled
  TDbfTable(const TDbfTable&) = delete;
  TDbfTable& operator=(const TDbfTable&) = delete;

  // ---- Table files. Names are given without extension ("SYMBOLS") and found
  // in the folder ignoring letter case; new files are created upper-case.

  // Writes <NAME>.DBF, and <NAME>.FPT when a field is a memo and <NAME>.CDX
  // when tags are given. Raises EDbfError for a bad definition (field name
  // empty, longer than 10 or repeated, unknown type, bad width), an unparsable
  // tag expression, an existing table when overwrite is false, or a table that
  // is open in this process.
  static void Create(const std::filesystem::path& folder, const std::string& name,
                     const std::vector<TDbfFieldDef>& fields,
                     const std::vector<TDbfTagDef>& tags = {}, bool overwrite = false);
  static bool Exists(const std::filesystem::path& folder, const std::string& name);
  // Removes the table's .dbf, .cdx and .fpt (missing files are ignored).
  // Raises EDbfLocked when the table is open in this process.
  static void Drop(const std::filesystem::path& folder, const std::string& name);
  // Renames the three files; raises when the target exists or either is open.
  static void Rename(const std::filesystem::path& folder, const std::string& oldName,
                     const std::string& newName);

  // ---- Opening.
  // Raises EDbfError when the table does not exist, EDbfCorrupt when the .dbf
  // or .fpt is not readable as a table, EDbfLocked when open elsewhere in a
  // conflicting mode. A .cdx that is missing (with tags given in options),
  // stale or not written by this engine is rebuilt from the rows. A writable
  // open finishes a rewrite or replacement that a crash interrupted after its
  // commit; an exclusive one also drops what a replacement cut short before
  // its commit left.
  void Open(const std::filesystem::path& folder, const std::string& name,
            const TDbfOpenOptions& options = {});
  void Open(const std::filesystem::path& folder, const std::string& name, TDbfOpenMode mode);
  void Close();
  bool Active() const;
  const std::string& TableName() const;           // as given to Open
  std::filesystem::path FileName() const;         // the .dbf on disk
  TDbfOpenMode Mode() const;
  bool ReadOnly() const;

  // ---- Structure.
  const std::vector<TDbfFieldDef>& Fields() const;
  int FieldCount() const;
  int FieldIndex(const std::string& name) const;  // ignoring case; -1 when absent
  bool HasField(const std::string& name) const;
  TDbfField FieldByName(const std::string& name);  // EDbfError when absent
  TDbfField Field(int index);
  std::vector<TDbfTagDef> Tags() const;            // in creation order
  bool HasTag(const std::string& name) const;

  // ---- Order. "" selects record order.
  void SetTag(const std::string& name);  // EDbfError for an unknown tag
  std::string Tag() const;               // the current tag's name, "" for record order

  // ---- Position. Moving while in dbsEdit/dbsInsert posts first.
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const;
  bool Bof() const;
  // Seeks on the current tag; positions on the first visible row whose key is
  // equal to or after `key` in the tag's order (so on a descending tag, the
  // first key at or below it), and answers whether that row's key begins with
  // it (dBASE's inexact comparison: "" matches the first row). Character keys are
  // compared byte for byte after conversion to Windows-1252; on numeric and
  // date tags the text is read as a number or as CCYYMMDD. No row at or after
  // the key leaves the table at Eof. Raises EDbfError without a current tag.
  bool Seek(const std::string& key);
  bool SeekNumber(double key);
  bool SeekDate(TDateTime key);
  // Positions on a record number whatever the filter and deleted setting;
  // false (and Eof) when there is no such record.
  bool Go(std::uint32_t recNo);
  std::uint32_t RecNo() const;        // current record number, 0 when none
  std::uint32_t RecordCount() const;  // records in the file, deleted ones included

  // ---- Deleted rows (hidden by default).
  void SetShowDeleted(bool show);
  bool ShowDeleted() const;
  bool Deleted() const;  // the current row carries the deletion mark

  // ---- Filter. The text is checked when set (EDbfExpression); it applies
  // while Filtered is on. Forms: FIELD='text' (inexact: 'Sto' matches
  // "Stock"; '' matches every row), 'text'$UPPER(FIELD), DTOS(DATEFIELD)>=
  // 'CCYYMMDD', FIELD=number, <, <=, >, >=, <>, .AND., .OR., .NOT., ( ).
  void SetFilter(const std::string& expression);
  const std::string& Filter() const;
  void SetFiltered(bool on);
  bool Filtered() const;

  // ---- Editing.
  TDbfState State() const;
  void Append();  // blank pending row, then the after-append hook
  void Edit();    // pending copy of the current row; EDbfError without one
  void Post();    // before-post hook, then writes the row and its keys
  void Cancel();
  // Marks the current row deleted and stays on it (so a walk goes on with
  // Next); its index keys stay until Pack.
  void Delete();
  void Recall();  // removes the deletion mark
  void SetAfterAppend(THook hook);
  void SetBeforePost(THook hook);
  void SetAfterPost(THook hook);

  // ---- Locks. Exclusive tables always lock. Shared tables lock against
  // other handles and other processes (advisory file locks); each lock is
  // tried `attempts` times, `delayMs` apart, then answers false. Post locks
  // the row it writes for the time of the write.
  bool LockRecord();  // the current row
  void UnlockRecord();
  bool LockTable();
  void UnlockTable();
  void SetLockAttempts(int attempts, int delayMs = 100);

  // ---- Text that a field cannot hold as given. dtlRaise: the writer raises
  // EDbfError and the field is unchanged (for what the user typed). dtlReport
  // (the default): the text is cut or its characters replaced, and the
  // handler is told (for downloaded data); without a handler a line goes to
  // the standard error.
  void SetTextLoss(TDbfTextLoss mode, std::function<void(const std::string& message)> handler = {});

  // ---- Write buffering (exclusive tables; shared ones write every post).
  // Between BeginUpdate and the matching EndUpdate (they nest), posted rows
  // and index changes are kept in memory and written together, and the keys
  // of appended rows are entered into the tags together (a batch that is
  // large against the table rebuilds each tag's tree at once). Reading the
  // table in between sees every posted row. Flush writes at once; Close
  // flushes. A crash loses the rows not yet written, never the table.
  void BeginUpdate();
  void EndUpdate();
  void Flush();

  // ---- Maintenance; the table must not be open by anyone else. Each writes
  // new files and renames them into place, so a crash leaves either the old
  // or the new table. Afterwards the table is positioned on its first row.
  void Reindex();  // rebuilds every tag from the rows
  void Pack();     // drops deleted rows, compacts the memo file, reindexes
  // Removes the records first..last (1-based, inclusive; cut to the table)
  // and reindexes; Zap() empties the table.
  void Zap(std::uint32_t first = 1, std::uint32_t last = UINT32_MAX);
  // Replaces every row in one step: `fill` gets a new, empty table with this
  // one's fields, tags and hooks, built beside it and open exclusively, and
  // appends the rows that are to stand (it may read this table meanwhile).
  // Then the new files take this table's names under a journal, so a crash
  // leaves the old rows or the new ones, and the next open finishes a swap
  // that had begun. Should `fill` raise, the new table goes and this one is
  // left as it was.
  void Replace(const std::function<void(TDbfTable& rows)>& fill);
  // Replaces the rows of several tables of one folder as one change: each
  // table's fill as in Replace, then every table's new files take their
  // names under one journal, so a crash leaves all of them old or all of
  // them new, and the next open of any one finishes the change for all or
  // drops it. Should one fill raise, every table is left as it was.
  static void ReplaceTogether(const std::vector<TDbfReplacement>& tables);

private:
  friend class TDbfField;
  dbf::TFieldAccess& FieldAccess();
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace mivo::platform
