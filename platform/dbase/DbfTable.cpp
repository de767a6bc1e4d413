#include "platform/dbase/DbfTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include "base/TextCodec.h"
#include "platform/FileLookup.h"
#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/DbfExpr.h"
#include "platform/dbase/DbfFieldAccess.h"
#include "platform/dbase/DbfFile.h"
#include "platform/dbase/FptFile.h"

namespace mivo::platform {

namespace fs = std::filesystem;
using namespace dbf;

namespace {

using TIdentity = std::pair<std::uint64_t, std::uint64_t>;

std::string Upper(std::string s) {
  for (auto& c : s) c = UpperByte(c);
  return s;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// Table name without a ".DBF" ending; only a plain file name is accepted.
std::string BaseName(const std::string& name) {
  std::string n = name;
  if (n.size() > 4 && SameName(n.substr(n.size() - 4), ".DBF")) n.resize(n.size() - 4);
  if (n.empty() || n.find('/') != std::string::npos || n.find('\\') != std::string::npos || n == "." || n == "..") {
    throw EDbfError("\"" + name + "\" is not a table name");
  }
  return n;
}

// The files of a table: existing ones found ignoring case, new ones named
// after the table file's stem (upper-case extensions unless it has lower).
struct TPaths {
  fs::path Dbf, Cdx, Fpt, Journal;
  bool DbfExists = false, CdxExists = false, FptExists = false;
};

void ResolveSibling(TPaths& p, const char* ext, const char* lowerExt, fs::path& out, bool& exists) {
  const std::string stem = p.Dbf.stem().string();
  if (auto f = FindPathIgnoringCase(p.Dbf.parent_path(), stem + ext)) {
    out = *f;
    exists = true;
  } else {
    out = p.Dbf.parent_path() / (stem + (p.Dbf.extension() == ".dbf" ? lowerExt : ext));
    exists = false;
  }
}

void ResolveMemo(TPaths& p) { ResolveSibling(p, ".FPT", ".fpt", p.Fpt, p.FptExists); }

// The memo file is looked for only when asked (opening finds out from the
// table's fields whether it needs one).
TPaths FindPaths(const fs::path& folder, const std::string& name, bool memo = true) {
  TPaths p;
  const std::string base = BaseName(name);
  if (auto found = FindPathIgnoringCase(folder, base + ".DBF")) {
    p.Dbf = *found;
    p.DbfExists = true;
  } else {
    p.Dbf = folder / (Upper(base) + ".DBF");
  }
  ResolveSibling(p, ".CDX", ".cdx", p.Cdx, p.CdxExists);
  if (memo) ResolveMemo(p);
  else p.Fpt = p.Dbf.parent_path() / (p.Dbf.stem().string() + (p.Dbf.extension() == ".dbf" ? ".fpt" : ".FPT"));
  // Written by this engine under exactly this name.
  p.Journal = JournalPath(p.Dbf);
  return p;
}

bool PathExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// The table a replacement builds beside this one (TDbfTable::Replace), and
// the mark that stands while one is under way: a crash before its commit
// leaves the mark, and the next open that has the table alone clears up.
std::string ReplacementName(const TPaths& p) { return Upper(p.Dbf.stem().string()) + "~RP"; }
fs::path ReplacementMark(const TPaths& p) { return p.Dbf.parent_path() / (ReplacementName(p) + ".MRK"); }

// What a replacement cut short before its commit left beside the table:
// temporaries and the table it was building. Only called while this handle
// alone holds the table and no commit waits to be finished.
void DropStaleReplacement(const TPaths& p) {
  RecoverReplacement(p.Journal, {p.Dbf, p.Cdx, p.Fpt});
  std::error_code ec;
  const fs::path built = p.Dbf.parent_path() / ReplacementName(p);
  for (const char* ext : {".DBF", ".CDX", ".FPT"}) {
    fs::path f = built;
    f += ext;
    fs::remove(f, ec);
    fs::remove(TemporaryPath(f), ec);
    if (std::string(ext) == ".DBF") {
      fs::path journal = JournalPath(f);
      fs::remove(journal, ec);
      journal += ".tmp";
      fs::remove(journal, ec);
    }
  }
  fs::remove(ReplacementMark(p), ec);
}

std::optional<TIdentity> IdentityOf(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return std::nullopt;
  return TIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Expression texts compared ignoring letter case and blanks outside quotes.
std::string ExprShape(const std::string& e) {
  std::string out;
  char quote = 0;
  for (char c : e) {
    if (quote) {
      out.push_back(c);
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '[') {
      quote = c == '[' ? ']' : c;
      out.push_back(c);
    } else if (c != ' ' && c != '\t') {
      out.push_back(UpperByte(c));
    }
  }
  return out;
}

bool SameTags(const std::vector<TDbfTagDef>& a, const std::vector<TDbfTagDef>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& x : a) {
    bool match = false;
    for (const auto& y : b) {
      if (Upper(x.Name) == Upper(y.Name) && ExprShape(x.Expression) == ExprShape(y.Expression) &&
          ExprShape(x.Filter) == ExprShape(y.Filter) && x.Unique == y.Unique && x.Descending == y.Descending) {
        match = true;
      }
    }
    if (!match) return false;
  }
  return true;
}

struct TTagRuntime {
  TDbfTagDef Def;
  std::unique_ptr<TKeyBuilder> Key;
  std::unique_ptr<TExpression> For;
};

struct TShared;

std::mutex gRegistryMutex;
std::map<TIdentity, std::weak_ptr<TShared>> gRegistry;

struct TShared {
  TIdentity Id;
  TPaths Paths;
  std::string Name;
  TDbfOpenMode Mode = domExclusive;
  bool Writable = true;
  TDbfFile Dbf;
  TFptFile Fpt;
  TCdxIndex Cdx;
  std::vector<TTagRuntime> Tags;
  std::vector<TDbfFieldDef> FieldDefs;
  std::unordered_map<std::string, int> FieldByName;
  int Handles = 0;
  std::uint64_t Generation = 0;   // any change to rows, order or files
  std::uint32_t SeenCounter = 0;  // shared tables: the index's change counter last seen
  std::map<std::uint32_t, const void*> RecordLocks;
  const void* TableLock = nullptr;
  int Buffered = 0;
  bool Modified = false;
  // Shared tables: depth and kind of this process's hold on the update byte.
  int UpdateDepth = 0;
  bool UpdateWrite = false;
  // Keys of rows appended while buffering, entered into their tags together.
  struct TPending {
    std::vector<char> Keys;
    std::vector<std::uint32_t> Recs;
  };
  std::vector<TPending> Pending;
  std::size_t PendingCount = 0;

  const std::vector<TFieldLayout>& Layout() const { return Dbf.Fields(); }
};

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string FmtCount(std::uint32_t n) { return std::to_string(n); }

// A memo field holds its first block in the .fpt: four binary bytes, or the
// number right-aligned in text. 0 for none or a field that holds no number.
std::uint32_t MemoBlockOf(const char* p, int width) {
  std::uint32_t block = 0;
  if (width == 4) {
    std::memcpy(&block, p, 4);
    return block;
  }
  double v = 0;
  if (ParseNumberText(std::string_view(p, static_cast<std::size_t>(width)), v) && v > 0 && v < 4294967296.0)
    block = static_cast<std::uint32_t>(v);
  return block;
}

void PutMemoBlock(char* p, int width, std::uint32_t block) {
  if (width == 4) {
    std::memcpy(p, &block, 4);
    return;
  }
  std::string digits = block ? std::to_string(block) : std::string();
  std::memset(p, ' ', static_cast<std::size_t>(width));
  std::memcpy(p + width - static_cast<int>(digits.size()), digits.data(), digits.size());
}

}  // namespace

// ============================================================== TImpl

struct TDbfTable::TImpl final : TFieldAccess {
  TDbfTable* Self = nullptr;
  std::shared_ptr<TShared> Sh;
  std::string TableName;
  TDbfOpenMode Mode = domExclusive;
  bool ReadOnly = false;

  int Tag = -1;
  std::uint32_t Rec = 0;
  bool AtEof = true, AtBof = true;
  TCdxPos Pos;
  bool Virtual = false;
  std::string PosKey;
  std::uint64_t PosGen = 0;

  std::string FilterText;
  std::unique_ptr<TExpression> FilterExpr;
  bool Filtered = false;
  bool ShowDeleted = false;
  bool FilterUsesToday = false;

  // Which records the filter shows, for the whole table. A walk in tag
  // order reads its rows at random, several times the cost of reading them
  // in file order; once such reads add up to a part of the table, the
  // filter is answered at once: from a tag holding a field the filter needs
  // (the rows it may show), else by reading the table once in file order.
  // The walk then reads only those rows. Kept while the rows, the filter
  // and the deleted setting stay the same.
  std::vector<std::uint64_t> Shown;
  bool ShownExact = true;  // false: a set bit says only "may be shown"
  const TShared* ShownOf = nullptr;  // the table and change it holds for
  std::uint64_t ShownGen = 0;
  std::uint32_t RandomReads = 0;
  std::uint64_t RandomReadsGen = 0;
  const TShared* RandomReadsOf = nullptr;

  // A filter that reads only fields the current tag's key holds as stored
  // is decided on each entry's key, without reading its row: the fields
  // are laid into an otherwise blank record.
  int KeyFilterTag = -1;
  std::uint64_t KeyFilterGen = 0;
  const TShared* KeyFilterOf = nullptr;
  bool KeyFilterDone = false;
  bool KeyFilterUsable = false;
  std::vector<char> KeyRecord;
  struct TKeyPart {
    std::size_t From;  // in the key
    int Offset, Width;  // in the record
  };
  std::vector<TKeyPart> KeyParts;  // the key's runs the filter reads
  std::uint32_t KeyHidden = 0;  // the entry a step just passed over on its key

  TDbfState State = dbsInactive;
  std::vector<char> Buf;
  std::map<int, std::string> Memos;
  std::uint32_t EditRec = 0;
  THook AfterAppend, BeforePost, AfterPost;

  int LockAttempts = 5, LockDelayMs = 100;
  TDbfTextLoss TextLoss = dtlReport;
  std::function<void(const std::string&)> TextLossHandler;
  std::set<std::uint32_t> MyLocks;
  bool MyTableLock = false;
  int UpdateDepth = 0;

  std::string KeyA, KeyB;
  std::vector<std::string> NewKeys;

  // ---------------------------------------------------------- basics

  void CheckActive() const {
    if (!Sh) throw EDbfError("The table is not open");
  }
  std::string Label() const { return Sh ? Sh->Paths.Dbf.string() : TableName; }
  TDbfFile& Dbf() { return Sh->Dbf; }
  TCdxIndex& Cdx() { return Sh->Cdx; }
  bool Exclusive() const { return Sh->Mode == domExclusive; }
  bool Descending() const { return Tag >= 0 && Sh->Tags[static_cast<std::size_t>(Tag)].Def.Descending; }

  const char* Row() {
    if (State == dbsEdit || State == dbsInsert) return Buf.data();
    if (Rec == 0 || Rec > Dbf().RecordCount()) return nullptr;
    return Dbf().Record(Rec);
  }

  void RequireEditing() const {
    if (State != dbsEdit && State != dbsInsert) {
      throw EDbfError("The table " + Label() + " is not in edit or insert mode");
    }
  }

  // ---------------------------------------------------------- shared tables

