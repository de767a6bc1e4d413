#include "platform/dbase/CdxIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/TextCodec.h"
#include "platform/dbase/DbfExpr.h"

namespace mivo::platform::dbf {

namespace {

// Files of the first layout, whose leaves carry no checksum, are not ours:
// they are rebuilt when opened, as any other program's index is.
constexpr char kMagic[8] = {'M', 'I', 'V', 'O', 'C', 'D', 'X', '2'};
constexpr std::uint32_t kHeaderSize = 1024;
constexpr int kLeafSpace = 488;       // 512 - 24 bytes of leaf header
// Our leaves keep 4 bytes of that for a checksum of the node, right after
// the entries: a changed key byte can leave keys in order and in range,
// so only the checksum shows it.
constexpr int kSumBytes = 4;
constexpr int kLeafRoom = kLeafSpace - kSumBytes;
constexpr int kInteriorSpace = 500;   // 512 - 12 bytes of interior header
constexpr int kMaxDepth = 64;
constexpr int kMaxKeyBytes = 240;
constexpr std::uint32_t kStampOffset = 16;  // magic, flags, record count, change counter
constexpr std::uint32_t kFlagDirty = 1;    // may be behind the table
constexpr std::uint32_t kFlagWriting = 2;  // a shared writer is changing it
constexpr std::size_t kHeadChunk = 16384;

// The checksum of a leaf as the file holds it: its header and entries (up
// to `at`, where the checksum itself goes) and its keys (from `keys` to
// the end). The free bytes between are left out, so that a read need not
// bring them in; four lanes, so that the multiplications overlap.
std::uint32_t LeafSum(const char* node, int at, int keys) {
  alignas(8) char used[kNodeSize + 32] = {};
  std::memcpy(used, node, static_cast<std::size_t>(at));
  std::memcpy(used + at, node + keys, kNodeSize - static_cast<std::size_t>(keys));
  const int n = at + static_cast<int>(kNodeSize) - keys;
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t lane[4] = {0x6A09E667F3BCC908ull ^ static_cast<std::uint64_t>(n), 0xBB67AE8584CAA73Bull,
                           0x3C6EF372FE94F82Bull, 0xA54FF53A5F1D36F1ull};
  for (int i = 0; i < n; i += 32) {
    for (int j = 0; j < 4; ++j) {
      std::uint64_t w;
      std::memcpy(&w, used + i + 8 * j, 8);
      lane[j] = (lane[j] ^ w) * kMul;
      lane[j] ^= lane[j] >> 29;
    }
  }
  std::uint64_t h = lane[0];
  for (int j = 1; j < 4; ++j) h = (h ^ lane[j]) * kMul;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

int BitsFor(std::uint32_t v) { return std::max(1, static_cast<int>(std::bit_width(v))); }

// Bytes of a leaf entry's record number, duplicate and trailing counts.
int EntryBytes(std::uint32_t maxRec, int keyLength) {
  int b = BitsFor(static_cast<std::uint32_t>(keyLength));
  int bits = BitsFor(maxRec) + 2 * b;
  return std::max(3, (bits + 7) / 8);
}

int CompareEntry(const char* ka, std::uint32_t ra, const char* kb, std::uint32_t rb, int len) {
  int c = std::memcmp(ka, kb, static_cast<std::size_t>(len));
  if (c != 0) return c;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

int TrailCount(const char* key, int len, char trail) {
  int t = 0;
  while (t < len && key[len - 1 - t] == trail) ++t;
  return t;
}

int DupCount(const char* prev, const char* key, int limit) {
  int d = 0;
  while (d < limit && prev[d] == key[d]) ++d;
  return d;
}

// Stored key bytes of `key` after `prev` (none for the first in a node).
int Cost(const char* prev, const char* key, int len, char trail) {
  int t = TrailCount(key, len, trail);
  int d = prev ? DupCount(prev, key, len - t) : 0;
  return len - d - t;
}

int Byte(char c) { return static_cast<unsigned char>(c); }

// Compares the first n bytes of two keys held without their trailing bytes
// (am and bm bytes, each padded with `trail` beyond).
int ComparePadded(const char* a, int am, const char* b, int bm, int n, char trail) {
  am = std::min(am, n);
  bm = std::min(bm, n);
  const int common = std::min(am, bm);
  if (common > 0) {
    if (int c = std::memcmp(a, b, static_cast<std::size_t>(common)); c != 0) return c;
  }
  for (int j = common; j < am; ++j) {
    if (a[j] != trail) return Byte(a[j]) < Byte(trail) ? -1 : 1;
  }
  for (int j = common; j < bm; ++j) {
    if (b[j] != trail) return Byte(trail) < Byte(b[j]) ? -1 : 1;
  }
  return 0;
}

// Leading bytes the padded key a shares with key b, at most bm.
int SharedBytes(const char* a, int am, const char* b, int bm, char trail) {
  const int limit = std::min(am, bm);
  int d = 0;
  while (d < limit && a[d] == b[d]) ++d;
  if (d < limit) return d;
  while (d < bm && b[d] == trail) ++d;
  return d;
}

// The first 8 bytes of a padded key as a number that sorts as they do.
std::uint64_t HeadOf(const char* held, int size, char trail) {
  std::uint64_t h = 0;
  for (int i = 0; i < 8; ++i) h = (h << 8) | static_cast<unsigned char>(i < size ? held[i] : trail);
  return h;
}

// A key without its trailing bytes.
int HeldSize(const char* key, int len, char trail) { return len - TrailCount(key, len, trail); }

void PadKey(const char* held, int size, int len, char trail, char* out) {
  if (size > 0) std::memcpy(out, held, static_cast<std::size_t>(size));  // an empty key may come as null
  std::memset(out + size, trail, static_cast<std::size_t>(len - size));
}

// What a search compares entries with: the first N bytes of Key (Size of
// them before its trailing bytes), and for whole entries a record number.
struct TProbe {
  const char* Key;
  int Size;
  int N;
  std::uint32_t Rec;
  int Mode;  // 0: entry >= (key, rec); 1: n-byte prefix >= key; 2: prefix > key
  char Trail;
  std::uint64_t Head, HeadMask;  // the first min(N, 8) bytes, as in TCdxNode::Heads
};

TProbe MakeProbe(const char* key, std::uint32_t rec, int n, int mode, int L, char trail) {
  const int width = mode == 0 ? L : n;
  const int size = HeldSize(key, width, trail);
  const std::uint64_t mask = width >= 8 ? ~std::uint64_t(0) : width == 0 ? 0 : ~std::uint64_t(0) << (8 * (8 - width));
  return {key, size, width, rec, mode, trail, HeadOf(key, size, trail) & mask, mask};
}

int CompareWithProbe(const TCdxNode& x, int i, const TProbe& p) {
  const std::uint64_t h = x.Heads[static_cast<std::size_t>(i)] & p.HeadMask;
  if (h != p.Head) return h < p.Head ? -1 : 1;
  if (p.N <= 8) return 0;
  // The first 8 bytes are equal: compare the rest.
  const int a = x.KeySize(i);
  const char* k = x.KeyData(i);
  return ComparePadded(k + std::min(a, 8), std::max(a - 8, 0), p.Key + std::min(p.Size, 8), std::max(p.Size - 8, 0),
                       p.N - 8, p.Trail);
}

// Whether entry i of x sorts before what the probe looks for.
bool Before(const TCdxNode& x, int i, const TProbe& p) {
  const int c = CompareWithProbe(x, i, p);
  switch (p.Mode) {
    case 0: return c < 0 || (c == 0 && x.Recs[static_cast<std::size_t>(i)] < p.Rec);
    case 1: return c < 0;
    default: return c <= 0;
  }
}

int LowerBound(const TCdxNode& x, const TProbe& p) {
  int lo = 0, hi = x.Count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (Before(x, mid, p)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Entry i of a against entry j of b: by key, then record number.
int CompareEntries(const TCdxNode& a, int i, const TCdxNode& b, int j, int L, char trail) {
  const std::uint64_t ha = a.Heads[static_cast<std::size_t>(i)], hb = b.Heads[static_cast<std::size_t>(j)];
  if (ha != hb) return ha < hb ? -1 : 1;
  if (const int c = ComparePadded(a.KeyData(i), a.KeySize(i), b.KeyData(j), b.KeySize(j), L, trail); c != 0) return c;
  const std::uint32_t ra = a.Recs[static_cast<std::size_t>(i)], rb = b.Recs[static_cast<std::size_t>(j)];
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Whether the child below entry i of an interior node holds only entries in
// that entry's range: up to the entry itself, and above `low` (entry lowAt),
// the nearest entry before it on the way down (none at the left edge).
bool WithinParent(const TCdxNode& parent, int i, const TCdxNode* low, int lowAt, const TCdxNode& child, int L,
                  char trail) {
  if (child.Count() == 0) return true;
  if (CompareEntries(child, child.Count() - 1, parent, i, L, trail) > 0) return false;
  return !low || CompareEntries(child, 0, *low, lowAt, L, trail) > 0;
}

// LowerBound within [lo, hi), where every entry before lo sorts before the
// probe and none from hi on does.
int LowerBoundIn(const TCdxNode& x, const TProbe& p, int lo, int hi) {
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (Before(x, mid, p)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// LowerBound for a node of many entries whose runs of `run` entries end in
// the heads `runHeads`: those find the run, heads alone the entries that
// sort before the probe or after it, and only entries with the probe's
// head are compared whole.
// `found` hears the run's first entry before its heads are read, so what the
// caller needs of that run can be on its way meanwhile.
template <class F>
int LowerBoundByRuns(const TCdxNode& x, const std::vector<std::uint64_t>& runHeads, int run, const TProbe& p,
                     F&& found) {
  const int n = x.Count();
  std::size_t a = 0, b = runHeads.size();
  while (a < b) {
    const std::size_t mid = a + (b - a) / 2;
    if ((runHeads[mid] & p.HeadMask) < p.Head) a = mid + 1;
    else b = mid;
  }
  auto head = [&](int i) { return x.Heads[static_cast<std::size_t>(i)] & p.HeadMask; };
  int lo = static_cast<int>(std::min<std::size_t>(a * static_cast<std::size_t>(run), static_cast<std::size_t>(n)));
  found(lo);
  while (lo < n && head(lo) < p.Head) ++lo;  // within the run
  if (lo == n || head(lo) != p.Head) return lo;
  // The entries with the probe's head, found galloping (many leaves may
  // share one), then compared whole.
  int known = lo, next = lo + 1;
  for (int step = 1; next < n && head(next) == p.Head; step *= 2) {
    known = next;
    next = known + step;
  }
  int l = known + 1, h = std::min(next, n);
  while (l < h) {
    const int mid = l + (h - l) / 2;
    if (head(mid) == p.Head) l = mid + 1;
    else h = mid;
  }
  return LowerBoundIn(x, p, lo, l);
}

// Whether entry i of x is (key, rec), key padded to L.
bool IsEntry(const TCdxNode& x, int i, const char* key, std::uint32_t rec, int L, char trail) {
  return i < x.Count() && x.Recs[static_cast<std::size_t>(i)] == rec &&
         ComparePadded(x.KeyData(i), x.KeySize(i), key, HeldSize(key, L, trail), L, trail) == 0;
}

std::string PoolText(const char* pool, std::uint32_t pos, std::uint32_t len) {
  if (pos >= 512) return {};
  len = std::min<std::uint32_t>(len, 512 - pos);
  std::size_t n = 0;
  while (n < len && pool[pos + n] != '\0') ++n;
  return Cp1252ToUtf8(std::string_view(pool + pos, n));
}

void WriteTagHeader(char* h, const TCdxTagInfo& info, std::uint32_t root, unsigned char options) {
  std::memset(h, 0, kHeaderSize);
  Put32(h + 0, root);
  Put32(h + 4, kNoNode);
  Put16(h + 12, static_cast<std::uint32_t>(info.KeyLength));
  h[14] = static_cast<char>(options);
  h[15] = 1;
  Put16(h + 502, info.Descending ? 1 : 0);
  std::string key = Utf8ToCp1252(info.Expression), filter = Utf8ToCp1252(info.Filter);
  if (key.size() + filter.size() + 2 > 512) {
    throw EDbfError("The expressions of tag " + info.Name + " are too long for the index file");
  }
  std::memcpy(h + 512, key.data(), key.size());
  std::memcpy(h + 512 + key.size() + 1, filter.data(), filter.size());
  Put16(h + 508, 0);
  Put16(h + 510, static_cast<std::uint32_t>(key.size() + 1));
  Put16(h + 504, static_cast<std::uint32_t>(key.size() + 1));
  Put16(h + 506, static_cast<std::uint32_t>(filter.size() + 1));
}

}  // namespace

// ---------------------------------------------------------------- opening

void TCdxIndex::Corrupt(const std::string& what) const {
  throw EDbfIndexCorrupt("The index file " + file_.Path().string() + " is damaged: " + what);
}

void TCdxIndex::Open(TFile file, bool writable) {
  Close();
  file_ = std::move(file);
  writable_ = writable;
  fileSize_ = file_.Size();
  ReadHeaders();
  ++generation_;
}

void TCdxIndex::Close() {
  ForgetAll();
  map_.Unmap();
  fileSize_ = 0;
  file_.Close();
  tags_.clear();
  headerDirty_.clear();
  ours_ = clean_ = dirtyOnDisk_ = false;
}

void TCdxIndex::ReadHeaders() {
  ForgetAll();
  std::uint64_t size = fileSize_;
  if (size < kHeaderSize + kNodeSize) Corrupt("it is too short");
  if (size > 0xFFFFFE00u) Corrupt("it is too large");
  fileEnd_ = static_cast<std::uint32_t>((size + kNodeSize - 1) / kNodeSize * kNodeSize);
  // The first part of the file usually holds every header.
  head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadChunk)));
  file_.ReadAt(0, head_.data(), head_.size());
  const char* h = head_.data();
  ours_ = std::memcmp(h + kStampOffset, kMagic, sizeof kMagic) == 0;
  std::uint32_t flags = Get32(h + kStampOffset + 8);
  clean_ = ours_ && (flags & 1) == 0;
  dirtyOnDisk_ = ours_ && (flags & 1) != 0;
  stampCount_ = Get32(h + kStampOffset + 12);

  dir_ = TCdxTagInfo();
  dir_.Name = "(directory)";
  dir_.KeyLength = Get16(h + 12);
  dir_.Root = Get32(h + 0);
  dir_.Trail = ' ';
  if (dir_.KeyLength < 1 || dir_.KeyLength > 240) Corrupt("its tag directory has a bad key length");

  // Tag names and header offsets, from the directory's leaves.
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  TNodeRef node = Node(dir_.Root, -1);
  for (int depth = 0; !node->Leaf; ++depth) {
    if (depth > kMaxDepth) Corrupt("its tag directory is too deep");
    node = Node(node->Children.front(), -1);
  }
  std::string lastKey;
  std::uint32_t lastRec = 0;
  for (int guard = 0;; ++guard) {
    for (int i = 0; i < node->Count(); ++i) {
      std::string name(node->KeyData(i), static_cast<std::size_t>(node->KeySize(i)));
      name.resize(static_cast<std::size_t>(dir_.KeyLength), dir_.Trail);
      std::uint32_t r = node->Recs[static_cast<std::size_t>(i)];
      if (!lastKey.empty() && CompareEntry(lastKey.data(), lastRec, name.data(), r, dir_.KeyLength) >= 0) {
        Corrupt("its tag directory is out of order");
      }
      lastKey = name;
      lastRec = r;
      while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
      if (name.empty()) Corrupt("a tag has no name");
      entries.emplace_back(Cp1252ToUtf8(name), r);
    }
    if (node->Right == kNoNode) break;
    if (guard > 4096 || entries.size() > 1024) Corrupt("its tag directory is too long");
    node = Node(node->Right, -1);
    if (!node->Leaf) Corrupt("its tag directory is not a tree");
  }
  node.reset();
  ForgetAll();

  tags_.clear();
  for (const auto& [name, off] : entries) {
    if (off % kNodeSize != 0 || off < kHeaderSize || static_cast<std::uint64_t>(off) + kHeaderSize > size) {
      Corrupt("tag " + name + " has its header outside the file");
    }
    char tagBytes[kHeaderSize];
    const char* t = tagBytes;
    if (off + kHeaderSize <= head_.size()) t = head_.data() + off;
    else file_.ReadAt(off, tagBytes, kHeaderSize);
    TCdxTagInfo info;
    info.Name = name;
    for (auto& c : info.Name) c = UpperByte(c);
    info.Header = off;
    info.Root = Get32(t + 0);
    info.KeyLength = Get16(t + 12);
    if (info.KeyLength < 1 || info.KeyLength > 240) Corrupt("tag " + name + " has a bad key length");
    unsigned char options = static_cast<unsigned char>(t[14]);
    info.Unique = (options & 0x01) != 0;
    info.Descending = Get16(t + 502) != 0;
    const char* pool = t + 512;
    info.Expression = PoolText(pool, Get16(t + 508), Get16(t + 510));
    if (options & 0x08) info.Filter = PoolText(pool, Get16(t + 504), Get16(t + 506));
    if (info.Expression.empty()) Corrupt("tag " + name + " has no key expression");
    for (const auto& other : tags_) {
      if (other.Name == info.Name) Corrupt("tag " + name + " is listed twice");
    }
    tags_.push_back(std::move(info));
  }
  std::sort(tags_.begin(), tags_.end(), [](const TCdxTagInfo& a, const TCdxTagInfo& b) { return a.Header < b.Header; });
  headerDirty_.assign(tags_.size(), false);
  head_.clear();
  head_.shrink_to_fit();
}

bool TCdxIndex::Trusted(std::uint32_t recordCount) const { return ours_ && clean_ && stampCount_ == recordCount; }

// ---------------------------------------------------------------- nodes

void TCdxNode::InsertKey(int i, const char* key, int size) {
  Heads.insert(Heads.begin() + i, HeadOf(key, size, Trail));
  const std::uint32_t at = Start(i);
  Bytes.insert(Bytes.begin() + at, key, key + size);
  Ends.insert(Ends.begin() + i, at);
  for (std::size_t j = static_cast<std::size_t>(i); j < Ends.size(); ++j) Ends[j] += static_cast<std::uint32_t>(size);
}

void TCdxNode::EraseKey(int i) {
  const std::uint32_t at = Start(i), size = Ends[static_cast<std::size_t>(i)] - at;
  Bytes.erase(Bytes.begin() + at, Bytes.begin() + at + size);
  Ends.erase(Ends.begin() + i);
  Heads.erase(Heads.begin() + i);
  for (std::size_t j = static_cast<std::size_t>(i); j < Ends.size(); ++j) Ends[j] -= size;
}

void TCdxNode::SetKey(int i, const char* key, int size) {
  if (KeySize(i) == size) {
    // A blank key is held as nothing: its bytes (and this node's) may be null.
    if (size > 0) std::memmove(Bytes.data() + Start(i), key, static_cast<std::size_t>(size));
    Heads[static_cast<std::size_t>(i)] = HeadOf(key, size, Trail);
    return;
  }
  // The key may be one of this node's own.
  std::string copy(key, static_cast<std::size_t>(size));
  EraseKey(i);
  InsertKey(i, copy.data(), size);
}

void TCdxNode::AppendKey(const char* key, int size) {
  Bytes.insert(Bytes.end(), key, key + size);
  Ends.push_back(static_cast<std::uint32_t>(Bytes.size()));
  Heads.push_back(HeadOf(key, size, Trail));
}

void TCdxNode::AssignKeys(const TCdxNode& from, int first, int last) {
  const std::uint32_t a = from.Start(first), b = from.Start(last);
  Bytes.assign(from.Bytes.begin() + a, from.Bytes.begin() + b);
  Ends.assign(from.Ends.begin() + first, from.Ends.begin() + last);
  for (auto& e : Ends) e -= a;
  Heads.assign(from.Heads.begin() + first, from.Heads.begin() + last);
}

void TCdxNode::KeepKeys(int count) {
  Bytes.resize(Start(count));
  Ends.resize(static_cast<std::size_t>(count));
  Heads.resize(static_cast<std::size_t>(count));
}

void TCdxNode::ClearKeys() {
  Bytes.clear();
  Ends.clear();
  Heads.clear();
}

TNodeRef TCdxIndex::Node(std::uint32_t offset, int tag) { return CachedNode(offset, tag); }

const TNodeRef& TCdxIndex::CachedNode(std::uint32_t offset, int tag) {
  const TNodeRef* slot = Slot(offset / kNodeSize);
  if (slot && *slot && offset % kNodeSize == 0) {
    const TNodeRef& node = *slot;
    if (node->Tag != tag) Corrupt("a node at offset " + std::to_string(offset) + " belongs to two trees");
    return node;
  }
  TrimCache();
  Decode(offset, tag);
  return *Slot(offset / kNodeSize);
}

void TCdxIndex::Keep(const TNodeRef& node) {
  node->CacheCost = static_cast<std::uint32_t>(node->Bytes.capacity() + node->Ends.capacity() * 4 + node->Heads.capacity() * 8 + node->Recs.capacity() * 4 +
                                               node->Children.capacity() * 4 + 160);
  cacheBytes_ += node->CacheCost;
  cache_.emplace(node->Offset, node);
  const std::size_t slot = node->Offset / kNodeSize, page = slot >> kSlotPageBits;
  if (page >= slotPages_.size()) slotPages_.resize(page + 1);
  if (!slotPages_[page]) slotPages_[page] = std::make_unique<TNodeRef[]>(kSlotPage);
  slotPages_[page][slot & (kSlotPage - 1)] = node;
  if (node->Leaf) leafOrder_.push_back(node->Offset);
}

void TCdxIndex::Forget(std::unordered_map<std::uint32_t, TNodeRef>::iterator it) {
  cacheBytes_ -= std::min<std::size_t>(cacheBytes_, it->second->CacheCost);
  if (TNodeRef* slot = Slot(it->first / kNodeSize)) slot->reset();
  cache_.erase(it);
}

void TCdxIndex::ForgetAll() {
  directories_.clear();
  cache_.clear();
  slotPages_.clear();
  leafOrder_.clear();
  cacheBytes_ = 0;
  trimAt_ = 0;
}

void TCdxIndex::TrimCache() {
  if (cacheBytes_ < std::max(cacheLimit_, trimAt_)) return;
  // Down to seven eighths, oldest leaves first: a full cache sheds a little
  // at a time and never the upper levels. Changed nodes and nodes someone
  // holds stay and go to the back.
  const std::size_t goal = cacheLimit_ - cacheLimit_ / 8;
  for (std::size_t seen = 0, n = leafOrder_.size(); seen < n && cacheBytes_ > goal; ++seen) {
    const std::uint32_t offset = leafOrder_.front();
    leafOrder_.pop_front();
    auto it = cache_.find(offset);
    if (it == cache_.end()) continue;  // gone already
    // The cache holds each node twice (by offset and by slot).
    if (it->second->Dirty || it->second.use_count() > 2) {
      leafOrder_.push_back(offset);
      continue;
    }
    Forget(it);
  }
  // What must stay does not make every read scan again.
  trimAt_ = cacheBytes_ > goal ? cacheBytes_ + cacheBytes_ / 2 : 0;
}

TNodeRef TCdxIndex::Decode(std::uint32_t offset, int tag) {
  const TCdxTagInfo& info = Info(tag);
  const int L = info.KeyLength;
  const std::uint64_t end = static_cast<std::uint64_t>(offset) + kNodeSize;
  if (end > fileSize_) fileSize_ = file_.Size();
  if (offset % kNodeSize != 0 || offset < kNodeSize || end > fileSize_) {
    Corrupt("a node pointer (" + std::to_string(offset) + ") lies outside the file");
  }
  char bytes[kNodeSize];
  const char* p = bytes;
  if (end <= head_.size()) p = head_.data() + offset;
  else if (map_.Ensure(file_, end)) p = map_.Data() + offset;
  else file_.ReadAt(offset, bytes, kNodeSize);
  auto node = std::make_shared<TCdxNode>();
  node->Offset = offset;
  node->Tag = tag;
  node->Trail = info.Trail;
  std::uint16_t attr = Get16(p);
  if (attr > 3) Corrupt("a node at offset " + std::to_string(offset) + " has bad attributes");
  node->Root = (attr & 1) != 0;
  node->Leaf = (attr & 2) != 0;
  int count = Get16(p + 2);
  node->Left = Get32(p + 4);
  node->Right = Get32(p + 8);
  // Only a damaged node needs its name.
  auto where = [offset] { return "the node at offset " + std::to_string(offset); };
  if (node->Leaf) {
    std::uint32_t recMask = Get32(p + 14);
    int dupMask = static_cast<unsigned char>(p[18]);
    int trailMask = static_cast<unsigned char>(p[19]);
    int recBits = static_cast<unsigned char>(p[20]);
    int dupBits = static_cast<unsigned char>(p[21]);
    int trailBits = static_cast<unsigned char>(p[22]);
    int n = static_cast<unsigned char>(p[23]);
    bool layoutOk = n >= 1 && n <= 8 && recBits >= 1 && recBits <= 32 && dupBits <= 8 && trailBits <= 8 &&
                    recBits + dupBits + trailBits <= 8 * n &&
                    recMask == (recBits == 32 ? 0xFFFFFFFFu : ((1u << recBits) - 1)) &&
                    dupMask == (1 << dupBits) - 1 && trailMask == (1 << trailBits) - 1;
    if (!layoutOk || count * n > kLeafSpace) Corrupt(where() + " has a bad layout");
    if (ours_) {
      const int at = 24 + count * n, keys = at + static_cast<int>(Get16(p + 12));
      if (at + kSumBytes > keys || keys > static_cast<int>(kNodeSize) || Get32(p + at) != LeafSum(p, at, keys))
        Corrupt(where() + " fails its checksum");
    }
    node->Recs.resize(static_cast<std::size_t>(count));
    node->Ends.resize(static_cast<std::size_t>(count));
    node->Heads.resize(static_cast<std::size_t>(count));
    scratch_.clear();
    // Each key is rebuilt from the one before up to its stored bytes (the
    // rest of its length is the pad byte, never written out), then held
    // without its trailing bytes.
    char keyA[kMaxKeyBytes], keyB[kMaxKeyBytes];
    char* prev = keyA;
    char* k = keyB;
    int prevLen = 0;  // bytes of prev before its padding
    const char pad = info.Trail;
    int keyEnd = static_cast<int>(kNodeSize);
    const int entriesEnd = 24 + count * n;
    int storedSum = 0;
    for (int i = 0; i < count; ++i, std::swap(prev, k)) {
      std::uint64_t v = 0;
      for (int b = n - 1; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(p[24 + i * n + b]);
      std::uint32_t rec = static_cast<std::uint32_t>(v & recMask);
      int dup = static_cast<int>((v >> recBits) & static_cast<std::uint64_t>(dupMask));
      int trail = static_cast<int>((v >> (recBits + dupBits)) & static_cast<std::uint64_t>(trailMask));
      if (rec == 0 || dup > L || trail > L || dup + trail > L || (i == 0 && dup > 0)) Corrupt(where() + " has a bad entry");
      int stored = L - dup - trail;
      keyEnd -= stored;
      if (keyEnd < entriesEnd) Corrupt(where() + " overflows");
      const int fromPrev = std::min(dup, prevLen);
      if (fromPrev) std::memcpy(k, prev, static_cast<std::size_t>(fromPrev));
      if (dup > fromPrev) std::memset(k + fromPrev, pad, static_cast<std::size_t>(dup - fromPrev));
      std::memcpy(k + dup, p + keyEnd, static_cast<std::size_t>(stored));
      const int keyLen = dup + stored;
      node->Recs[static_cast<std::size_t>(i)] = rec;
      const int held = keyLen - TrailCount(k, keyLen, pad);
      scratch_.insert(scratch_.end(), k, k + held);
      node->Ends[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(scratch_.size());
      node->Heads[static_cast<std::size_t>(i)] = HeadOf(k, held, pad);
      // The first dup bytes equal the previous key's by construction.
      if (i > 0) {
        const int c = ComparePadded(prev + dup, std::max(prevLen - dup, 0), k + dup, stored, L - dup, pad);
        if (c > 0 || (c == 0 && node->Recs[static_cast<std::size_t>(i) - 1] >= rec)) Corrupt(where() + " is out of order");
      }
      node->MaxRec = std::max(node->MaxRec, rec);
      // What our encoder would store for the entry: the bytes stored here
      // when the entry was compressed as far as it goes (a stored part
      // that neither ends in a trailing byte nor starts with one more
      // shared byte), else worked out again: the held bytes less those
      // shared with the key before.
      const char prevAtDup = dup < prevLen ? prev[dup] : pad;
      if (stored > 0 && k[keyLen - 1] != pad && (i == 0 || k[dup] != prevAtDup)) {
        storedSum += stored;
      } else {
        int shared = 0;
        if (i > 0)
          while (shared < held && (shared < prevLen ? prev[shared] : pad) == k[shared]) ++shared;
        storedSum += held - shared;
      }
      prevLen = keyLen;
    }
    node->Bytes.assign(scratch_.begin(), scratch_.end());
    node->Stored = storedSum;
    // Our own leaves record their free space exactly; a count or entry that
    // changed afterwards shows here.
    if (ours_ && Get16(p + 12) != static_cast<std::uint32_t>(keyEnd - entriesEnd)) {
      Corrupt(where() + " has a wrong free space");
    }
  } else {
    if (count < 1 || count * (L + 8) > kInteriorSpace) Corrupt(where() + " has a bad key count");
    node->Recs.resize(static_cast<std::size_t>(count));
    node->Children.resize(static_cast<std::size_t>(count));
    node->Ends.resize(static_cast<std::size_t>(count));
    node->Heads.resize(static_cast<std::size_t>(count));
    scratch_.clear();
    for (int i = 0; i < count; ++i) {
      const char* e = p + 12 + i * (L + 8);
      node->Heads[static_cast<std::size_t>(i)] = HeadOf(e, L, info.Trail);
      scratch_.insert(scratch_.end(), e, e + HeldSize(e, L, info.Trail));
      node->Ends[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(scratch_.size());
      node->Recs[static_cast<std::size_t>(i)] = GetBE32(e + L);
      node->Children[static_cast<std::size_t>(i)] = GetBE32(e + L + 4);
      if (i > 0 && CompareEntry(e - (L + 8), node->Recs[static_cast<std::size_t>(i) - 1], e, node->Recs[static_cast<std::size_t>(i)], L) >= 0) {
        Corrupt(where() + " is out of order");
      }
    }
    node->Bytes.assign(scratch_.begin(), scratch_.end());
  }
  Keep(node);
  return node;
}

void TCdxIndex::Encode(const TCdxNode& node, int L, char trail, char* out) {
  std::memset(out, 0, kNodeSize);
  Put16(out, (node.Root ? 1u : 0u) | (node.Leaf ? 2u : 0u));
  Put16(out + 2, static_cast<std::uint32_t>(node.Count()));
  Put32(out + 4, node.Left);
  Put32(out + 8, node.Right);
  if (!node.Leaf) {
    for (int i = 0; i < node.Count(); ++i) {
      char* e = out + 12 + i * (L + 8);
      PadKey(node.KeyData(i), node.KeySize(i), L, trail, e);
      PutBE32(e + L, node.Recs[static_cast<std::size_t>(i)]);
      PutBE32(e + L + 4, node.Children[static_cast<std::size_t>(i)]);
    }
    return;
  }
  std::uint32_t maxRec = 1;
  for (auto r : node.Recs) maxRec = std::max(maxRec, r);
  const int b = BitsFor(static_cast<std::uint32_t>(L));
  const int n = EntryBytes(maxRec, L);
  const int recBits = std::min(32, 8 * n - 2 * b);
  const std::uint32_t recMask = recBits == 32 ? 0xFFFFFFFFu : ((1u << recBits) - 1);
  Put32(out + 14, recMask);
  out[18] = static_cast<char>((1 << b) - 1);
  out[19] = static_cast<char>((1 << b) - 1);
  out[20] = static_cast<char>(recBits);
  out[21] = static_cast<char>(b);
  out[22] = static_cast<char>(b);
  out[23] = static_cast<char>(n);
  int keyEnd = static_cast<int>(kNodeSize);
  char keyA[kMaxKeyBytes], keyB[kMaxKeyBytes];
  char* prev = keyA;
  char* k = keyB;
  for (int i = 0; i < node.Count(); ++i, std::swap(prev, k)) {
    PadKey(node.KeyData(i), node.KeySize(i), L, trail, k);
    int t = TrailCount(k, L, trail);
    int d = i > 0 ? DupCount(prev, k, L - t) : 0;
    int stored = L - d - t;
    keyEnd -= stored;
    // The space was counted when the entries went in; never write over them.
    if (keyEnd < 24 + node.Count() * n) throw EDbfError("An index node at offset " + std::to_string(node.Offset) + " overflowed");
    std::memcpy(out + keyEnd, k + d, static_cast<std::size_t>(stored));
    std::uint64_t v = static_cast<std::uint64_t>(node.Recs[static_cast<std::size_t>(i)]) |
                      (static_cast<std::uint64_t>(d) << recBits) | (static_cast<std::uint64_t>(t) << (recBits + b));
    for (int j = 0; j < n; ++j) out[24 + i * n + j] = static_cast<char>((v >> (8 * j)) & 0xFF);
  }
  const int entriesEnd = 24 + node.Count() * n;
  if (keyEnd - entriesEnd < kSumBytes) throw EDbfError("An index node at offset " + std::to_string(node.Offset) + " overflowed");
  Put16(out + 12, static_cast<std::uint32_t>(keyEnd - entriesEnd));
  Put32(out + entriesEnd, LeafSum(out, entriesEnd, keyEnd));
}

TNodeRef TCdxIndex::NewNode(bool leaf) {
  auto node = std::make_shared<TCdxNode>();
  if (fileEnd_ > 0xFFFFFFFFu - kNodeSize) throw EDbfError("The index file " + file_.Path().string() + " is full");
  node->Offset = fileEnd_;
  fileEnd_ += kNodeSize;
  node->Leaf = leaf;
  node->Dirty = true;
  Keep(node);
  node->CacheCost += kNodeSize;  // it fills up from here
  cacheBytes_ += kNodeSize;
  return node;
}

int TCdxIndex::EntryCost(const TCdxNode& n, int i, int tag) const {
  const int size = n.KeySize(i);
  if (i == 0) return size;
  return size - SharedBytes(n.KeyData(i - 1), n.KeySize(i - 1), n.KeyData(i), size, Info(tag).Trail);
}

bool TCdxIndex::LeafFits(const TCdxNode& n, int tag) const {
  return n.Count() * EntryBytes(std::max<std::uint32_t>(1, n.MaxRec), Info(tag).KeyLength) + n.Stored <= kLeafRoom;
}

void TCdxIndex::LeafInsert(TCdxNode& n, int i, const char* key, std::uint32_t rec, int tag) {
  const int L = Info(tag).KeyLength;
  int before = i < n.Count() ? EntryCost(n, i, tag) : 0;
  n.InsertKey(i, key, HeldSize(key, L, Info(tag).Trail));
  n.Recs.insert(n.Recs.begin() + i, rec);
  n.Stored += EntryCost(n, i, tag) + (i + 1 < n.Count() ? EntryCost(n, i + 1, tag) : 0) - before;
  n.MaxRec = std::max(n.MaxRec, rec);
  n.Dirty = true;
}

void TCdxIndex::LeafErase(TCdxNode& n, int i, int tag) {
  int before = EntryCost(n, i, tag) + (i + 1 < n.Count() ? EntryCost(n, i + 1, tag) : 0);
  n.EraseKey(i);
  n.Recs.erase(n.Recs.begin() + i);
  n.Stored += (i < n.Count() ? EntryCost(n, i, tag) : 0) - before;
  n.Dirty = true;
}

// ---------------------------------------------------------------- searching

namespace {

// Asks for a node's arrays all at once. A large tree's nodes are rarely in
// the processor's cache: the search in a node and the reads after it would
// otherwise wait for one line after another (keys, then record numbers,
// then the key bytes), where these reads overlap.
void PrefetchBytes(const void* data, std::size_t bytes) {
  const char* p = static_cast<const char*>(data);
  for (std::size_t i = 0; i < bytes; i += 64) __builtin_prefetch(p + i);
  if (bytes) __builtin_prefetch(p + bytes - 1);
}

void Prefetch(const TCdxNode& x) {
  PrefetchBytes(x.Heads.data(), x.Heads.size() * sizeof(std::uint64_t));
  if (x.Leaf) {
    PrefetchBytes(x.Recs.data(), x.Recs.size() * sizeof(std::uint32_t));
    PrefetchBytes(x.Ends.data(), x.Ends.size() * sizeof(std::uint32_t));
    PrefetchBytes(x.Bytes.data(), x.Bytes.size());
  } else {
    PrefetchBytes(x.Children.data(), x.Children.size() * sizeof(std::uint32_t));
  }
}

}  // namespace

// mode 0: first entry >= (key, rec); 1: first whose n-byte prefix >= key;
// 2: first whose n-byte prefix > key.
TNodeRef TCdxIndex::Descend(int tag, const char* key, std::uint32_t rec, int n, int mode,
                            std::vector<TPathStep>* path) {
  const TCdxTagInfo& info = Info(tag);
  const TProbe probe = MakeProbe(key, rec, n, mode, info.KeyLength, info.Trail);
  // Through the interior levels by the cache's references (they stay
  // cached while the index is open): no count taken and dropped per level.
  const TNodeRef* node;
  TLeafDirectory* directory = path ? nullptr : Directory(tag);
  if (directory) {
    const TCdxNode& d = *directory->Node;
    const auto& leaves = directory->Leaves;
    // The run's leaf records come while its heads are read; the chosen
    // leaf's arrays while its node is reached.
    int lo = LowerBoundByRuns(d, directory->RunHeads, kDirectoryRun, probe, [&](int first) {
      const std::size_t count = std::min<std::size_t>(kDirectoryRun, leaves.size() - static_cast<std::size_t>(first));
      PrefetchBytes(leaves.data() + first, count * sizeof(leaves[0]));
    });
    if (lo == d.Count()) lo = d.Count() - 1;
    // The answer is in leaf lo only when the leaf before holds nothing above
    // its key here, and a leaf holding more than its key shows damage: the
    // directory goes and the tree answers.
    if (!LeafWithinKey(*directory, lo, tag) || (lo > 0 && !LeafWithinKey(*directory, lo - 1, tag))) {
      directory->Node.reset();
      directory->Leaves.clear();
      directory->RunHeads.clear();
      directory->Checked.clear();
      directory->Lows.clear();
      directory->Unusable = true;
      return Descend(tag, key, rec, n, mode, path);
    }
    TLeafDirectory::TLeafSeen& known = directory->Leaves[static_cast<std::size_t>(lo)];
    for (int i = 0; i < 2; ++i) PrefetchBytes(known.Arrays[i], known.Bytes[i]);
    if (TNodeRef leaf = known.Node.lock()) return leaf;
    node = &CachedNode(d.Children[static_cast<std::size_t>(lo)], tag);
    const TCdxNode& x = **node;
    if (x.Leaf) {
      known.Node = *node;
      const std::pair<const void*, std::size_t> arrays[2] = {{x.Heads.data(), x.Heads.size() * sizeof(std::uint64_t)},
                                                             {x.Recs.data(), x.Recs.size() * sizeof(std::uint32_t)}};
      for (int i = 0; i < 2; ++i) {
        known.Arrays[i] = arrays[i].first;
        known.Bytes[i] = static_cast<std::uint16_t>(std::min<std::size_t>(arrays[i].second, 0xFFFF));
      }
    }
  } else {
    node = &CachedNode(info.Root, tag);
  }
  Prefetch(**node);
  // Each level is checked against the one above it (once the node's own
  // search has brought its keys in): a child holding entries outside its
  // entry's range would send the search astray.
  const TCdxNode* parent = nullptr;
  const TCdxNode* low = nullptr;
  int via = 0, lowAt = 0;
  for (int depth = 0; !(*node)->Leaf; ++depth) {
    if (depth > kMaxDepth) Corrupt("tag " + info.Name + " is too deep");
    const TCdxNode& x = **node;
    int lo = LowerBound(x, probe);
    if (parent && !WithinParent(*parent, via, low, lowAt, x, info.KeyLength, info.Trail)) OutOfOrder(tag);
    if (lo == x.Count()) lo = x.Count() - 1;
    if (path) path->push_back({*node, lo});
    parent = &x;
    via = lo;
    if (lo > 0) {
      low = &x;
      lowAt = lo - 1;
    }
    node = &CachedNode(x.Children[static_cast<std::size_t>(lo)], tag);
    Prefetch(**node);
  }
  if (parent && !WithinParent(*parent, via, low, lowAt, **node, info.KeyLength, info.Trail)) OutOfOrder(tag);
  return *node;
}

void TCdxIndex::OutOfOrder(int tag) const { Corrupt("tag " + Info(tag).Name + " is out of order"); }

TCdxIndex::TLeafDirectory* TCdxIndex::Directory(int tag) {
  if (tag < 0) return nullptr;
  const TCdxTagInfo& info = Info(tag);
  if (directories_.size() < tags_.size()) directories_.resize(tags_.size());
  TLeafDirectory& d = directories_[static_cast<std::size_t>(tag)];
  if (d.Generation != generation_ || d.Root != info.Root || (d.Node && d.Node->Trail != info.Trail)) {
    d = TLeafDirectory();
    d.Generation = generation_;
    d.Root = info.Root;
  }
  if (d.Node) return &d;
  // A few seeks go down the tree: building reads every interior node.
  constexpr std::uint32_t kDirectoryAfter = 1024;
  if (d.Unusable || ++d.Seeks < kDirectoryAfter) return nullptr;
  auto node = std::make_unique<TCdxNode>();
  node->Leaf = false;
  node->Tag = tag;
  node->Trail = info.Trail;
  bool built = false;
  try {
    built = BuildDirectory(tag, *node, d.Lows);
  } catch (const EDbfIndexCorrupt&) {
    // Damage elsewhere in the tree is for the seeks that reach it to report.
  }
  if (!built) {
    d.Unusable = true;
    return nullptr;
  }
  const int n = node->Count();
  for (int end = kDirectoryRun; end - kDirectoryRun < n; end += kDirectoryRun)
    d.RunHeads.push_back(node->Heads[static_cast<std::size_t>(std::min(end, n) - 1)]);
  d.Leaves.resize(static_cast<std::size_t>(n));
  d.Checked.assign(static_cast<std::size_t>(n), false);
  d.Node = std::move(node);
  return &d;
}

bool TCdxIndex::LeafWithinKey(TLeafDirectory& d, int i, int tag) {
  if (d.Checked[static_cast<std::size_t>(i)]) return true;
  const TCdxNode& dir = *d.Node;
  TNodeRef leaf;
  try {
    leaf = CachedNode(dir.Children[static_cast<std::size_t>(i)], tag);
  } catch (const EDbfIndexCorrupt&) {
    // A damaged leaf is for the tree's own seeks to report, only where
    // they read it, as they did before the directory.
    return false;
  }
  if (!leaf->Leaf) return false;
  if (leaf->Count() > 0) {
    const int last = leaf->Count() - 1;
    const TCdxTagInfo& info = Info(tag);
    const int c = ComparePadded(leaf->KeyData(last), leaf->KeySize(last), dir.KeyData(i), dir.KeySize(i),
                                info.KeyLength, info.Trail);
    if (c > 0 || (c == 0 && leaf->Recs.back() > dir.Recs[static_cast<std::size_t>(i)])) return false;
    const TKeyBound& low = d.Lows[static_cast<std::size_t>(i)];
    if (!WithinParent(dir, i, low.Node.get(), low.Entry, *leaf, info.KeyLength, info.Trail)) return false;
  }
  d.Checked[static_cast<std::size_t>(i)] = true;
  return true;
}

bool TCdxIndex::BuildDirectory(int tag, TCdxNode& out, std::vector<TKeyBound>& lows) {
  const TCdxTagInfo& info = Info(tag);
  // The leaves' depth along the first path; a tree of fewer than two
  // interior levels has nothing to skip.
  int depth = 0;
  for (TNodeRef n = Node(info.Root, tag); !n->Leaf; n = Node(n->Children.front(), tag)) {
    if (++depth > kMaxDepth) return false;
  }
  if (depth < 2) return false;
  // The interior levels in key order, down to the one above the leaves,
  // each node within the range its way down gives it: up to its entry in
  // the level above, and above the nearest entry before that on the way
  // down. The directory skips those levels, so a key damaged there must
  // keep it from being built, or it would answer where the tree reports
  // the damage; each entry's lower bound stays for its leaf's check.
  struct TWay {
    TKeyBound High, Low;
  };
  std::vector<std::uint32_t> level{info.Root}, next;
  std::vector<TWay> ways{{}}, nextWays;
  auto within = [&](const TCdxNode& n, const TWay& way) {
    if (!way.High.Node) return true;
    return WithinParent(*way.High.Node, way.High.Entry, way.Low.Node.get(), way.Low.Entry, n, info.KeyLength,
                        info.Trail);
  };
  // Entry i of n: its own bound above, the one before it (or the node's) below.
  auto wayOf = [](const TNodeRef& n, int i, const TWay& nodeWay) {
    return TWay{{n, i}, i > 0 ? TKeyBound{n, i - 1} : nodeWay.Low};
  };
  for (int d = 1; d < depth; ++d) {
    next.clear();
    nextWays.clear();
    for (std::size_t k = 0; k < level.size(); ++k) {
      const TNodeRef n = Node(level[k], tag);
      if (n->Leaf || !within(*n, ways[k])) return false;
      next.insert(next.end(), n->Children.begin(), n->Children.end());
      for (int i = 0; i < n->Count(); ++i) nextWays.push_back(wayOf(n, i, ways[k]));
    }
    level.swap(next);
    ways.swap(nextWays);
  }
  lows.clear();
  for (std::size_t k = 0; k < level.size(); ++k) {
    const TNodeRef n = Node(level[k], tag);
    if (n->Leaf || !within(*n, ways[k])) return false;
    for (int i = 0; i < n->Count(); ++i) {
      out.AppendKey(n->KeyData(i), n->KeySize(i));
      out.Recs.push_back(n->Recs[static_cast<std::size_t>(i)]);
      out.Children.push_back(n->Children[static_cast<std::size_t>(i)]);
      lows.push_back(wayOf(n, i, ways[k]).Low);
    }
  }
  // Each node is in order by itself; across nodes only the whole row shows
  // a damaged key, which the tree's own routing would step around.
  for (int i = 1; i < out.Count(); ++i) {
    const int c = ComparePadded(out.KeyData(i - 1), out.KeySize(i - 1), out.KeyData(i), out.KeySize(i),
                                info.KeyLength, info.Trail);
    if (c > 0 || (c == 0 && out.Recs[static_cast<std::size_t>(i) - 1] >= out.Recs[static_cast<std::size_t>(i)]))
      return false;
  }
  return out.Count() > 0;
}

std::uint32_t TCdxIndex::EdgeLeaf(int tag, bool first) {
  TNodeRef node = Node(Info(tag).Root, tag);
  for (int depth = 0; !node->Leaf; ++depth) {
    if (depth > kMaxDepth) Corrupt("tag " + Info(tag).Name + " is too deep");
    node = Node(first ? node->Children.front() : node->Children.back(), tag);
  }
  return node->Offset;
}

bool TCdxIndex::First(int tag, TCdxPos& pos) {
  TNodeRef node = Node(Info(tag).Root, tag);
  for (int depth = 0; !node->Leaf; ++depth) {
    if (depth > kMaxDepth) Corrupt("tag " + Info(tag).Name + " is too deep");
    node = Node(node->Children.front(), tag);
  }
  pos.Leaf = node;
  pos.Index = 0;
  if (node->Count() > 0) return true;
  return Next(pos);
}

bool TCdxIndex::Last(int tag, TCdxPos& pos) {
  TNodeRef node = Node(Info(tag).Root, tag);
  for (int depth = 0; !node->Leaf; ++depth) {
    if (depth > kMaxDepth) Corrupt("tag " + Info(tag).Name + " is too deep");
    node = Node(node->Children.back(), tag);
  }
  pos.Leaf = node;
  pos.Index = node->Count() - 1;
  if (node->Count() > 0) return true;
  return Prior(pos);
}

bool TCdxIndex::Next(TCdxPos& pos) {
  if (!pos.Leaf) return false;
  if (pos.Index + 1 < pos.Leaf->Count()) {
    ++pos.Index;
    return true;
  }
  return StepLeaf(pos, true);
}

bool TCdxIndex::Prior(TCdxPos& pos) {
  if (!pos.Leaf) return false;
  if (pos.Index > 0 && pos.Index <= pos.Leaf->Count()) {
    --pos.Index;
    return true;
  }
  return StepLeaf(pos, false);
}

bool TCdxIndex::StepLeaf(TCdxPos& pos, bool forward) {
  const int tag = pos.Leaf->Tag;
  const int L = Info(tag).KeyLength;
  const char trail = Info(tag).Trail;
  TNodeRef cur = pos.Leaf;
  for (int guard = 0; (forward ? cur->Right : cur->Left) != kNoNode; ++guard) {
    TNodeRef next = Node(forward ? cur->Right : cur->Left, tag);
    if (!next->Leaf) Corrupt("a leaf of tag " + Info(tag).Name + " links to an inner node");
    if ((forward ? next->Left : next->Right) != cur->Offset)
      Corrupt("the leaves of tag " + Info(tag).Name + " are not linked both ways");
    if (next->Count() > 0) {
      // Keys only grow to the right; anything else is a loop or damage.
      if (pos.Leaf->Count() > 0) {
        const TCdxNode& lo = forward ? *pos.Leaf : *next;
        const TCdxNode& hi = forward ? *next : *pos.Leaf;
        const int last = lo.Count() - 1;
        int c = ComparePadded(lo.KeyData(last), lo.KeySize(last), hi.KeyData(0), hi.KeySize(0), L, trail);
        if (c > 0 || (c == 0 && lo.Recs.back() >= hi.Recs.front())) {
          Corrupt("tag " + Info(tag).Name + " is out of order");
        }
      }
      pos.Leaf = next;
      pos.Index = forward ? 0 : next->Count() - 1;
      return true;
    }
    if (guard > 1 << 20) Corrupt("tag " + Info(tag).Name + " has a loop");
    cur = next;
  }
  if (EdgeLeaf(tag, !forward) != cur->Offset)
    Corrupt("the leaves of tag " + Info(tag).Name + (forward ? " end early" : " start late"));
  pos.Leaf.reset();
  pos.Index = -1;
  return false;
}

bool TCdxIndex::SeekPrefix(int tag, const char* probe, int n, TCdxPos& pos) {
  n = std::min(n, Info(tag).KeyLength);
  return Answer(tag, Descend(tag, probe, 0, n, 1, nullptr), probe, 0, n, 1, pos);
}

bool TCdxIndex::SeekPrefixAfter(int tag, const char* probe, int n, TCdxPos& pos) {
  n = std::min(n, Info(tag).KeyLength);
  return Answer(tag, Descend(tag, probe, 0, n, 2, nullptr), probe, 0, n, 2, pos);
}

bool TCdxIndex::SeekEntry(int tag, const char* key, std::uint32_t rec, TCdxPos& pos) {
  return Answer(tag, Descend(tag, key, rec, 0, 0, nullptr), key, rec, 0, 0, pos);
}

// The answer is the first entry at or after the probe: the entry before it
// must sort before the probe and the answer must not. Within the leaf the
// search sees to that; across leaves it is checked, so a search sent to the
// wrong leaf by a damaged key is reported rather than answered.
bool TCdxIndex::Answer(int tag, const TNodeRef& leaf, const char* key, std::uint32_t rec, int n, int mode,
                       TCdxPos& pos) {
  const TProbe probe = MakeProbe(key, rec, n, mode, Info(tag).KeyLength, Info(tag).Trail);
  pos.Leaf = leaf;
  pos.Index = LowerBound(*leaf, probe);
  if (pos.Index == 0 && leaf->Left != kNoNode) {
    // The nearest entry to the left, past empty leaves (through the cache's
    // references: each is read before the next node can push it out).
    const TCdxNode* left = leaf.get();
    for (int guard = 0; left->Left != kNoNode && guard < 1 << 20; ++guard) {
      left = CachedNode(left->Left, tag).get();
      if (!left->Leaf) Corrupt("a leaf of tag " + Info(tag).Name + " links to an inner node");
      if (left->Count() == 0) continue;
      if (!Before(*left, left->Count() - 1, probe)) OutOfOrder(tag);
      break;
    }
  }
  if (pos.Index < leaf->Count()) return true;
  pos.Index = leaf->Count() - 1;
  if (leaf->Count() == 0) pos.Index = 0;
  if (!Next(pos)) return false;
  if (Before(*pos.Leaf, pos.Index, probe)) OutOfOrder(tag);
  return true;
}

std::string TCdxIndex::Key(const TCdxPos& pos) const {
  std::string out;
  KeyInto(pos, out);
  return out;
}

void TCdxIndex::KeyInto(const TCdxPos& pos, std::string& out) const {
  const TCdxTagInfo& info = Info(pos.Leaf->Tag);
  out.assign(pos.Leaf->KeyData(pos.Index), static_cast<std::size_t>(pos.Leaf->KeySize(pos.Index)));
  out.resize(static_cast<std::size_t>(info.KeyLength), info.Trail);
}

int TCdxIndex::CompareKey(const TCdxPos& pos, const char* probe, int n) const {
  const TCdxTagInfo& info = Info(pos.Leaf->Tag);
  n = std::min(n, info.KeyLength);
  return ComparePadded(pos.Leaf->KeyData(pos.Index), pos.Leaf->KeySize(pos.Index), probe,
                       HeldSize(probe, n, info.Trail), n, info.Trail);
}

bool TCdxIndex::ContainsKey(int tag, const char* key) {
  TCdxPos pos;
  const int L = Info(tag).KeyLength;
  if (!SeekPrefix(tag, key, L, pos)) return false;
  return CompareKey(pos, key, L) == 0;
}

// ---------------------------------------------------------------- changing

void TCdxIndex::SetDirtyFlag() {
  if (dirtyOnDisk_) return;
  if (!writable_) throw EDbfError("The index file " + file_.Path().string() + " is read-only");
  char stamp[12];
  std::memcpy(stamp, kMagic, 8);
  Put32(stamp + 8, 1);
  file_.WriteAt(kStampOffset, stamp, sizeof stamp);
  dirtyOnDisk_ = true;
  clean_ = false;
  ours_ = true;
}

void TCdxIndex::FixSeparators(std::vector<TPathStep>& path, const TCdxNode& child) {
  const TCdxNode* c = &child;
  for (int level = static_cast<int>(path.size()) - 1; level >= 0; --level) {
    if (c->Count() == 0) return;
    TPathStep& step = path[static_cast<std::size_t>(level)];
    TCdxNode& p = *step.Node;
    p.SetKey(step.Child, c->KeyData(c->Count() - 1), c->KeySize(c->Count() - 1));
    p.Recs[static_cast<std::size_t>(step.Child)] = c->Recs.back();
    p.Dirty = true;
    if (step.Child != p.Count() - 1) return;
    c = &p;
  }
}

bool TCdxIndex::Insert(int tag, const char* key, std::uint32_t rec) {
  const TCdxTagInfo& info = Info(tag);
  std::vector<TPathStep> path;
  TNodeRef leaf = Descend(tag, key, rec, 0, 0, &path);
  const TProbe probe = MakeProbe(key, rec, 0, 0, info.KeyLength, info.Trail);
  int i = LowerBound(*leaf, probe);
  if (IsEntry(*leaf, i, key, rec, info.KeyLength, info.Trail)) return false;
  // An entry going in at either end of its leaf must also fall between the
  // leaves beside it, or a damaged key sent it to the wrong one.
  if (i == 0 && leaf->Left != kNoNode) {
    const TNodeRef left = Node(leaf->Left, tag);
    if (left->Count() > 0 && !Before(*left, left->Count() - 1, probe)) OutOfOrder(tag);
  }
  if (i == leaf->Count() && leaf->Right != kNoNode) {
    const TNodeRef right = Node(leaf->Right, tag);
    if (right->Count() > 0 && Before(*right, 0, probe)) OutOfOrder(tag);
  }
  SetDirtyFlag();
  ++generation_;
  LeafInsert(*leaf, i, key, rec, tag);
  if (i == leaf->Count() - 1) FixSeparators(path, *leaf);
  if (!LeafFits(*leaf, tag)) Split(tag, leaf, path);
  return true;
}

void TCdxIndex::Split(int tag, TNodeRef node, std::vector<TPathStep>& path) {
  TCdxTagInfo& info = tag < 0 ? dir_ : tags_[static_cast<std::size_t>(tag)];
  const int L = info.KeyLength;
  const int count = node->Count();
  // Group boundaries: groups[g] is the first entry of group g.
  std::vector<int> groups{0};
  if (node->Leaf) {
    const int n = EntryBytes(std::max<std::uint32_t>(1, node->MaxRec), L);
    std::vector<int> cost(static_cast<std::size_t>(count)), alone(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      cost[static_cast<std::size_t>(i)] = EntryCost(*node, i, tag);
      alone[static_cast<std::size_t>(i)] = node->KeySize(i);
    }
    std::vector<int> prefix(static_cast<std::size_t>(count) + 1, 0);
    for (int i = 0; i < count; ++i) prefix[static_cast<std::size_t>(i) + 1] = prefix[static_cast<std::size_t>(i)] + cost[static_cast<std::size_t>(i)];
    int best = -1, bestSize = 1 << 30;
    for (int s = 1; s < count; ++s) {
      int left = s * n + prefix[static_cast<std::size_t>(s)];
      int right = (count - s) * n + prefix[static_cast<std::size_t>(count)] - prefix[static_cast<std::size_t>(s)] -
                  cost[static_cast<std::size_t>(s)] + alone[static_cast<std::size_t>(s)];
      if (left <= kLeafRoom && right <= kLeafRoom && std::max(left, right) < bestSize) {
        best = s;
        bestSize = std::max(left, right);
      }
    }
    if (best > 0) {
      groups.push_back(best);
    } else {
      int used = 0;
      for (int i = 0; i < count; ++i) {
        int c = n + (i == groups.back() ? alone[static_cast<std::size_t>(i)] : cost[static_cast<std::size_t>(i)]);
        if (i > groups.back() && used + c > kLeafRoom) {
          groups.push_back(i);
          used = n + alone[static_cast<std::size_t>(i)];
        } else {
          used += c;
        }
      }
    }
  } else {
    const int capacity = kInteriorSpace / (L + 8);
    const int parts = (count + capacity - 1) / capacity;
    for (int g = 1; g < parts; ++g) groups.push_back(static_cast<int>(static_cast<long long>(count) * g / parts));
  }
  groups.push_back(count);

  // Move groups 1.. into new nodes chained after `node`.
  std::vector<TNodeRef> nodes{node};
  const std::uint32_t oldRight = node->Right;
  for (std::size_t g = 1; g + 1 < groups.size(); ++g) {
    TNodeRef fresh = NewNode(node->Leaf);
    fresh->Tag = tag;
    fresh->Trail = info.Trail;
    int a = groups[g], b = groups[g + 1];
    fresh->AssignKeys(*node, a, b);
    fresh->Recs.assign(node->Recs.begin() + a, node->Recs.begin() + b);
    if (!node->Leaf) fresh->Children.assign(node->Children.begin() + a, node->Children.begin() + b);
    nodes.push_back(fresh);
  }
  int keep = groups[1];
  node->KeepKeys(keep);
  node->Recs.resize(static_cast<std::size_t>(keep));
  if (!node->Leaf) node->Children.resize(static_cast<std::size_t>(keep));
  for (std::size_t j = 0; j < nodes.size(); ++j) {
    TCdxNode& x = *nodes[j];
    x.Root = false;
    x.Left = j == 0 ? node->Left : nodes[j - 1]->Offset;
    x.Right = j + 1 < nodes.size() ? nodes[j + 1]->Offset : oldRight;
    x.Dirty = true;
    if (x.Leaf) {
      x.MaxRec = 0;
      for (auto r : x.Recs) x.MaxRec = std::max(x.MaxRec, r);
      x.Stored = 0;
      for (int i = 0; i < x.Count(); ++i) x.Stored += EntryCost(x, i, tag);
    }
  }
  if (oldRight != kNoNode) {
    TNodeRef right = Node(oldRight, tag);
    right->Left = nodes.back()->Offset;
    right->Dirty = true;
  }
  cacheBytes_ += static_cast<std::size_t>(count) * (L + 8);

  // Entry `at` of parent p becomes child x's, under x's last key.
  auto entryOf = [](const TCdxNode& x, TCdxNode& p, std::size_t at) {
    p.InsertKey(static_cast<int>(at), x.KeyData(x.Count() - 1), x.KeySize(x.Count() - 1));
    p.Recs.insert(p.Recs.begin() + static_cast<std::ptrdiff_t>(at), x.Recs.back());
    p.Children.insert(p.Children.begin() + static_cast<std::ptrdiff_t>(at), x.Offset);
  };

  TNodeRef parent;
  if (path.empty()) {
    parent = NewNode(false);
    parent->Tag = tag;
    parent->Trail = info.Trail;
    parent->Root = true;
    for (std::size_t j = 0; j < nodes.size(); ++j) entryOf(*nodes[j], *parent, j);
    info.Root = parent->Offset;
    if (tag >= 0) headerDirty_[static_cast<std::size_t>(tag)] = true;
  } else {
    TPathStep step = path.back();
    path.pop_back();
    parent = step.Node;
    std::size_t at = static_cast<std::size_t>(step.Child);
    // The entry of `node` now ends at its new last key; the others follow it.
    parent->SetKey(static_cast<int>(at), node->KeyData(keep - 1), node->KeySize(keep - 1));
    parent->Recs[at] = node->Recs.back();
    for (std::size_t j = 1; j < nodes.size(); ++j) entryOf(*nodes[j], *parent, at + j);
    parent->Dirty = true;
  }
  if (parent->Count() * (L + 8) > kInteriorSpace) Split(tag, parent, path);
}

bool TCdxIndex::Remove(int tag, const char* key, std::uint32_t rec) {
  const TCdxTagInfo& info = Info(tag);
  std::vector<TPathStep> path;
  TNodeRef leaf = Descend(tag, key, rec, 0, 0, &path);
  int i = LowerBound(*leaf, MakeProbe(key, rec, 0, 0, info.KeyLength, info.Trail));
  if (!IsEntry(*leaf, i, key, rec, info.KeyLength, info.Trail)) return false;
  SetDirtyFlag();
  ++generation_;
  LeafErase(*leaf, i, tag);
  if (leaf->Count() == 0) Unlink(tag, leaf, path);
  else if (i == leaf->Count()) FixSeparators(path, *leaf);
  return true;
}

void TCdxIndex::Unlink(int tag, TNodeRef node, std::vector<TPathStep>& path) {
  if (path.empty()) {
    // The whole tree is empty: the root becomes an empty leaf.
    node->Leaf = true;
    node->Root = true;
    node->ClearKeys();
    node->Recs.clear();
    node->Children.clear();
    node->Left = node->Right = kNoNode;
    node->Stored = 0;
    node->MaxRec = 0;
    node->Dirty = true;
    return;
  }
  if (node->Left != kNoNode) {
    TNodeRef left = Node(node->Left, tag);
    left->Right = node->Right;
    left->Dirty = true;
  }
  if (node->Right != kNoNode) {
    TNodeRef right = Node(node->Right, tag);
    right->Left = node->Left;
    right->Dirty = true;
  }
  if (auto it = cache_.find(node->Offset); it != cache_.end()) Forget(it);
  TPathStep step = path.back();
  path.pop_back();
  TCdxNode& parent = *step.Node;
  std::size_t at = static_cast<std::size_t>(step.Child);
  parent.EraseKey(static_cast<int>(at));
  parent.Recs.erase(parent.Recs.begin() + static_cast<std::ptrdiff_t>(at));
  parent.Children.erase(parent.Children.begin() + static_cast<std::ptrdiff_t>(at));
  parent.Dirty = true;
  if (parent.Count() == 0) Unlink(tag, step.Node, path);
  else if (at == static_cast<std::size_t>(parent.Count())) FixSeparators(path, parent);
}

// ---------------------------------------------------------------- writing

bool TCdxIndex::HasChanges() const {
  for (bool h : headerDirty_) {
    if (h) return true;
  }
  for (const auto& [off, node] : cache_) {
    if (node->Dirty) return true;
  }
  return false;
}

void TCdxIndex::Flush() {
  std::vector<TCdxNode*> dirty;
  for (auto& [off, node] : cache_) {
    if (node->Dirty) dirty.push_back(node.get());
  }
  std::sort(dirty.begin(), dirty.end(), [](const TCdxNode* a, const TCdxNode* b) { return a->Offset < b->Offset; });
  std::vector<char> run;
  std::uint32_t runStart = 0;
  auto flushRun = [&] {
    if (!run.empty()) file_.WriteAt(runStart, run.data(), run.size());
    run.clear();
  };
  for (TCdxNode* node : dirty) {
    if (run.empty() || runStart + run.size() != node->Offset || run.size() >= (4u << 20)) {
      flushRun();
      runStart = node->Offset;
    }
    std::size_t at = run.size();
    run.resize(at + kNodeSize);
    const TCdxTagInfo& info = Info(node->Tag);
    Encode(*node, info.KeyLength, info.Trail, run.data() + at);
    node->Dirty = false;
  }
  flushRun();
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    if (!headerDirty_[t]) continue;
    char root[4];
    Put32(root, tags_[t].Root);
    file_.WriteAt(tags_[t].Header, root, 4);
    headerDirty_[t] = false;
  }
}

void TCdxIndex::MarkClean(std::uint32_t recordCount) {
  Flush();
  if (!writable_) return;
  file_.Sync();
  char stamp[16];
  std::memcpy(stamp, kMagic, 8);
  Put32(stamp + 8, 0);
  Put32(stamp + 12, recordCount);
  file_.WriteAt(kStampOffset, stamp, sizeof stamp);
  ours_ = clean_ = true;
  dirtyOnDisk_ = false;
  stampCount_ = recordCount;
}

std::uint32_t TCdxIndex::ReadCounter() {
  char c[4];
  file_.ReadAt(kStampOffset + 16, c, 4);
  return Get32(c);
}

void TCdxIndex::BumpCounter() {
  char c[4];
  Put32(c, ReadCounter() + 1);
  file_.WriteAt(kStampOffset + 16, c, 4);
}

void TCdxIndex::Reload() {
  // The trailing byte of each tag's keys comes from its expression, not the file.
  std::vector<std::pair<std::string, char>> trails;
  for (const auto& t : tags_) trails.emplace_back(t.Name, t.Trail);
  map_.Unmap();
  fileSize_ = file_.Size();
  ReadHeaders();
  for (auto& t : tags_) {
    for (const auto& [name, trail] : trails) {
      if (name == t.Name) t.Trail = trail;
    }
  }
  ++generation_;
}

// Shared writers flag each change in the file while they make it; a flag
// left behind means a writer stopped half-way and the index may miss rows.
void TCdxIndex::BeginWrite() {
  if (!writable_) throw EDbfError("The index file " + file_.Path().string() + " is read-only");
  char stamp[12];
  std::memcpy(stamp, kMagic, 8);
  Put32(stamp + 8, kFlagDirty | kFlagWriting);
  file_.WriteAt(kStampOffset, stamp, sizeof stamp);
  dirtyOnDisk_ = true;
  clean_ = false;
  ours_ = true;
}

void TCdxIndex::EndWrite() {
  char flags[4];
  Put32(flags, kFlagDirty);
  file_.WriteAt(kStampOffset + 8, flags, sizeof flags);
}

bool TCdxIndex::Interrupted() {
  char stamp[12];
  file_.ReadAt(kStampOffset, stamp, sizeof stamp);
  return std::memcmp(stamp, kMagic, sizeof kMagic) == 0 && (Get32(stamp + 8) & kFlagWriting) != 0;
}

// ---------------------------------------------------------------- building

namespace {

struct TLevelEntry {
  const char* Key;
  std::uint32_t Rec;
  std::uint32_t Offset;
};

// Lays out one tree from sorted entries at `base`; appends its nodes to
// `out` and answers the root's offset.
std::uint32_t BuildTree(const std::vector<char>& keys, const std::vector<std::uint32_t>& recs, int L, char trail,
                        std::uint32_t base, std::vector<char>& out) {
  const int count = static_cast<int>(recs.size());
  std::uint32_t maxRec = 1;
  for (auto r : recs) maxRec = std::max(maxRec, r);
  const int n = EntryBytes(maxRec, L);
  // Leaf boundaries, filling each leaf.
  std::vector<int> starts{0};
  int used = 0;
  for (int i = 0; i < count; ++i) {
    const char* k = keys.data() + static_cast<std::size_t>(i) * L;
    int c = n + Cost(i == starts.back() ? nullptr : k - L, k, L, trail);
    if (i > starts.back() && used + c > kLeafRoom) {
      starts.push_back(i);
      used = n + Cost(nullptr, k, L, trail);
    } else {
      used += c;
    }
  }
  starts.push_back(count);
  const int leaves = static_cast<int>(starts.size()) - 1;
  std::vector<TLevelEntry> level;
  std::uint32_t offset = base;
  TCdxNode node;
  node.Trail = trail;
  for (int j = 0; j < leaves; ++j) {
    int a = starts[static_cast<std::size_t>(j)], b = starts[static_cast<std::size_t>(j) + 1];
    node.Leaf = true;
    node.Root = leaves == 1;
    node.Left = j == 0 ? kNoNode : offset - kNodeSize;
    node.Right = j + 1 < leaves ? offset + kNodeSize : kNoNode;
    node.ClearKeys();
    for (int e = a; e < b; ++e) {
      const char* k = keys.data() + static_cast<std::size_t>(e) * L;
      node.AppendKey(k, HeldSize(k, L, trail));
    }
    node.Recs.assign(recs.begin() + a, recs.begin() + b);
    std::size_t at = out.size();
    out.resize(at + kNodeSize);
    TCdxIndex::Encode(node, L, trail, out.data() + at);
    if (b > a) level.push_back({keys.data() + static_cast<std::size_t>(b - 1) * L, recs[static_cast<std::size_t>(b) - 1], offset});
    offset += kNodeSize;
  }
  std::uint32_t root = base;
  if (leaves == 1) return root;
  const int capacity = kInteriorSpace / (L + 8);
  while (level.size() > 1) {
    const int total = static_cast<int>(level.size());
    const int parts = (total + capacity - 1) / capacity;
    std::vector<TLevelEntry> up;
    for (int g = 0; g < parts; ++g) {
      int a = static_cast<int>(static_cast<long long>(total) * g / parts);
      int b = static_cast<int>(static_cast<long long>(total) * (g + 1) / parts);
      node.Leaf = false;
      node.Root = parts == 1;
      node.Left = g == 0 ? kNoNode : offset - kNodeSize;
      node.Right = g + 1 < parts ? offset + kNodeSize : kNoNode;
      node.ClearKeys();
      node.Recs.clear();
      node.Children.clear();
      for (int e = a; e < b; ++e) {
        const TLevelEntry& x = level[static_cast<std::size_t>(e)];
        node.AppendKey(x.Key, HeldSize(x.Key, L, trail));
        node.Recs.push_back(x.Rec);
        node.Children.push_back(x.Offset);
      }
      std::size_t at = out.size();
      out.resize(at + kNodeSize);
      TCdxIndex::Encode(node, L, trail, out.data() + at);
      const TLevelEntry& last = level[static_cast<std::size_t>(b) - 1];
      up.push_back({last.Key, last.Rec, offset});
      offset += kNodeSize;
    }
    level = std::move(up);
  }
  root = level.front().Offset;
  return root;
}

}  // namespace

void TCdxIndex::ReplaceTree(int tag, const std::vector<char>& keys, const std::vector<std::uint32_t>& recs) {
  TCdxTagInfo& info = tags_[static_cast<std::size_t>(tag)];
  SetDirtyFlag();
  for (auto it = cache_.begin(); it != cache_.end();) {
    auto next = std::next(it);
    if (it->second->Tag == tag) Forget(it);
    it = next;
  }
  std::vector<char> bytes;
  const std::uint32_t base = fileEnd_;
  std::uint32_t root = BuildTree(keys, recs, info.KeyLength, info.Trail, base, bytes);
  if (static_cast<std::uint64_t>(base) + bytes.size() > 0xFFFFFE00u) {
    throw EDbfError("The index file " + file_.Path().string() + " is full");
  }
  file_.WriteAt(base, bytes.data(), bytes.size());
  fileEnd_ = base + static_cast<std::uint32_t>(bytes.size());
  info.Root = root;
  headerDirty_[static_cast<std::size_t>(tag)] = true;
  ++generation_;
}

void TCdxIndex::Entries(int tag, std::vector<char>& keys, std::vector<std::uint32_t>& recs) {
  const TCdxTagInfo& info = Info(tag);
  const std::size_t L = static_cast<std::size_t>(info.KeyLength);
  TCdxPos pos;
  for (bool ok = First(tag, pos); ok; ok = Next(pos)) {
    const std::string_view held = StoredKey(pos);
    keys.insert(keys.end(), held.begin(), held.end());
    keys.resize(keys.size() + L - held.size(), info.Trail);
    recs.push_back(Rec(pos));
  }
}

void TCdxIndex::Build(TFile& out, const std::vector<TCdxBuildTag>& tags, std::uint32_t recordCount) {
  // Headers first (the directory's, every tag's, then the directory's
  // nodes), so that opening reads them in one piece; the trees follow.
  const std::uint32_t tagHeaders = kHeaderSize;
  std::vector<std::pair<std::string, std::uint32_t>> directory;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    std::string name = Utf8ToCp1252(tags[i].Info.Name);
    for (auto& c : name) c = UpperByte(c);
    name.resize(10, ' ');
    directory.emplace_back(name, tagHeaders + static_cast<std::uint32_t>(i) * kHeaderSize);
  }
  std::sort(directory.begin(), directory.end());
  std::vector<char> dirKeys;
  std::vector<std::uint32_t> dirRecs;
  for (const auto& [name, at] : directory) {
    dirKeys.insert(dirKeys.end(), name.begin(), name.end());
    dirRecs.push_back(at);
  }
  std::vector<char> dirNodes;
  const std::uint32_t dirAt = tagHeaders + static_cast<std::uint32_t>(tags.size()) * kHeaderSize;
  std::uint32_t dirRoot = BuildTree(dirKeys, dirRecs, 10, ' ', dirAt, dirNodes);

  std::uint32_t pos = dirAt + static_cast<std::uint32_t>(dirNodes.size());
  TBufferedWriter writer(out, pos);
  std::vector<char> nodes;
  std::vector<char> headers(tags.size() * kHeaderSize);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const auto& t = tags[i];
    nodes.clear();
    std::uint32_t root = BuildTree(t.Keys, t.Recs, t.Info.KeyLength, t.Info.Trail, pos, nodes);
    unsigned char options = 0x60 | (t.Info.Unique ? 0x01 : 0) | (t.Info.Filter.empty() ? 0 : 0x08);
    WriteTagHeader(headers.data() + i * kHeaderSize, t.Info, root, options);
    writer.Write(nodes.data(), nodes.size());
    if (static_cast<std::uint64_t>(pos) + nodes.size() > 0xFFFFFE00u) throw EDbfError("The index file " + out.Path().string() + " would be too large");
    pos += static_cast<std::uint32_t>(nodes.size());
  }
  writer.Flush();
  std::vector<char> head(kHeaderSize);
  TCdxTagInfo dirInfo;
  dirInfo.KeyLength = 10;
  WriteTagHeader(head.data(), dirInfo, dirRoot, 0xE0);
  std::memcpy(head.data() + kStampOffset, kMagic, 8);
  Put32(head.data() + kStampOffset + 8, 0);
  Put32(head.data() + kStampOffset + 12, recordCount);
  head.insert(head.end(), headers.begin(), headers.end());
  head.insert(head.end(), dirNodes.begin(), dirNodes.end());
  out.WriteAt(0, head.data(), head.size());
}

}  // namespace mivo::platform::dbf