  bool TryOsLock(std::uint64_t start, std::uint64_t len, bool exclusive) {
    for (int i = 0; i < std::max(1, LockAttempts); ++i) {
      if (TryLockRange(Dbf().File(), start, len, exclusive)) return true;
      if (i + 1 < LockAttempts) Sleep(LockDelayMs);
    }
    return false;
  }

  // Alone: no other process has the table open (for shared tables). A
  // read-only descriptor cannot take a write lock, so it asks instead.
  bool AloneOnDisk() {
    if (Exclusive()) return true;
    if (!Sh->Writable) return !LockedByOthers(Dbf().File(), kOpenLockOffset, 1);
    if (!TryLockRange(Dbf().File(), kOpenLockOffset, 1, true)) return false;
    TryLockRange(Dbf().File(), kOpenLockOffset, 1, false);
    return true;
  }

  // Shared tables are read under a read lock and written under a write lock
  // of the update byte, so no process reads an index or a header another one
  // is half-way through writing; the outermost hold first adopts what other
  // processes wrote meanwhile. Nested holds share it (a write inside a read
  // turns the lock into a write lock until the outermost ends).
  class TUpdateScope {
  public:
    TUpdateScope(TImpl& im, bool write) : im_(im) {
      if (!im.Sh || im.Exclusive()) return;
      TShared& sh = *im.Sh;
      if (sh.UpdateDepth > 0) {
        if (write && !sh.UpdateWrite) {
          if (!im.TryOsLock(kUpdateLockOffset, 1, true)) Busy();
          sh.UpdateWrite = true;
        }
        ++sh.UpdateDepth;
        sh_ = im.Sh;
        return;
      }
      if (!im.TryOsLock(kUpdateLockOffset, 1, write)) Busy();
      sh.UpdateDepth = 1;
      sh.UpdateWrite = write;
      sh_ = im.Sh;
      try {
        im.Refresh();
      } catch (...) {
        Release();
        throw;
      }
    }
    ~TUpdateScope() { Release(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

  private:
    [[noreturn]] void Busy() { throw EDbfLocked("The table " + im_.Label() + " is being written by another user"); }
    void Release() {
      if (!sh_) return;
      if (--sh_->UpdateDepth == 0) {
        sh_->UpdateWrite = false;
        UnlockRange(sh_->Dbf.File(), kUpdateLockOffset, 1);
      }
      sh_.reset();
    }
    TImpl& im_;
    std::shared_ptr<TShared> sh_;
  };

  void Refresh() {
    if (!Sh || Exclusive()) return;
    bool changed = Dbf().Refresh();
    if (Sh->Fpt.IsOpen()) Sh->Fpt.Refresh();
    if (Cdx().IsOpen()) {
      std::uint32_t c = Cdx().ReadCounter();
      if (c != Sh->SeenCounter) {
        Cdx().Reload();
        Sh->SeenCounter = c;
        changed = true;
      }
    }
    if (changed) ++Sh->Generation;
  }

  bool Buffering() const { return Sh->Buffered > 0 && Sh->Mode == domExclusive; }

  void FlushAll() {
    TUpdateScope scope(*this, true);
    if (Cdx().IsOpen()) ApplyPending();
    Dbf().Flush();
    if (Cdx().IsOpen() && Sh->Writable) {
      Cdx().Flush();
      if (!Exclusive()) {
        Cdx().BumpCounter();
        Sh->SeenCounter = Cdx().ReadCounter();
      }
    }
  }

  // ---------------------------------------------------------- keys and visibility

  TEvalContext Ctx(const char* row, std::uint32_t rec) const {
    TEvalContext c;
    c.Record = row;
    c.RecNo = rec;
    return c;
  }

  bool Shows(std::uint32_t r, const char* row) const {
    if (!ShowDeleted && row[0] == '*') return false;
    if (Filtered && FilterExpr && !FilterExpr->EvalBool(Ctx(row, r))) return false;
    return true;
  }

  void ForgetShown() {
    Shown.clear();
    Shown.shrink_to_fit();
    ShownOf = RandomReadsOf = nullptr;
    RandomReads = 0;
  }

  bool HaveShown(std::uint32_t r) const {
    return ShownOf == Sh.get() && ShownGen == Sh->Generation && (r >> 6) < Shown.size();
  }
  bool ShownBit(std::uint32_t r) const { return (Shown[r >> 6] >> (r & 63)) & 1; }
  // The entry's record is hidden, as far as the file-order pass knows.
  bool KnownHidden(std::uint32_t r) const { return HaveShown(r) && !ShownBit(r); }

  // From a tag that holds, as stored, a field the filter needs a prefix
  // of: its entries with that prefix are the only rows the filter can show
  // (each is still checked when visited). No row is read for it.
  bool ShownFromTag(bool build) {
    if (!Cdx().IsOpen()) return false;
    for (const TFieldPrefix& term : FilterExpr->RequiredPrefixes()) {
      std::string want = term.Prefix;
      const bool none = want.size() > static_cast<std::size_t>(term.Width) &&
                        want.find_first_not_of(' ', static_cast<std::size_t>(term.Width)) != std::string::npos;
      if (want.size() > static_cast<std::size_t>(term.Width)) want.resize(static_cast<std::size_t>(term.Width));
      if (want.empty() && !none) continue;  // every row has it
      for (std::size_t t = 0; t < Sh->Tags.size(); ++t) {
        const TTagRuntime& tag = Sh->Tags[t];
        int offset = 0, width = 0;
        // A unique tag or one with a FOR condition leaves rows out.
        if (tag.Def.Unique || tag.For || !tag.Key->IsPlainField(offset, width)) continue;
        if (offset != term.Offset || width != term.Width) continue;
        // Buffered keys are entered before every walk; one left means the
        // tag does not list every row.
        if (Sh->PendingCount) return false;
        if (!build) return true;
        const std::uint32_t n = Dbf().RecordCount();
        Shown.assign(static_cast<std::size_t>(n) / 64 + 1, 0);
        if (!none) {
          const int m = static_cast<int>(want.size());
          want.resize(static_cast<std::size_t>(tag.Key->KeyLength()), ' ');
          TCdxPos pos;
          const int ti = static_cast<int>(t);
          for (bool ok = Cdx().SeekPrefix(ti, want.data(), m, pos); ok && Cdx().CompareKey(pos, want.data(), m) == 0;
               ok = Cdx().Next(pos)) {
            const std::uint32_t r = Cdx().Rec(pos);
            if (r >= 1 && r <= n) Shown[r >> 6] |= std::uint64_t(1) << (r & 63);
          }
        }
        ShownExact = false;
        return true;
      }
    }
    return false;
  }

  void BuildShown() {
    if (!ShownFromTag(true)) {
      const std::uint32_t n = Dbf().RecordCount();
      Shown.assign(static_cast<std::size_t>(n) / 64 + 1, 0);
      for (std::uint32_t r = 1; r <= n; ++r) {
        // Read in file order; the processor is asked for rows ahead.
        Dbf().Prefetch(r + kRowsAhead);
        if (Shows(r, Dbf().Record(r))) Shown[r >> 6] |= std::uint64_t(1) << (r & 63);
      }
      ShownExact = true;
    }
    ShownOf = Sh.get();
    ShownGen = Sh->Generation;
  }

  bool FilterOnKey() {
    if (KeyFilterDone && KeyFilterTag == Tag && KeyFilterOf == Sh.get() && KeyFilterGen == Sh->Generation)
      return KeyFilterUsable;
    KeyFilterDone = true;
    KeyFilterTag = Tag;
    KeyFilterOf = Sh.get();
    KeyFilterGen = Sh->Generation;
    KeyFilterUsable = false;
    if (Tag < 0 || !Filtered || !FilterExpr || FilterExpr->Reads().empty()) return false;
    const auto& segments = Sh->Tags[static_cast<std::size_t>(Tag)].Key->Segments();
    std::vector<bool> used(segments.size(), false);
    for (const auto& [offset, width] : FilterExpr->Reads()) {
      bool held = false;
      for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& seg = segments[i];
        if (!seg.Upper && offset >= seg.Offset && offset + width <= seg.Offset + seg.Width) held = used[i] = true;
      }
      if (!held) return false;
    }
    KeyParts.clear();
    std::size_t from = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (used[i]) KeyParts.push_back({from, segments[i].Offset, segments[i].Width});
      from += static_cast<std::size_t>(segments[i].Width);
    }
    KeyRecord.assign(Dbf().RecordLength(), ' ');
    KeyFilterUsable = true;
    return true;
  }

  // Whether the filter shows the entry's row, judged on its key.
  bool ShownOnKey(const TCdxPos& p, std::uint32_t r) {
    // The key is held without its trailing blanks.
    const std::string_view held = Cdx().StoredKey(p);
    for (const TKeyPart& part : KeyParts) {
      const std::size_t w = static_cast<std::size_t>(part.Width);
      const std::size_t n = part.From < held.size() ? std::min(w, held.size() - part.From) : 0;
      char* to = KeyRecord.data() + part.Offset;
      if (n) std::memcpy(to, held.data() + part.From, n);
      if (n < w) std::memset(to + n, ' ', w - n);
    }
    return FilterExpr->EvalBool(Ctx(KeyRecord.data(), r));
  }

  bool Visible(std::uint32_t r) {
    if (KeyHidden != 0) {
      const bool hidden = KeyHidden == r;
      KeyHidden = 0;
      if (hidden) return false;
    }
    if (HaveShown(r)) return ShownBit(r) && (ShownExact || Shows(r, Dbf().Record(r)));
    // Exclusive tables only: a shared one may change under us without a
    // change this process sees at once. A filter on today's date changes
    // at midnight.
    // Rows the key already decided on are no random reads.
    if (Tag >= 0 && Filtered && FilterExpr && Exclusive() && !FilterUsesToday && !FilterOnKey()) {
      if (RandomReadsGen != Sh->Generation || RandomReadsOf != Sh.get()) {
        ForgetShown();
        RandomReadsGen = Sh->Generation;
        RandomReadsOf = Sh.get();
      }
      // A tag answers the filter for a small part of a scan's cost.
      ++RandomReads;
      if ((RandomReads == kTagAnswerAfter && ShownFromTag(false)) ||
          RandomReads >= std::max<std::uint32_t>(512, Dbf().RecordCount() / 32)) {
        BuildShown();
        if (HaveShown(r)) return ShownBit(r) && (ShownExact || Shows(r, Dbf().Record(r)));
      }
    }
    return Shows(r, Dbf().Record(r));
  }

  bool InTag(const TTagRuntime& t, const char* row, std::uint32_t r) const {
    return !t.For || t.For->EvalBool(Ctx(row, r));
  }

  [[noreturn]] void Mismatch() {
    throw EDbfIndexCorrupt("The index file " + Sh->Paths.Cdx.string() + " does not match the table " + Label());
  }

  // The entry at p must belong to a record of the table with that key.
  std::uint32_t EntryRec(const TCdxPos& p) {
    std::uint32_t r = Cdx().Rec(p);
    if (r == 0 || r > Dbf().RecordCount()) Mismatch();
    // Rows a walk passes over unseen are not read (the ones it stops on are).
    if (Exclusive() && !KnownHidden(r)) {
      const TTagRuntime& t = Sh->Tags[static_cast<std::size_t>(Tag)];
      const char* row = Dbf().Record(r);
      if (!t.Key->Matches(Ctx(row, r), Cdx().StoredKey(p)) || !InTag(t, row, r)) Mismatch();
    }
    return r;
  }

  void Remember(const TCdxPos& p, std::uint32_t r, bool isVirtual) {
    Rec = r;
    Pos = p;
    Virtual = isVirtual;
    PosGen = Cdx().Generation();
    if (Tag >= 0 && p.Valid() && !isVirtual) Cdx().KeyInto(p, PosKey);
  }

  // Enters the keys of buffered appends into their tags: a large batch
  // rebuilds the tag's tree from its merged entries, a small one inserts.
  void ApplyPending() {
    if (!Sh->PendingCount) return;
    Sh->PendingCount = 0;
    for (std::size_t t = 0; t < Sh->Pending.size() && t < Sh->Tags.size(); ++t) {
      TShared::TPending pending = std::move(Sh->Pending[t]);
      Sh->Pending[t] = {};
      if (pending.Recs.empty()) continue;
      const int L = Sh->Tags[t].Key->KeyLength();
      const std::size_t k = pending.Recs.size();
      std::vector<std::uint32_t> order(k);
      std::iota(order.begin(), order.end(), 0u);
      const char* pk = pending.Keys.data();
      std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::memcmp(pk + static_cast<std::size_t>(a) * L, pk + static_cast<std::size_t>(b) * L, static_cast<std::size_t>(L)) < 0;
      });
      const std::size_t existing = Dbf().RecordCount() - std::min<std::size_t>(Dbf().RecordCount(), k);
      const int tag = static_cast<int>(t);
      if (k * 4 < existing) {
        for (std::uint32_t i : order) Cdx().Insert(tag, pk + static_cast<std::size_t>(i) * L, pending.Recs[i]);
        continue;
      }
      std::vector<char> oldKeys;
      std::vector<std::uint32_t> oldRecs;
      Cdx().Entries(tag, oldKeys, oldRecs);
      std::vector<char> keys;
      std::vector<std::uint32_t> recs;
      keys.reserve(oldKeys.size() + pending.Keys.size());
      recs.reserve(oldRecs.size() + k);
      std::size_t a = 0, b = 0;
      while (a < oldRecs.size() || b < k) {
        bool takeOld;
        if (a == oldRecs.size()) takeOld = false;
        else if (b == k) takeOld = true;
        else {
          const char* x = oldKeys.data() + a * L;
          const char* y = pk + static_cast<std::size_t>(order[b]) * L;
          int c = std::memcmp(x, y, static_cast<std::size_t>(L));
          takeOld = c < 0 || (c == 0 && oldRecs[a] <= pending.Recs[order[b]]);
        }
        const char* src = takeOld ? oldKeys.data() + a * L : pk + static_cast<std::size_t>(order[b]) * L;
        keys.insert(keys.end(), src, src + L);
        recs.push_back(takeOld ? oldRecs[a++] : pending.Recs[order[b++]]);
      }
      Cdx().ReplaceTree(tag, keys, recs);
    }
  }

  // Makes record r current; its place in the current tag is sought when the
  // cursor next moves.
  void Locate(std::uint32_t r) {
    Rec = r;
    Pos = TCdxPos();
    Virtual = false;
    PosGen = ~std::uint64_t(0);
    if (Tag < 0 || r == 0) return;
    const TTagRuntime& t = Sh->Tags[static_cast<std::size_t>(Tag)];
    const char* row = Dbf().Record(r);
    t.Key->Build(Ctx(row, r), PosKey);
  }

  void Revalidate() {
    if (Tag < 0 || Rec == 0) return;
    ApplyPending();
    if (PosGen == Cdx().Generation()) return;
    bool any = Cdx().SeekEntry(Tag, PosKey.data(), Rec, Pos);
    bool exact = any && Cdx().Rec(Pos) == Rec && Cdx().CompareKey(Pos, PosKey.data(), static_cast<int>(PosKey.size())) == 0;
    Virtual = !exact;
    PosGen = Cdx().Generation();
  }

  // One step in table order, ignoring visibility.
  // Rows a walk asks the processor for ahead of reading them.
  static constexpr int kRowsAhead = 6;
  static constexpr std::uint32_t kTagAnswerAfter = 64;

  bool StepRaw(bool forward, std::uint32_t& r, TCdxPos& p, bool& isVirtual) {
    if (Tag < 0) {
      std::uint32_t n = Dbf().RecordCount();
      if (forward) {
        if (r >= n) return false;
        ++r;
      } else {
        if (r == 0) r = n + 1;
        if (r <= 1) return false;
        --r;
      }
      const std::uint32_t ahead = forward ? r + kRowsAhead : r - std::min<std::uint32_t>(r, kRowsAhead);
      if (!KnownHidden(ahead)) Dbf().Prefetch(ahead);
      return true;
    }
    bool treeForward = forward != Descending();
    bool ok;
    if (isVirtual) {
      isVirtual = false;
      if (treeForward) ok = p.Valid();
      else ok = p.Leaf ? Cdx().Prior(p) : Cdx().Last(Tag, p);
    } else {
      ok = treeForward ? Cdx().Next(p) : Cdx().Prior(p);
    }
    if (!ok) return false;
    // A tag visits records out of file order, and waiting for each row's
    // memory would cost more than the rest of the step: fetch the row of an
    // entry a few steps ahead.
    KeyHidden = 0;
    if (const std::uint32_t rec = Cdx().Rec(p); !KnownHidden(rec) && Filtered && FilterExpr && FilterOnKey()) {
      if (rec == 0 || rec > Dbf().RecordCount()) Mismatch();
      if (!ShownOnKey(p, rec)) {
        KeyHidden = r = rec;
        return true;
      }
    }
    if (HaveShown(Cdx().Rec(p))) {
      // Only rows the filter may show are read, a few in a leaf: ask for
      // them all on entering it.
      if (p.Index == (treeForward ? 0 : p.Leaf->Count() - 1)) {
        for (std::uint32_t rec : p.Leaf->Recs)
          if (!KnownHidden(rec)) Dbf().Prefetch(rec);
      }
    } else if (!(Filtered && FilterExpr && FilterOnKey())) {  // the key decides first
      const int ahead = p.Index + (treeForward ? kRowsAhead : -kRowsAhead);
      if (ahead >= 0 && ahead < p.Leaf->Count()) Dbf().Prefetch(p.Leaf->Recs[static_cast<std::size_t>(ahead)]);
    }
    r = EntryRec(p);
    return true;
  }

  bool StartRaw(bool fromTop, std::uint32_t& r, TCdxPos& p) {
    ApplyPending();
    if (Tag < 0) {
      std::uint32_t n = Dbf().RecordCount();
      if (n == 0) return false;
      r = fromTop ? 1 : n;
      return true;
    }
    bool treeFirst = fromTop != Descending();
    if (!(treeFirst ? Cdx().First(Tag, p) : Cdx().Last(Tag, p))) return false;
    r = EntryRec(p);
    return true;
  }

  bool SkipHidden(bool forward, bool ok, std::uint32_t& r, TCdxPos& p, bool& isVirtual) {
    while (ok && !Visible(r)) ok = StepRaw(forward, r, p, isVirtual);
    return ok;
  }

  // ---------------------------------------------------------- index repair

  // A read-only table rebuilds its index in memory.
  bool CanRebuild() { return Sh && Sh->Handles == 1 && AloneOnDisk(); }

  template <class F>
  auto Guard(F&& f) -> decltype(f()) {
    try {
      return f();
    } catch (const EDbfIndexCorrupt&) {
      if (!CanRebuild()) throw;
      RebuildIndex(CurrentTagDefs());
      if (Rec) Locate(Rec);
      return f();
    }
  }

  std::vector<TDbfTagDef> CurrentTagDefs() const {
    std::vector<TDbfTagDef> defs;
    for (const auto& t : Sh->Tags) defs.push_back(t.Def);
    return defs;
  }

  static std::vector<TTagRuntime> CompileTags(const std::vector<TDbfTagDef>& defs, const std::vector<TFieldLayout>& layout,
                                              const std::string& table) {
    std::vector<TTagRuntime> out;
    for (const auto& d : defs) {
      TTagRuntime t;
      t.Def = d;
      t.Def.Name = Upper(d.Name);
      bool nameOk = !t.Def.Name.empty() && t.Def.Name.size() <= 10;
      for (char c : t.Def.Name) nameOk = nameOk && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
      if (!nameOk) throw EDbfError("Table " + table + ": \"" + d.Name + "\" is not a valid tag name");
      for (const auto& o : out) {
        if (o.Def.Name == t.Def.Name) throw EDbfError("Table " + table + ": tag " + t.Def.Name + " is defined twice");
      }
      try {
        t.Key = std::make_unique<TKeyBuilder>(d.Expression, layout);
        if (!d.Filter.empty()) {
          t.For = std::make_unique<TExpression>(d.Filter, layout);
          if (t.For->Type() != etLogical) throw EDbfExpression("Invalid filter \"" + d.Filter + "\": it is not a condition");
        }
      } catch (const EDbfExpression& e) {
        throw EDbfExpression("Table " + table + ", tag " + t.Def.Name + ": " + e.Message());
      }
      out.push_back(std::move(t));
    }
    return out;
  }

  // Sorted entries of every tag, from records delivered by `each`.
  static std::vector<TCdxBuildTag> CollectEntries(const std::vector<TTagRuntime>& tags, std::uint32_t count,
                                                  const std::function<const char*(std::uint32_t)>& record) {
    std::vector<TCdxBuildTag> out(tags.size());
    std::string key;
    for (std::size_t t = 0; t < tags.size(); ++t) {
      const auto& tag = tags[t];
      TCdxBuildTag& b = out[t];
      b.Info.Name = tag.Def.Name;
      b.Info.Expression = tag.Def.Expression;
      b.Info.Filter = tag.Def.Filter;
      b.Info.Unique = tag.Def.Unique;
      b.Info.Descending = tag.Def.Descending;
      b.Info.KeyLength = tag.Key->KeyLength();
      b.Info.Trail = tag.Key->TrailByte();
    }
    std::vector<std::vector<char>> keys(tags.size());
    std::vector<std::vector<std::uint32_t>> recs(tags.size());
    for (std::uint32_t r = 1; r <= count; ++r) {
      const char* row = record(r);
      TEvalContext ctx;
      ctx.Record = row;
      ctx.RecNo = r;
      for (std::size_t t = 0; t < tags.size(); ++t) {
        if (tags[t].For && !tags[t].For->EvalBool(ctx)) continue;
        tags[t].Key->Build(ctx, key);
        keys[t].insert(keys[t].end(), key.begin(), key.end());
        recs[t].push_back(r);
      }
    }
    for (std::size_t t = 0; t < tags.size(); ++t) {
      const int L = out[t].Info.KeyLength;
      const std::vector<char>& k = keys[t];
      std::vector<std::uint32_t> order(recs[t].size());
      std::iota(order.begin(), order.end(), 0u);
      std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::memcmp(k.data() + static_cast<std::size_t>(a) * L, k.data() + static_cast<std::size_t>(b) * L,
                           static_cast<std::size_t>(L)) < 0;
      });
      TCdxBuildTag& b = out[t];
      b.Keys.reserve(k.size());
      b.Recs.reserve(order.size());
      for (std::uint32_t i : order) {
        const char* kp = k.data() + static_cast<std::size_t>(i) * L;
        if (tags[t].Def.Unique && !b.Recs.empty() &&
            std::memcmp(b.Keys.data() + b.Keys.size() - static_cast<std::size_t>(L), kp, static_cast<std::size_t>(L)) == 0) {
          continue;
        }
        b.Keys.insert(b.Keys.end(), kp, kp + L);
        b.Recs.push_back(recs[t][i]);
      }
      keys[t].clear();
      keys[t].shrink_to_fit();
    }
    return out;
  }

  // New index file from the rows, for these tags; none removes the file.
  void RebuildIndex(const std::vector<TDbfTagDef>& defs) {
    std::vector<TTagRuntime> tags = CompileTags(defs, Sh->Layout(), Label());
    Dbf().Flush();
    Sh->Pending.clear();
    Sh->PendingCount = 0;
    Cdx().Close();
    Sh->Tags.clear();
    if (tags.empty()) {
      if (Sh->Writable) {
        std::error_code ec;
        fs::remove(Sh->Paths.Cdx, ec);
        Dbf().SetIndexFlag(false);
      }
      Tag = -1;
      ++Sh->Generation;
      return;
    }
    auto entries = CollectEntries(tags, Dbf().RecordCount(), [this](std::uint32_t r) { return Dbf().Record(r); });
    TFile file;
    if (Sh->Writable) {
      fs::path temp = TemporaryPath(Sh->Paths.Cdx);
      std::error_code ec;
      fs::remove(temp, ec);
      file = TFile::CreateNew(temp);
      TCdxIndex::Build(file, entries, Dbf().RecordCount());
      file.Sync();
      if (::rename(temp.c_str(), Sh->Paths.Cdx.c_str()) != 0) {
        fs::remove(temp, ec);
        throw EDbfError("Cannot replace " + Sh->Paths.Cdx.string() + ": " + ErrorText(errno));
      }
      SyncDirectory(Sh->Paths.Cdx.parent_path());
      file.SetPath(Sh->Paths.Cdx);
      Sh->Paths.CdxExists = true;
      Dbf().SetIndexFlag(true);
    } else {
      file = TFile::CreateAnonymous();
      TCdxIndex::Build(file, entries, Dbf().RecordCount());
    }
    Cdx().Open(std::move(file), Sh->Writable);
    AdoptTags(std::move(tags));
    if (!Exclusive()) Sh->SeenCounter = Cdx().ReadCounter();
    ++Sh->Generation;
    if (Tag >= static_cast<int>(Sh->Tags.size())) Tag = -1;
  }

  void AdoptTags(std::vector<TTagRuntime> tags) {
    // The file lists tags in creation order, as built.
    for (int i = 0; i < Cdx().TagCount(); ++i) {
      for (auto& t : tags) {
        if (t.Def.Name == Cdx().Tag(i).Name) Cdx().Tag(i).Trail = t.Key->TrailByte();
      }
    }
    std::vector<TTagRuntime> ordered;
    for (int i = 0; i < Cdx().TagCount(); ++i) {
      for (auto& t : tags) {
        if (t.Key && t.Def.Name == Cdx().Tag(i).Name) ordered.push_back(std::move(t));
      }
    }
    Sh->Tags = std::move(ordered);
  }

  // ---------------------------------------------------------- opening

  void Open(const fs::path& folder, const std::string& name, const TDbfOpenOptions& options);
  void OpenIndex(const TDbfOpenOptions& options);
  void Close();

  // ---------------------------------------------------------- posting

  void Browse() {
    if (State == dbsEdit || State == dbsInsert) Post();
  }

  void Post();
  void WriteMemos();
  void RewriteTable(const std::function<bool(std::uint32_t, const char*)>& keep);
  void ReplaceTable(const std::function<void(TDbfTable&)>& fill);
  // A replacement built beside the table and synced, not yet committed.
  struct TBuilt {
    std::vector<TReplacement> Plan;
    TFile Dbf, Fpt, Cdx;
  };
  TBuilt BuildReplacement(const std::function<void(TDbfTable&)>& fill);
  void TakeUpReplacement(TBuilt built);
  // Takes up the files just renamed into place; the old descriptors (and
  // their locks) go.
  void TakeUpFiles(TFile dbf, TFile fpt, TFile cdx);
  void RequireAlone(const char* what);
  void ReleaseAloneLock();

  void LockRecordOrFail(std::uint32_t r, bool& tookLock) {
    tookLock = false;
    if (Exclusive()) return;
    if (MyLocks.count(r) || MyTableLock) return;
    auto it = Sh->RecordLocks.find(r);
    bool byOther = (it != Sh->RecordLocks.end() && it->second != this) || (Sh->TableLock && Sh->TableLock != this);
    if (byOther || !TryOsLock(kRecordLockBase + r, 1, true)) {
      throw EDbfLocked("Record " + FmtCount(r) + " of " + Label() + " is locked by another user");
    }
    Sh->RecordLocks[r] = this;
    tookLock = true;
  }

  void UnlockRecordInternal(std::uint32_t r) {
    if (Exclusive()) return;
    auto it = Sh->RecordLocks.find(r);
    if (it != Sh->RecordLocks.end() && it->second == this) Sh->RecordLocks.erase(it);
    if (!MyTableLock) UnlockRange(Dbf().File(), kRecordLockBase + r, 1);
  }

  // ---------------------------------------------------------- fields

  const TFieldLayout& FieldLayout(int index) override {
    CheckActive();
    const auto& layout = Sh->Layout();
    if (index < 0 || index >= static_cast<int>(layout.size())) throw EDbfError("Field index out of range");
    return layout[static_cast<std::size_t>(index)];
  }
  const std::string& FieldName(int index) override {
    CheckActive();
    return Sh->FieldDefs.at(static_cast<std::size_t>(index)).Name;
  }
  const char* ReadRow() override { return Row(); }
  char* EditRow() override {
    RequireEditing();
    return Buf.data();
  }
  std::string FieldMemo(int index, const TFieldLayout& f, const char* row) override {
    if (State == dbsEdit || State == dbsInsert) {
      auto it = Memos.find(index);
      if (it != Memos.end()) return it->second;
    }
    const std::uint32_t block = MemoBlockOf(row + f.Offset, f.Width);
    if (block == 0 || !Sh->Fpt.IsOpen()) return {};
    return Sh->Fpt.Read(block);
  }
  void SetPendingMemo(int index, std::string text) override {
    RequireEditing();
    Memos[index] = std::move(text);
  }
  std::string TableLabel() const override { return Label(); }
  TDbfTextLoss TextLossMode() const override { return TextLoss; }
  void ReportTextLoss(const std::string& message) override {
    if (TextLossHandler) TextLossHandler(message);
    else std::fprintf(stderr, "%s\n", message.c_str());
  }

  // Moves to the first (top) or last visible row in table order.
  void MoveToEnd(bool top);
  // One visible row on; false when there is none, the position unchanged.
  bool MoveOn(bool forward);
  bool SeekProbe(const std::string& probe, int n);
  const TTagRuntime& SeekTag();
  void SetMark(char mark, const char* what);

  void ReleaseAllLocks() {
    if (!Sh) return;
    for (std::uint32_t r : MyLocks) UnlockRecordInternal(r);
    MyLocks.clear();
    if (MyTableLock) {
      MyTableLock = false;
      if (Sh->TableLock == this) Sh->TableLock = nullptr;
      if (!Exclusive()) UnlockRange(Dbf().File(), kRecordLockBase, kTableLockLength);
    }
  }
};

// ============================================================== open / close

void TDbfTable::TImpl::Open(const fs::path& folder, const std::string& name, const TDbfOpenOptions& options) {
  Close();
  TableName = name;
  const bool writable = !options.ReadOnly;
  const bool exclusive = options.Mode == domExclusive;
  TPaths paths = FindPaths(folder, name, false);
  if (!paths.DbfExists && PathExists(paths.Journal)) {
    ResolveMemo(paths);
    RecoverReplacement(paths.Journal, {paths.Dbf, paths.Cdx, paths.Fpt});
    paths = FindPaths(folder, name, false);
  }
  if (!paths.DbfExists) throw EDbfError("The table " + paths.Dbf.string() + " does not exist");

  std::shared_ptr<TShared> sh;
  TFile file;
  for (int attempt = 0;; ++attempt) {
    file = TFile::Open(paths.Dbf, writable);
    TIdentity id = file.Identity();
    {
      std::lock_guard<std::mutex> g(gRegistryMutex);
      auto it = gRegistry.find(id);
      if (it != gRegistry.end()) {
        if (auto existing = it->second.lock()) {
          if (existing->Mode == domExclusive || exclusive) {
            throw EDbfLocked("The table " + paths.Dbf.string() + " is already open" +
                             (existing->Mode == domExclusive ? " exclusively" : "") + " in this program");
          }
          if (writable && !existing->Writable) {
            throw EDbfLocked("The table " + paths.Dbf.string() + " is already open read-only in this program");
          }
          ++existing->Handles;
          Sh = existing;
          Mode = options.Mode;
          ReadOnly = options.ReadOnly;
          State = dbsBrowse;
          Tag = -1;
          Self->First();
          return;
        }
      }
    }
    bool journal = PathExists(paths.Journal);
    // A read-only descriptor can only hold a read lock.
    bool locked = TryLockRange(file, kOpenLockOffset, 1, writable && (exclusive || journal));
    auto now = IdentityOf(paths.Dbf);
    if (locked && now && *now == id) {
      if (journal && writable) {
        // A rewrite was committed but not finished: finish it.
        ResolveMemo(paths);
        if (RecoverReplacement(paths.Journal, {paths.Dbf, paths.Cdx, paths.Fpt})) {
          paths = FindPaths(folder, name, false);
          continue;
        }
        if (!exclusive) TryLockRange(file, kOpenLockOffset, 1, false);
      }
      if (exclusive && writable && PathExists(ReplacementMark(paths))) DropStaleReplacement(paths);
      sh = std::make_shared<TShared>();
      sh->Id = id;
      break;
    }
    if (locked) continue;  // renamed meanwhile
    if (attempt + 1 >= std::max(1, LockAttempts)) {
      throw EDbfLocked("The table " + paths.Dbf.string() + " is in use by another program");
    }
    Sleep(LockDelayMs);
  }

  sh->Paths = paths;
  sh->Name = BaseName(name);
  sh->Mode = options.Mode;
  sh->Writable = writable;
  sh->Handles = 1;
  Sh = sh;
  Mode = options.Mode;
  ReadOnly = options.ReadOnly;
  try {
    sh->Dbf.Open(std::move(file), writable);
    for (const auto& f : sh->Layout()) {
      TDbfFieldDef d;
      d.Name = f.Name;
      d.Type = f.Type;
      d.Width = f.Width;
      d.Decimals = f.Decimals;
      sh->FieldByName[f.Name] = static_cast<int>(sh->FieldDefs.size());
      sh->FieldDefs.push_back(d);
    }
    if (sh->Dbf.HasMemoFields()) {
      ResolveMemo(sh->Paths);
      paths = sh->Paths;
      if (!paths.FptExists) throw EDbfCorrupt("The memo file " + paths.Fpt.string() + " of " + paths.Dbf.string() + " is missing");
      sh->Fpt.Open(TFile::Open(paths.Fpt, writable), writable);
    }
    TUpdateScope scope(*this, false);
    if (sh->Dbf.NeedsRepair() && writable && AloneOnDisk()) sh->Dbf.Repair();
    OpenIndex(options);
  } catch (...) {
    Sh.reset();
    throw;
  }
  {
    std::lock_guard<std::mutex> g(gRegistryMutex);
    gRegistry[sh->Id] = sh;
  }
  State = dbsBrowse;
  Tag = -1;
  Self->First();
}

void TDbfTable::TImpl::OpenIndex(const TDbfOpenOptions& options) {
  TShared& sh = *Sh;
  const std::string label = sh.Paths.Dbf.string();
  std::vector<TDbfTagDef> stored;
  std::vector<TTagRuntime> compiled;
  bool usable = false, trusted = false;
  std::string failure;
  if (sh.Paths.CdxExists) {
    try {
      sh.Cdx.Open(TFile::Open(sh.Paths.Cdx, sh.Writable), sh.Writable);
      for (int i = 0; i < sh.Cdx.TagCount(); ++i) {
        const auto& t = sh.Cdx.Tag(i);
        TDbfTagDef d;
        d.Name = t.Name;
        d.Expression = t.Expression;
        d.Filter = t.Filter;
        d.Unique = t.Unique;
        d.Descending = t.Descending;
        stored.push_back(d);
      }
      compiled = CompileTags(stored, sh.Layout(), label);
      usable = true;
      trusted = sh.Cdx.Trusted(sh.Dbf.RecordCount());
      for (int i = 0; i < sh.Cdx.TagCount(); ++i) {
        if (compiled[static_cast<std::size_t>(i)].Key->KeyLength() != sh.Cdx.Tag(i).KeyLength) trusted = false;
      }
    } catch (const EDbfError& e) {
      failure = e.Message();
      sh.Cdx.Close();
      usable = false;
    }
  }
  if (usable && !trusted && !Exclusive() && !AloneOnDisk()) {
    // Another program has it open and keeps the index up to date.
    trusted = sh.Cdx.Ours();
  }
  if (usable && !options.Tags.empty() && !SameTags(stored, options.Tags)) {
    // The table should have other tags than its index holds.
    usable = false;
  }
  if (usable && trusted) {
    AdoptTags(std::move(compiled));
    if (!Exclusive()) sh.SeenCounter = sh.Cdx.ReadCounter();
    return;
  }
  std::vector<TDbfTagDef> defs;
  if (!options.Tags.empty()) defs = options.Tags;
  else if (usable) defs = stored;
  else if (sh.Paths.CdxExists) throw EDbfIndexCorrupt(failure.empty() ? "The index file " + sh.Paths.Cdx.string() + " cannot be read" : failure);
  if (defs.empty()) return;
  if (!Exclusive() && !AloneOnDisk()) {
    throw EDbfIndexCorrupt("The index file " + sh.Paths.Cdx.string() + " cannot be used while another program has " + label + " open");
  }
  RebuildIndex(defs);
}

void TDbfTable::TImpl::Close() {
  if (!Sh) return;
  if (State == dbsEdit || State == dbsInsert) {
    State = dbsBrowse;
    Buf.clear();
    Memos.clear();
  }
  std::shared_ptr<TShared> sh = Sh;
  std::exception_ptr failure;
  try {
    ReleaseAllLocks();
    sh->Buffered -= UpdateDepth;
    UpdateDepth = 0;
    if (sh->Cdx.IsOpen()) ApplyPending();
    if (sh->Handles == 1 && sh->Writable) {
      TUpdateScope scope(*this, true);
      sh->Dbf.Flush();
      if (sh->Modified) sh->Dbf.File().Sync();
      if (sh->Cdx.IsOpen() && (sh->Cdx.HasChanges() || sh->Cdx.DirtyOnDisk())) {
        // The last one out marks the index clean, holding every other
        // program out until it is written; not when a shared writer stopped
        // half-way, since then the index may lack rows (the next open rebuilds).
        const bool alone = Exclusive() || TryLockRange(sh->Dbf.File(), kOpenLockOffset, 1, true);
        if (alone && (Exclusive() || !sh->Cdx.Interrupted())) sh->Cdx.MarkClean(sh->Dbf.RecordCount());
        else FlushAll();
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  --sh->Handles;
  Sh.reset();
  ForgetShown();
  State = dbsInactive;
  Tag = -1;
  Rec = 0;
  Pos = TCdxPos();
  FilterExpr.reset();
  FilterText.clear();
  Filtered = false;
  if (sh.use_count() == 1) {
    std::lock_guard<std::mutex> g(gRegistryMutex);
    gRegistry.erase(sh->Id);
  }
  sh.reset();
  if (failure) std::rethrow_exception(failure);
}

// ============================================================== posting

void TDbfTable::TImpl::WriteMemos() {
  for (auto& [index, text] : Memos) {
    const TFieldLayout& f = Sh->Layout()[static_cast<std::size_t>(index)];
    PutMemoBlock(Buf.data() + f.Offset, f.Width, Sh->Fpt.Write(text));
  }
  Memos.clear();
}

void TDbfTable::TImpl::Post() {
  CheckActive();
  if (State != dbsEdit && State != dbsInsert) return;
  if (ReadOnly || !Sh->Writable) throw EDbfError("The table " + Label() + " is open read-only");
  if (BeforePost) BeforePost(*Self);
  if (State != dbsEdit && State != dbsInsert) return;
  const bool shared = !Exclusive();
  TUpdateScope scope(*this, true);
  bool tookRecordLock = false;
  std::uint32_t r = 0;
  std::vector<std::string> inserted;  // per tag, the key given to the index for a new row
  try {
    if (State == dbsEdit) LockRecordOrFail(EditRec, tookRecordLock);
    if (shared && Cdx().IsOpen()) {
      // A writer that stopped half-way may have left rows out of the index.
      if (Cdx().Interrupted() && CanRebuild()) RebuildIndex(CurrentTagDefs());
      Cdx().BeginWrite();
    }
    WriteMemos();
    // Every key of the row first: a key expression that fails on this row
    // (a date out of range) stops the post before anything is written.
    const std::uint32_t target = State == dbsInsert ? Dbf().RecordCount() + 1 : EditRec;
    std::vector<std::string>& newKeys = NewKeys;
    std::vector<char> newIn(Sh->Tags.size(), 0);
    newKeys.resize(Sh->Tags.size());
    for (std::size_t t = 0; t < Sh->Tags.size(); ++t) {
      const TTagRuntime& tag = Sh->Tags[t];
      newIn[t] = InTag(tag, Buf.data(), target);
      if (newIn[t]) tag.Key->Build(Ctx(Buf.data(), target), newKeys[t]);
    }
    if (State == dbsInsert) {
      r = Dbf().AppendRecord(Buf.data());
      inserted.assign(Sh->Tags.size(), std::string());
      try {
        for (std::size_t t = 0; t < Sh->Tags.size(); ++t) {
          const TTagRuntime& tag = Sh->Tags[t];
          if (!newIn[t]) continue;
          KeyA.swap(newKeys[t]);
          if (Buffering() && !tag.Def.Unique) {
            if (Sh->Pending.size() < Sh->Tags.size()) Sh->Pending.resize(Sh->Tags.size());
            Sh->Pending[t].Keys.insert(Sh->Pending[t].Keys.end(), KeyA.begin(), KeyA.end());
            Sh->Pending[t].Recs.push_back(r);
            ++Sh->PendingCount;
            continue;
          }
          if (tag.Def.Unique) ApplyPending();
          if (tag.Def.Unique && Cdx().ContainsKey(static_cast<int>(t), KeyA.data())) continue;
          Cdx().Insert(static_cast<int>(t), KeyA.data(), r);
          inserted[t] = KeyA;
        }
      } catch (const EDbfIndexCorrupt&) {
        if (!CanRebuild()) throw;
        RebuildIndex(CurrentTagDefs());
      }
    } else {
      r = EditRec;
      ApplyPending();
      std::vector<char> old(Dbf().Record(r), Dbf().Record(r) + Dbf().RecordLength());
      Dbf().WriteRecord(r, Buf.data());
      try {
        for (std::size_t t = 0; t < Sh->Tags.size(); ++t) {
          const TTagRuntime& tag = Sh->Tags[t];
          bool wasIn = InTag(tag, old.data(), r), isIn = newIn[t] != 0;
          tag.Key->Build(Ctx(old.data(), r), KeyA);
          KeyB.swap(newKeys[t]);
          if (wasIn == isIn && KeyA == KeyB) continue;
          if (wasIn) Cdx().Remove(static_cast<int>(t), KeyA.data(), r);
          if (isIn && !(tag.Def.Unique && Cdx().ContainsKey(static_cast<int>(t), KeyB.data()))) {
            Cdx().Insert(static_cast<int>(t), KeyB.data(), r);
          }
        }
      } catch (const EDbfIndexCorrupt&) {
        if (!CanRebuild()) throw;
        RebuildIndex(CurrentTagDefs());
      }
    }
    Sh->Modified = true;
    ++Sh->Generation;
    if (!Buffering()) FlushAll();
    if (shared && Cdx().IsOpen()) Cdx().EndWrite();
  } catch (...) {
    // A new row that could not be written is taken back with its keys, so
    // that no later flush stores what the caller was told failed.
    if (r != 0 && State == dbsInsert && Dbf().DiscardPendingAppend(r)) {
      for (std::size_t t = 0; t < inserted.size(); ++t) {
        if (inserted[t].empty()) continue;
        try {
          Cdx().Remove(static_cast<int>(t), inserted[t].data(), r);
        } catch (...) {
          // The index is rebuilt by the next writer that finds it interrupted.
        }
      }
    }
    if (tookRecordLock) UnlockRecordInternal(EditRec);
    throw;
  }
  if (tookRecordLock) UnlockRecordInternal(EditRec);
  State = dbsBrowse;
  Buf.clear();
  Locate(r);
  AtEof = AtBof = false;
  if (AfterPost) AfterPost(*Self);
}

// ============================================================== maintenance

void TDbfTable::TImpl::RequireAlone(const char* what) {
  CheckActive();
  if (ReadOnly || !Sh->Writable) throw EDbfError(std::string("Cannot ") + what + " " + Label() + ": it is open read-only");
  Browse();
  if (Sh->Handles > 1) throw EDbfLocked(std::string("Cannot ") + what + " " + Label() + ": it is open more than once");
  if (!Exclusive() && !TryLockRange(Dbf().File(), kOpenLockOffset, 1, true)) {
    throw EDbfLocked(std::string("Cannot ") + what + " " + Label() + ": another program has it open");
  }
}

void TDbfTable::TImpl::ReleaseAloneLock() {
  if (Sh && !Exclusive()) TryLockRange(Dbf().File(), kOpenLockOffset, 1, false);
}

void TDbfTable::TImpl::RewriteTable(const std::function<bool(std::uint32_t, const char*)>& keep) {
  TShared& sh = *Sh;
  FlushAll();
  const std::uint32_t count = Dbf().RecordCount();
  const std::uint32_t length = Dbf().RecordLength();
  const bool memo = sh.Fpt.IsOpen();
  std::vector<TReplacement> plan;
  fs::path dbfTemp = TemporaryPath(sh.Paths.Dbf), fptTemp = TemporaryPath(sh.Paths.Fpt), cdxTemp = TemporaryPath(sh.Paths.Cdx);
  std::error_code ec;
  fs::remove(dbfTemp, ec);
  fs::remove(fptTemp, ec);
  fs::remove(cdxTemp, ec);
  TFile newDbf, newFpt, newCdx;
  try {
    newDbf = TFile::CreateNew(dbfTemp);
    // Locked before it takes the table's name.
    TryLockRange(newDbf, kOpenLockOffset, 1, true);
    std::string header = TDbfFile::BuildHeader(sh.Layout(), !sh.Tags.empty(), 0);
    std::vector<char> rows;
    std::uint32_t kept = 0;
    TBufferedWriter out(newDbf, header.size());
    std::unique_ptr<TBufferedWriter> memoOut;
    std::uint32_t nextBlock = 0;
    std::uint32_t blockSize = memo ? sh.Fpt.BlockSize() : kFptDefaultBlockSize;
    if (memo) {
      newFpt = TFile::CreateNew(fptTemp);
      memoOut = std::make_unique<TBufferedWriter>(newFpt, kFptHeaderSize);
      nextBlock = (kFptHeaderSize + blockSize - 1) / blockSize;
    }
    std::vector<char> row(length);
    for (std::uint32_t r = 1; r <= count; ++r) {
      const char* src = Dbf().Record(r);
      if (!keep(r, src)) continue;
      std::memcpy(row.data(), src, length);
      if (memo) {
        for (const auto& f : sh.Layout()) {
          if (f.Type != 'M') continue;
          char* p = row.data() + f.Offset;
          const std::uint32_t block = MemoBlockOf(p, f.Width);
          std::string text = block ? sh.Fpt.Read(block) : std::string();
          std::uint32_t newBlock = 0;
          if (!text.empty()) {
            newBlock = nextBlock;
            const std::string data = TFptFile::BuildBlocks(text, blockSize);
            memoOut->Write(data.data(), data.size());
            nextBlock += static_cast<std::uint32_t>(data.size() / blockSize);
          }
          PutMemoBlock(p, f.Width, newBlock);
        }
      }
      out.Write(row.data(), length);
      ++kept;
    }
    char eof = 0x1A;
    out.Write(&eof, 1);
    out.Flush();
    header = TDbfFile::BuildHeader(sh.Layout(), !sh.Tags.empty(), kept);
    newDbf.WriteAt(0, header.data(), header.size());
    newDbf.Sync();
    plan.push_back({dbfTemp, sh.Paths.Dbf});
    if (memo) {
      memoOut->Flush();
      std::string fh = TFptFile::BuildHeader(blockSize, nextBlock);
      newFpt.WriteAt(0, fh.data(), fh.size());
      newFpt.Sync();
      plan.push_back({fptTemp, sh.Paths.Fpt});
    }
    if (!sh.Tags.empty()) {
      // Keys of the kept rows, read back from the new file.
      TDbfFile reader;
      TFile view = TFile::Open(dbfTemp, false);
      reader.Open(std::move(view), false);
      auto entries = CollectEntries(sh.Tags, reader.RecordCount(), [&reader](std::uint32_t r) { return reader.Record(r); });
      newCdx = TFile::CreateNew(cdxTemp);
      TCdxIndex::Build(newCdx, entries, kept);
      newCdx.Sync();
      plan.push_back({cdxTemp, sh.Paths.Cdx});
    }
    CommitReplacement(sh.Paths.Journal, plan);
  } catch (...) {
    if (plan.size() < 3) {
      fs::remove(dbfTemp, ec);
      fs::remove(fptTemp, ec);
      fs::remove(cdxTemp, ec);
    }
    throw;
  }
  TakeUpFiles(std::move(newDbf), std::move(newFpt), std::move(newCdx));
}

void TDbfTable::TImpl::TakeUpFiles(TFile dbf, TFile fpt, TFile cdx) {
  TShared& sh = *Sh;
  const bool memo = sh.Fpt.IsOpen();
  dbf.SetPath(sh.Paths.Dbf);
  TIdentity newId = dbf.Identity();
  sh.Dbf.Open(std::move(dbf), true);
  if (memo) {
    fpt.SetPath(sh.Paths.Fpt);
    sh.Fpt.Open(std::move(fpt), true);
  }
  if (!sh.Tags.empty()) {
    cdx.SetPath(sh.Paths.Cdx);
    std::vector<TDbfTagDef> defs = CurrentTagDefs();
    sh.Cdx.Open(std::move(cdx), true);
    AdoptTags(CompileTags(defs, sh.Layout(), Label()));
    if (!Exclusive()) sh.SeenCounter = sh.Cdx.ReadCounter();
  }
  {
    std::lock_guard<std::mutex> g(gRegistryMutex);
    gRegistry.erase(sh.Id);
    sh.Id = newId;
    gRegistry[sh.Id] = Sh;
  }
  ++sh.Generation;
}

TDbfTable::TImpl::TBuilt TDbfTable::TImpl::BuildReplacement(const std::function<void(TDbfTable&)>& fill) {
  TShared& sh = *Sh;
  FlushAll();
  const fs::path folder = sh.Paths.Dbf.parent_path();
  // Beside the table under a name of its own; one a crash left is overwritten.
  const std::string builtName = ReplacementName(sh.Paths);
  const bool memo = sh.Fpt.IsOpen();
  const bool tagged = !sh.Tags.empty();
  std::vector<TDbfTagDef> tags;
  for (const auto& t : sh.Tags) tags.push_back(t.Def);
  const fs::path mark = ReplacementMark(sh.Paths);
  TBuilt out;
  try {
    TFile::CreateNew(mark);
  } catch (const EDbfError&) {
    // Left by a crash: the build it marks goes now.
    DropStaleReplacement(sh.Paths);
    TFile::CreateNew(mark);
  }
  TPaths built;
  try {
    TDbfTable::Create(folder, builtName, sh.FieldDefs, tags, true);
    built = FindPaths(folder, builtName);
    {
      TDbfTable rows;
      rows.Open(folder, builtName, domExclusive);
      rows.SetTextLoss(TextLoss, TextLossHandler);
      rows.SetAfterAppend(AfterAppend);
      rows.SetBeforePost(BeforePost);
      rows.SetAfterPost(AfterPost);
      rows.BeginUpdate();
      fill(rows);
      rows.EndUpdate();
      rows.Close();
    }
    built = FindPaths(folder, builtName);
    out.Dbf = TFile::Open(built.Dbf, true);
    // Locked before it takes the table's name.
    TryLockRange(out.Dbf, kOpenLockOffset, 1, true);
    out.Dbf.Sync();
    out.Plan.push_back({built.Dbf, sh.Paths.Dbf});
    if (memo) {
      out.Fpt = TFile::Open(built.Fpt, true);
      out.Fpt.Sync();
      out.Plan.push_back({built.Fpt, sh.Paths.Fpt});
    }
    if (tagged) {
      out.Cdx = TFile::Open(built.Cdx, true);
      out.Cdx.Sync();
      out.Plan.push_back({built.Cdx, sh.Paths.Cdx});
    }
  } catch (...) {
    DropStaleReplacement(sh.Paths);
    throw;
  }
  return out;
}

void TDbfTable::TImpl::TakeUpReplacement(TBuilt built) {
  std::error_code ec;
  fs::remove(ReplacementMark(Sh->Paths), ec);
  TakeUpFiles(std::move(built.Dbf), std::move(built.Fpt), std::move(built.Cdx));
}

void TDbfTable::TImpl::ReplaceTable(const std::function<void(TDbfTable&)>& fill) {
  TBuilt built = BuildReplacement(fill);
  try {
    CommitReplacement(Sh->Paths.Journal, built.Plan);
  } catch (...) {
    if (!PathExists(Sh->Paths.Journal)) DropStaleReplacement(Sh->Paths);
    throw;
  }
  TakeUpReplacement(std::move(built));
}

// ============================================================== TDbfTable

TDbfTable::TDbfTable() : impl_(std::make_unique<TImpl>()) { impl_->Self = this; }

TFieldAccess& TDbfTable::FieldAccess() { return *impl_; }

TDbfTable::~TDbfTable() {
  try {
    impl_->Close();
  } catch (...) {
  }
}

void TDbfTable::Create(const fs::path& folder, const std::string& name, const std::vector<TDbfFieldDef>& fields,
                       const std::vector<TDbfTagDef>& tags, bool overwrite) {
  TPaths paths = FindPaths(folder, name);
  const std::string label = paths.Dbf.string();
  std::vector<TFieldLayout> layout = TDbfFile::LayoutFields(fields, label);
  std::vector<TTagRuntime> compiled = TImpl::CompileTags(tags, layout, label);
  if (paths.DbfExists && PathExists(paths.Journal)) RecoverReplacement(paths.Journal, {paths.Dbf, paths.Cdx, paths.Fpt});
  TFile old;
  if (paths.DbfExists) {
    if (!overwrite) throw EDbfError("The table " + label + " already exists");
    old = TFile::Open(paths.Dbf, true);
    {
      std::lock_guard<std::mutex> g(gRegistryMutex);
      auto it = gRegistry.find(old.Identity());
      if (it != gRegistry.end() && !it->second.expired()) throw EDbfLocked("The table " + label + " is open in this program");
    }
    if (!TryLockRange(old, kOpenLockOffset, 1, true)) throw EDbfLocked("The table " + label + " is in use by another program");
  }
  bool memo = std::any_of(layout.begin(), layout.end(), [](const TFieldLayout& f) { return f.Type == 'M'; });
  std::vector<TReplacement> plan;
  std::vector<TFile> temps;
  std::error_code ec;
  auto temp = [&](const fs::path& final) -> TFile& {
    fs::path t = TemporaryPath(final);
    fs::remove(t, ec);
    temps.push_back(TFile::CreateNew(t));
    plan.push_back({t, final});
    return temps.back();
  };
  try {
    {
      TFile& f = temp(paths.Dbf);
      TryLockRange(f, kOpenLockOffset, 1, true);
      std::string header = TDbfFile::BuildHeader(layout, !compiled.empty(), 0);
      header.push_back(0x1A);
      f.WriteAt(0, header.data(), header.size());
      f.Sync();
    }
    if (memo) {
      TFile& f = temp(paths.Fpt);
      std::string header = TFptFile::BuildHeader(kFptDefaultBlockSize, kFptHeaderSize / kFptDefaultBlockSize);
      f.WriteAt(0, header.data(), header.size());
      f.Sync();
    }
    if (!compiled.empty()) {
      TFile& f = temp(paths.Cdx);
      auto entries = TImpl::CollectEntries(compiled, 0, [](std::uint32_t) { return static_cast<const char*>(nullptr); });
      TCdxIndex::Build(f, entries, 0);
      f.Sync();
    }
    CommitReplacement(paths.Journal, plan);
  } catch (...) {
    for (const auto& p : plan) fs::remove(p.Temporary, ec);
    throw;
  }
  // Files of the old table that the new one does not have.
  if (!memo && paths.FptExists) fs::remove(paths.Fpt, ec);
  if (compiled.empty() && paths.CdxExists) fs::remove(paths.Cdx, ec);
}

bool TDbfTable::Exists(const fs::path& folder, const std::string& name) {
  return FindPathIgnoringCase(folder, BaseName(name) + ".DBF").has_value();
}

void TDbfTable::Drop(const fs::path& folder, const std::string& name) {
  TPaths paths = FindPaths(folder, name);
  if (paths.DbfExists) {
    TFile f = TFile::Open(paths.Dbf, true);
    {
      std::lock_guard<std::mutex> g(gRegistryMutex);
      auto it = gRegistry.find(f.Identity());
      if (it != gRegistry.end() && !it->second.expired()) {
        throw EDbfLocked("The table " + paths.Dbf.string() + " is open in this program");
      }
    }
    if (!TryLockRange(f, kOpenLockOffset, 1, true)) throw EDbfLocked("The table " + paths.Dbf.string() + " is in use by another program");
  }
  std::error_code ec;
  for (const auto& p : {paths.Cdx, paths.Fpt, paths.Journal, paths.Dbf}) fs::remove(p, ec);
  for (const auto& p : {paths.Cdx, paths.Fpt, paths.Dbf}) fs::remove(TemporaryPath(p), ec);
}

void TDbfTable::Rename(const fs::path& folder, const std::string& oldName, const std::string& newName) {
  TPaths from = FindPaths(folder, oldName);
  TPaths to = FindPaths(folder, newName);
  if (!from.DbfExists) throw EDbfError("The table " + from.Dbf.string() + " does not exist");
  if (to.DbfExists) throw EDbfError("The table " + to.Dbf.string() + " already exists");
  TFile guard = TFile::Open(from.Dbf, true);
  {
    std::lock_guard<std::mutex> g(gRegistryMutex);
    auto it = gRegistry.find(guard.Identity());
    if (it != gRegistry.end() && !it->second.expired()) throw EDbfLocked("The table " + from.Dbf.string() + " is open in this program");
  }
  if (!TryLockRange(guard, kOpenLockOffset, 1, true)) throw EDbfLocked("The table " + from.Dbf.string() + " is in use by another program");
  auto move = [](const fs::path& a, const fs::path& b) {
    if (::rename(a.c_str(), b.c_str()) != 0) throw EDbfError("Cannot rename " + a.string() + ": " + ErrorText(errno));
  };
  std::error_code ec;
  fs::remove(to.Cdx, ec);
  fs::remove(to.Fpt, ec);
  if (from.FptExists) move(from.Fpt, to.Fpt);
  if (from.CdxExists) move(from.Cdx, to.Cdx);
  move(from.Dbf, to.Dbf);
  SyncDirectory(folder);
}

void TDbfTable::Open(const fs::path& folder, const std::string& name, const TDbfOpenOptions& options) {
  impl_->Open(folder, name, options);
}

void TDbfTable::Open(const fs::path& folder, const std::string& name, TDbfOpenMode mode) {
  TDbfOpenOptions o;
  o.Mode = mode;
  impl_->Open(folder, name, o);
}

void TDbfTable::Close() { impl_->Close(); }
bool TDbfTable::Active() const { return impl_->Sh != nullptr; }
const std::string& TDbfTable::TableName() const { return impl_->TableName; }

fs::path TDbfTable::FileName() const {
  impl_->CheckActive();
  return impl_->Sh->Paths.Dbf;
}

TDbfOpenMode TDbfTable::Mode() const { return impl_->Mode; }
bool TDbfTable::ReadOnly() const { return impl_->ReadOnly; }

const std::vector<TDbfFieldDef>& TDbfTable::Fields() const {
  impl_->CheckActive();
  return impl_->Sh->FieldDefs;
}

int TDbfTable::FieldCount() const { return static_cast<int>(Fields().size()); }

int TDbfTable::FieldIndex(const std::string& name) const {
  impl_->CheckActive();
  auto it = impl_->Sh->FieldByName.find(Upper(name));
  return it == impl_->Sh->FieldByName.end() ? -1 : it->second;
}

bool TDbfTable::HasField(const std::string& name) const { return FieldIndex(name) >= 0; }

TDbfField TDbfTable::FieldByName(const std::string& name) {
  int i = FieldIndex(name);
  if (i < 0) throw EDbfError("The table " + impl_->Label() + " has no field " + name);
  return TDbfField(this, i);
}

TDbfField TDbfTable::Field(int index) {
  if (index < 0 || index >= FieldCount()) throw EDbfError("The table " + impl_->Label() + " has no field number " + std::to_string(index));
  return TDbfField(this, index);
}

std::vector<TDbfTagDef> TDbfTable::Tags() const {
  impl_->CheckActive();
  return impl_->CurrentTagDefs();
}

bool TDbfTable::HasTag(const std::string& name) const {
  impl_->CheckActive();
  for (const auto& t : impl_->Sh->Tags) {
    if (t.Def.Name == Upper(name)) return true;
  }
  return false;
}

void TDbfTable::SetTag(const std::string& name) {
  auto& im = *impl_;
  im.CheckActive();
  im.Browse();
  int found = -1;
  if (!name.empty()) {
    for (std::size_t i = 0; i < im.Sh->Tags.size(); ++i) {
      if (im.Sh->Tags[i].Def.Name == Upper(name)) found = static_cast<int>(i);
    }
    if (found < 0) throw EDbfError("The table " + im.Label() + " has no tag " + name);
  }
  im.Tag = found;
  TImpl::TUpdateScope scope(im, false);
  if (im.Rec) im.Guard([&] { im.Locate(im.Rec); });
}

std::string TDbfTable::Tag() const {
  impl_->CheckActive();
  return impl_->Tag < 0 ? std::string() : impl_->Sh->Tags[static_cast<std::size_t>(impl_->Tag)].Def.Name;
}

void TDbfTable::TImpl::MoveToEnd(bool top) {
  TImpl& im = *this;
  im.CheckActive();
  im.Browse();
  TUpdateScope scope(im, false);
  im.Guard([&] {
    std::uint32_t r = 0;
    TCdxPos p;
    bool v = false;
    bool ok = im.SkipHidden(top, im.StartRaw(top, r, p), r, p, v);
    if (ok) {
      im.Remember(p, r, false);
      im.AtEof = im.AtBof = false;
    } else {
      im.Rec = 0;
      im.Pos = TCdxPos();
      im.AtEof = im.AtBof = true;
    }
  });
}

bool TDbfTable::TImpl::MoveOn(bool forward) {
  TImpl& im = *this;
  return im.Guard([&] {
    im.Revalidate();
    std::uint32_t r = im.Rec;
    TCdxPos p = im.Pos;
    bool v = im.Virtual;
    bool ok = im.SkipHidden(forward, im.StepRaw(forward, r, p, v), r, p, v);
    if (ok) {
      im.Remember(p, r, false);
      im.AtEof = im.AtBof = false;
    }
    return ok;
  });
}

void TDbfTable::First() { impl_->MoveToEnd(true); }

void TDbfTable::Last() { impl_->MoveToEnd(false); }

void TDbfTable::Next() {
  auto& im = *impl_;
  im.CheckActive();
  im.Browse();
  if (im.Rec == 0) {
    im.AtEof = true;
    return;
  }
  TImpl::TUpdateScope scope(im, false);
  if (!im.MoveOn(true)) im.AtEof = true;
}

void TDbfTable::Prior() {
  auto& im = *impl_;
  im.CheckActive();
  im.Browse();
  if (im.Rec == 0) {
    Last();
    return;
  }
  TImpl::TUpdateScope scope(im, false);
  if (!im.MoveOn(false)) im.AtBof = true;
}

bool TDbfTable::Eof() const { return impl_->Sh ? impl_->AtEof : true; }
bool TDbfTable::Bof() const { return impl_->Sh ? impl_->AtBof : true; }

// Seeks `probe` (n significant bytes) on the current tag.
bool TDbfTable::TImpl::SeekProbe(const std::string& probe, int n) {
  TImpl& im = *this;
  im.ApplyPending();
  return im.Guard([&] {
    const bool desc = im.Descending();
    std::uint32_t r = 0;
    TCdxPos p;
    bool v = false;
    bool ok;
    if (!desc) {
      ok = im.Cdx().SeekPrefix(im.Tag, probe.data(), n, p);
    } else {
      ok = im.Cdx().SeekPrefixAfter(im.Tag, probe.data(), n, p);
      ok = ok ? im.Cdx().Prior(p) : im.Cdx().Last(im.Tag, p);
    }
    if (ok) r = im.EntryRec(p);
    ok = im.SkipHidden(true, ok, r, p, v);
    if (!ok) {
      im.Rec = 0;
      im.Pos = TCdxPos();
      im.AtEof = true;
      im.AtBof = false;
      return false;
    }
    im.Remember(p, r, false);
    im.AtEof = im.AtBof = false;
    return im.Cdx().CompareKey(p, probe.data(), n) == 0;
  });
}

const TTagRuntime& TDbfTable::TImpl::SeekTag() {
  TImpl& im = *this;
  im.CheckActive();
  im.Browse();
  if (im.Tag < 0) throw EDbfError("Cannot seek in " + im.Label() + ": no tag is selected");
  return im.Sh->Tags[static_cast<std::size_t>(im.Tag)];
}

bool TDbfTable::Seek(const std::string& key) {
  auto& im = *impl_;
  im.CheckActive();
  im.Browse();
  TImpl::TUpdateScope scope(im, false);
  const TTagRuntime& t = im.SeekTag();
  if (t.Key->IsText()) {
    std::string probe = Utf8ToCp1252(key);
    int n = std::min(static_cast<int>(probe.size()), t.Key->KeyLength());
    probe.resize(static_cast<std::size_t>(t.Key->KeyLength()), ' ');
    return im.SeekProbe(probe, n);
  }
  double v = 0;
  std::string trimmed = Trim(key);
  if (t.Key->Type() == etDate) {
    TDateTime d = 0;
    if (!trimmed.empty() && !ParseDtos(trimmed, d)) {
      throw EDbfError("Cannot seek \"" + key + "\" in " + im.Label() + ": tag " + t.Def.Name + " holds dates");
    }
    v = DateToJulian(d);
  } else if (!ParseNumberText(trimmed, v)) {
    throw EDbfError("Cannot seek \"" + key + "\" in " + im.Label() + ": tag " + t.Def.Name + " holds numbers");
  }
  char buf[8];
  EncodeNumberKey(v, buf);
  return im.SeekProbe(std::string(buf, 8), 8);
}

bool TDbfTable::SeekNumber(double key) {
  auto& im = *impl_;
  im.CheckActive();
  im.Browse();
  TImpl::TUpdateScope scope(im, false);
  const TTagRuntime& t = im.SeekTag();
  if (t.Key->IsText()) return Seek(StrText(key, t.Key->KeyLength(), 0));
  char buf[8];
  EncodeNumberKey(t.Key->Type() == etDate ? DateToJulian(key) : key, buf);
  return im.SeekProbe(std::string(buf, 8), 8);
}

bool TDbfTable::SeekDate(TDateTime key) {
  auto& im = *impl_;
  im.CheckActive();
  im.Browse();
  TImpl::TUpdateScope scope(im, false);
  const TTagRuntime& t = im.SeekTag();
  if (t.Key->IsText()) return Seek(DtosText(key));
  char buf[8];
  EncodeNumberKey(t.Key->Type() == etDate ? DateToJulian(key) : key, buf);
  return im.SeekProbe(std::string(buf, 8), 8);
}

bool TDbfTable::Go(std::uint32_t recNo) {
  auto& im = *impl_;
  im.CheckActive();
  im.Browse();
  TImpl::TUpdateScope scope(im, false);
  if (recNo < 1 || recNo > im.Dbf().RecordCount()) {
    im.Rec = 0;
    im.Pos = TCdxPos();
    im.AtEof = true;
    return false;
  }
  im.Guard([&] { im.Locate(recNo); });
  im.AtEof = im.AtBof = false;
  return true;
}

std::uint32_t TDbfTable::RecNo() const {
  if (!impl_->Sh || impl_->State == dbsInsert) return 0;
  return impl_->Rec;
}

std::uint32_t TDbfTable::RecordCount() const {
  impl_->CheckActive();
  TImpl::TUpdateScope scope(*impl_, false);
  return impl_->Dbf().RecordCount();
}

void TDbfTable::SetShowDeleted(bool show) {
  impl_->CheckActive();
  if (impl_->ShowDeleted != show) impl_->ForgetShown();
  impl_->ShowDeleted = show;
}

bool TDbfTable::ShowDeleted() const { return impl_->ShowDeleted; }

bool TDbfTable::Deleted() const {
  auto& im = *impl_;
  if (!im.Sh || im.State == dbsInsert) return false;
  const char* row = im.State == dbsEdit ? im.Buf.data() : im.Row();
  return row && row[0] == '*';
}

void TDbfTable::SetFilter(const std::string& expression) {
  auto& im = *impl_;
  im.CheckActive();
  im.ForgetShown();
  im.KeyFilterDone = false;
  if (expression.find_first_not_of(" \t") == std::string::npos) {
    im.FilterExpr.reset();
    im.FilterText = expression;
    return;
  }
  auto e = std::make_unique<TExpression>(expression, im.Sh->Layout());
  if (e->Type() != etLogical) throw EDbfExpression("Invalid filter \"" + expression + "\": it is not a condition");
  im.FilterExpr = std::move(e);
  im.FilterText = expression;
  im.FilterUsesToday = ExprShape(expression).find("DATE(") != std::string::npos;
}

const std::string& TDbfTable::Filter() const { return impl_->FilterText; }

void TDbfTable::SetFiltered(bool on) {
  impl_->CheckActive();
  if (impl_->Filtered != on) impl_->ForgetShown();
  impl_->Filtered = on;
  impl_->KeyFilterDone = false;
}

bool TDbfTable::Filtered() const { return impl_->Filtered; }

TDbfState TDbfTable::State() const { return impl_->Sh ? impl_->State : dbsInactive; }

void TDbfTable::Append() {
  auto& im = *impl_;
  im.CheckActive();
  if (im.ReadOnly || !im.Sh->Writable) throw EDbfError("The table " + im.Label() + " is open read-only");
  im.Browse();
  {
    TImpl::TUpdateScope scope(im, false);
  }
  im.Buf.assign(im.Dbf().RecordLength(), ' ');
  for (const auto& f : im.Sh->Layout()) {
    if (f.Type == 'I') std::memset(im.Buf.data() + f.Offset, 0, 4);
  }
  im.Memos.clear();
  im.State = dbsInsert;
  try {
    if (im.AfterAppend) im.AfterAppend(*this);
  } catch (...) {
    // A row whose defaults could not be given is no row: nothing posts it later.
    im.State = dbsBrowse;
    im.Buf.clear();
    im.Memos.clear();
    throw;
  }
}

void TDbfTable::Edit() {
  auto& im = *impl_;
  im.CheckActive();
  if (im.State == dbsEdit || im.State == dbsInsert) return;
  if (im.ReadOnly || !im.Sh->Writable) throw EDbfError("The table " + im.Label() + " is open read-only");
  TImpl::TUpdateScope scope(im, false);
  if (im.Rec == 0 || im.Rec > im.Dbf().RecordCount()) throw EDbfError("The table " + im.Label() + " has no current record to edit");
  const char* row = im.Dbf().Record(im.Rec);
  im.Buf.assign(row, row + im.Dbf().RecordLength());
  im.EditRec = im.Rec;
  im.Memos.clear();
  im.State = dbsEdit;
}

void TDbfTable::Post() { impl_->Post(); }

void TDbfTable::Cancel() {
  auto& im = *impl_;
  if (im.State != dbsEdit && im.State != dbsInsert) return;
  im.State = dbsBrowse;
  im.Buf.clear();
  im.Memos.clear();
}

void TDbfTable::TImpl::SetMark(char mark, const char* what) {
  TImpl& im = *this;
  im.CheckActive();
  if (im.ReadOnly || !im.Sh->Writable) throw EDbfError("The table " + im.Label() + " is open read-only");
  if (im.State == dbsInsert || im.State == dbsEdit) {
    im.State = dbsBrowse;
    im.Buf.clear();
    im.Memos.clear();
  }
  if (im.Rec == 0 || im.Rec > im.Dbf().RecordCount()) {
    throw EDbfError(std::string("The table ") + im.Label() + " has no current record to " + what);
  }
  TUpdateScope scope(im, true);
  bool took = false;
  im.LockRecordOrFail(im.Rec, took);
  try {
    im.Dbf().WriteDeletionMark(im.Rec, mark);
    im.Sh->Modified = true;
    ++im.Sh->Generation;
    if (!im.Buffering()) im.FlushAll();
  } catch (...) {
    if (took) im.UnlockRecordInternal(im.Rec);
    throw;
  }
  if (took) im.UnlockRecordInternal(im.Rec);
}

void TDbfTable::Delete() { impl_->SetMark('*', "delete"); }
void TDbfTable::Recall() { impl_->SetMark(' ', "recall"); }

void TDbfTable::SetAfterAppend(THook hook) { impl_->AfterAppend = std::move(hook); }
void TDbfTable::SetBeforePost(THook hook) { impl_->BeforePost = std::move(hook); }
void TDbfTable::SetAfterPost(THook hook) { impl_->AfterPost = std::move(hook); }

bool TDbfTable::LockRecord() {
  auto& im = *impl_;
  im.CheckActive();
  if (im.Rec == 0) return false;
  if (im.Exclusive()) return true;
  if (im.MyLocks.count(im.Rec) || im.MyTableLock) return true;
  try {
    bool took = false;
    im.LockRecordOrFail(im.Rec, took);
    if (took) im.MyLocks.insert(im.Rec);
    return true;
  } catch (const EDbfLocked&) {
    return false;
  }
}

void TDbfTable::UnlockRecord() {
  auto& im = *impl_;
  if (!im.Sh || im.Exclusive()) return;
  if (im.MyLocks.erase(im.Rec)) im.UnlockRecordInternal(im.Rec);
}

bool TDbfTable::LockTable() {
  auto& im = *impl_;
  im.CheckActive();
  if (im.Exclusive() || im.MyTableLock) return true;
  if (im.Sh->TableLock && im.Sh->TableLock != &im) return false;
  for (const auto& [r, owner] : im.Sh->RecordLocks) {
    if (owner != &im) return false;
  }
  if (!im.TryOsLock(kRecordLockBase, kTableLockLength, true)) return false;
  im.MyTableLock = true;
  im.Sh->TableLock = &im;
  return true;
}

void TDbfTable::UnlockTable() {
  auto& im = *impl_;
  if (!im.Sh || im.Exclusive() || !im.MyTableLock) return;
  im.MyTableLock = false;
  if (im.Sh->TableLock == &im) im.Sh->TableLock = nullptr;
  UnlockRange(im.Dbf().File(), kRecordLockBase, kTableLockLength);
  // Record locks of this handle stay.
  for (std::uint32_t r : im.MyLocks) TryLockRange(im.Dbf().File(), kRecordLockBase + r, 1, true);
}

void TDbfTable::SetTextLoss(TDbfTextLoss mode, std::function<void(const std::string&)> handler) {
  impl_->TextLoss = mode;
  impl_->TextLossHandler = std::move(handler);
}

void TDbfTable::SetLockAttempts(int attempts, int delayMs) {
  impl_->LockAttempts = std::max(1, attempts);
  impl_->LockDelayMs = std::max(0, delayMs);
}

void TDbfTable::BeginUpdate() {
  auto& im = *impl_;
  im.CheckActive();
  ++im.UpdateDepth;
  ++im.Sh->Buffered;
}

void TDbfTable::EndUpdate() {
  auto& im = *impl_;
  if (!im.Sh || im.UpdateDepth == 0) return;
  --im.UpdateDepth;
  --im.Sh->Buffered;
  if (im.Sh->Buffered == 0) im.FlushAll();
}

void TDbfTable::Flush() {
  auto& im = *impl_;
  im.CheckActive();
  im.Browse();
  if (im.Sh->Writable) im.FlushAll();
}

void TDbfTable::Reindex() {
  auto& im = *impl_;
  im.RequireAlone("reindex");
  try {
    im.RebuildIndex(im.CurrentTagDefs());
  } catch (...) {
    im.ReleaseAloneLock();
    throw;
  }
  im.ReleaseAloneLock();
  First();
}

void TDbfTable::Pack() {
  auto& im = *impl_;
  im.RequireAlone("pack");
  try {
    im.RewriteTable([](std::uint32_t, const char* row) { return row[0] != '*'; });
  } catch (...) {
    im.ReleaseAloneLock();
    throw;
  }
  im.ReleaseAloneLock();
  First();
}

void TDbfTable::Replace(const std::function<void(TDbfTable&)>& fill) {
  auto& im = *impl_;
  im.RequireAlone("replace the rows of");
  try {
    im.ReplaceTable(fill);
  } catch (...) {
    im.ReleaseAloneLock();
    throw;
  }
  im.ReleaseAloneLock();
  First();
}

void TDbfTable::ReplaceTogether(const std::vector<TDbfReplacement>& tables) {
  if (tables.empty()) return;
  std::vector<TImpl*> taken;
  std::vector<TImpl::TBuilt> built;
  auto release = [&] {
    for (TImpl* im : taken) im->ReleaseAloneLock();
  };
  try {
    for (const auto& t : tables) {
      TImpl& im = *t.Table->impl_;
      for (TImpl* other : taken) {
        if (other->Sh == im.Sh) throw EDbfError("The table " + im.Label() + " is named twice in one replacement");
      }
      im.RequireAlone("replace the rows of");
      taken.push_back(&im);
    }
    std::vector<fs::path> journals;
    std::vector<std::vector<TReplacement>> plans;
    try {
      for (std::size_t i = 0; i < tables.size(); ++i) {
        built.push_back(taken[i]->BuildReplacement(tables[i].Fill));
        journals.push_back(taken[i]->Sh->Paths.Journal);
        plans.push_back(built.back().Plan);
      }
      CommitReplacements(journals, plans);
    } catch (...) {
      // Not committed while the first journal is missing: every build goes.
      if (!PathExists(taken[0]->Sh->Paths.Journal)) {
        for (std::size_t i = 0; i < built.size(); ++i) DropStaleReplacement(taken[i]->Sh->Paths);
      }
      throw;
    }
    for (std::size_t i = 0; i < tables.size(); ++i) taken[i]->TakeUpReplacement(std::move(built[i]));
  } catch (...) {
    release();
    throw;
  }
  release();
  for (const auto& t : tables) t.Table->First();
}

void TDbfTable::Zap(std::uint32_t first, std::uint32_t last) {
  auto& im = *impl_;
  im.RequireAlone("zap");
  try {
    im.RewriteTable([first, last](std::uint32_t r, const char*) { return r < first || r > last; });
  } catch (...) {
    im.ReleaseAloneLock();
    throw;
  }
  im.ReleaseAloneLock();
  First();
}

}  // namespace mivo::platform
