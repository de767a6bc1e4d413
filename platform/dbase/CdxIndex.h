#pragma once
// The compound index (.cdx) in the FoxPro compact layout: a directory tree of
// tag names, and per tag a header (key length, options, key and FOR
// expressions) over a B+tree of 512-byte nodes. Leaves hold keys with
// leading-duplicate and trailing-byte compression and record numbers;
// interior nodes hold each child's highest key. Entries are ordered by key,
// then record number.
//
// Nodes are read through a mapping into a cache of decoded nodes, changed in
// place (splitting and dropping nodes as needed) and written back by Flush.
// A flag in the file says it may be behind the table: it is set before the
// first change and cleared, with the table's record count, when the index
// has been written and synced. Damaged nodes raise EDbfIndexCorrupt.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dbase/DbfIo.h"
#include "platform/dbase/DbfTypes.h"

namespace mivo::platform::dbf {

constexpr std::uint32_t kNodeSize = 512;
constexpr std::uint32_t kNoNode = 0xFFFFFFFF;

struct TCdxNode {
  std::uint32_t Offset = 0;
  int Tag = 0;  // owning tag; -1 for the directory
  bool Leaf = true;
  bool Root = false;
  std::uint32_t Left = kNoNode, Right = kNoNode;
  // The keys without their trailing bytes (the tag's pad byte), one after
  // another: key i is Bytes[Start(i), Ends[i]). Padded keys of a few
  // characters in wide fields take a tenth of the room this way.
  std::vector<char> Bytes;
  std::vector<std::uint32_t> Ends;
  // Each key's first 8 bytes, padded, read big-endian: most comparisons
  // end here, in one small array.
  std::vector<std::uint64_t> Heads;
  char Trail = ' ';  // the tag's pad byte
  std::vector<std::uint32_t> Recs;
  std::vector<std::uint32_t> Children;   // interior nodes
  std::uint32_t MaxRec = 0;              // leaves: at least the highest record number
  int Stored = 0;                        // leaves: key bytes after compression
  bool Dirty = false;
  std::uint32_t CacheCost = 0;           // bytes the node was counted for in the cache
  int Count() const { return static_cast<int>(Recs.size()); }

  std::uint32_t Start(int i) const { return i > 0 ? Ends[static_cast<std::size_t>(i) - 1] : 0; }
  const char* KeyData(int i) const { return Bytes.data() + Start(i); }
  int KeySize(int i) const { return static_cast<int>(Ends[static_cast<std::size_t>(i)] - Start(i)); }
  // Key edits (the record numbers and children are the caller's).
  void InsertKey(int i, const char* key, int size);
  void EraseKey(int i);
  void SetKey(int i, const char* key, int size);
  void AppendKey(const char* key, int size);
  void AssignKeys(const TCdxNode& from, int first, int last);  // entries [first, last)
  void KeepKeys(int count);
  void ClearKeys();
};

using TNodeRef = std::shared_ptr<TCdxNode>;

struct TCdxTagInfo {
  std::string Name;
  std::string Expression;
  std::string Filter;
  bool Unique = false;
  bool Descending = false;
  int KeyLength = 0;
  char Trail = ' ';  // ' ' for text keys, 0 for numbers and dates
  std::uint32_t Header = 0;
  std::uint32_t Root = 0;
};

// A place in a tag: a leaf and an entry in it; no leaf means past either end.
struct TCdxPos {
  TNodeRef Leaf;
  int Index = -1;
  bool Valid() const { return Leaf && Index >= 0 && Index < Leaf->Count(); }
};

// The sorted entries of one tag for a new file.
struct TCdxBuildTag {
  TCdxTagInfo Info;
  std::vector<char> Keys;  // sorted by key, then record
  std::vector<std::uint32_t> Recs;
};

class TCdxIndex {
public:
  // Reads the directory and tag headers; EDbfIndexCorrupt naming the file.
  void Open(TFile file, bool writable);
  void Close();
  bool IsOpen() const { return file_.Valid(); }
  TFile& File() { return file_; }

  int TagCount() const { return static_cast<int>(tags_.size()); }
  TCdxTagInfo& Tag(int t) { return tags_[static_cast<std::size_t>(t)]; }
  const TCdxTagInfo& Tag(int t) const { return tags_[static_cast<std::size_t>(t)]; }

  // Written by this engine, flagged clean, for a table of `recordCount` records.
  bool Trusted(std::uint32_t recordCount) const;
  bool Ours() const { return ours_; }

  // ---- Reading. Each answers whether the position holds an entry.
  bool First(int tag, TCdxPos& pos);
  bool Last(int tag, TCdxPos& pos);
  bool Next(TCdxPos& pos);
  bool Prior(TCdxPos& pos);
  // First entry whose first n key bytes are >= probe.
  bool SeekPrefix(int tag, const char* probe, int n, TCdxPos& pos);
  // First entry whose first n key bytes are > probe.
  bool SeekPrefixAfter(int tag, const char* probe, int n, TCdxPos& pos);
  // First entry >= (key, rec).
  bool SeekEntry(int tag, const char* key, std::uint32_t rec, TCdxPos& pos);
  // The entry's key padded to the tag's key length.
  std::string Key(const TCdxPos& pos) const;
  void KeyInto(const TCdxPos& pos, std::string& out) const;
  // The entry's key as held: without its trailing pad bytes.
  std::string_view StoredKey(const TCdxPos& pos) const {
    return {pos.Leaf->KeyData(pos.Index), static_cast<std::size_t>(pos.Leaf->KeySize(pos.Index))};
  }
  // The sign of comparing the entry's first n key bytes with probe's.
  int CompareKey(const TCdxPos& pos, const char* probe, int n) const;
  std::uint32_t Rec(const TCdxPos& pos) const { return pos.Leaf->Recs[static_cast<std::size_t>(pos.Index)]; }
  bool ContainsKey(int tag, const char* key);

  // ---- Changing. Insert answers false when the entry was there already,
  // Remove when it was not.
  bool Insert(int tag, const char* key, std::uint32_t rec);
  bool Remove(int tag, const char* key, std::uint32_t rec);
  // Counts every change; positions taken before a change must be sought again.
  std::uint64_t Generation() const { return generation_; }

  // Replaces a tag's tree by one built from sorted entries, written at once
  // (the old nodes are left unused until the index is rebuilt).
  void ReplaceTree(int tag, const std::vector<char>& keys, const std::vector<std::uint32_t>& recs);
  // Every entry of a tag, in order.
  void Entries(int tag, std::vector<char>& keys, std::vector<std::uint32_t>& recs);

  bool HasChanges() const;
  void Flush();
  // After Flush: syncs the file and marks it clean for `recordCount` records.
  void MarkClean(std::uint32_t recordCount);
  bool DirtyOnDisk() const { return dirtyOnDisk_; }
  // Change counter for shared tables (read from the file, then raised by one).
  std::uint32_t ReadCounter();
  void BumpCounter();
  // Memory the decoded nodes may take before the oldest clean leaves go
  // (the interior levels, changed nodes and held leaves stay regardless).
  void SetCacheLimit(std::size_t bytes) { cacheLimit_ = bytes; }
  // Forgets cached nodes and rereads the tag headers (another process wrote);
  // the tags keep their trailing bytes.
  void Reload();
  // Shared tables: flags the file while one post changes it (also marking it
  // dirty), and clears the flag when the change is written; Interrupted
  // reads whether a writer left the flag behind.
  void BeginWrite();
  void EndWrite();
  bool Interrupted();

  // The 512 bytes of a node.
  static void Encode(const TCdxNode& node, int keyLength, char trail, char* out);
  // Writes a complete index file for the given tags (entries sorted).
  static void Build(TFile& out, const std::vector<TCdxBuildTag>& tags, std::uint32_t recordCount);

private:
  struct TPathStep {
    TNodeRef Node;
    int Child;
  };

  [[noreturn]] void Corrupt(const std::string& what) const;
  const TCdxTagInfo& Info(int tag) const { return tag < 0 ? dir_ : tags_[static_cast<std::size_t>(tag)]; }
  TNodeRef Node(std::uint32_t offset, int tag);
  // The cache's own reference: valid until the node leaves the cache (only
  // leaves do, and only when a node is read), without a count taken.
  const TNodeRef& CachedNode(std::uint32_t offset, int tag);
  TNodeRef Decode(std::uint32_t offset, int tag);
  TNodeRef NewNode(bool leaf);
  void ReadHeaders();
  void SetDirtyFlag();
  void TrimCache();
  void Keep(const TNodeRef& node);
  void Forget(std::unordered_map<std::uint32_t, TNodeRef>::iterator it);
  void ForgetAll();

  int EntryCost(const TCdxNode& n, int i, int tag) const;  // stored bytes of entry i
  bool LeafFits(const TCdxNode& n, int tag) const;
  void LeafInsert(TCdxNode& n, int i, const char* key, std::uint32_t rec, int tag);
  void LeafErase(TCdxNode& n, int i, int tag);
  void FixSeparators(std::vector<TPathStep>& path, const TCdxNode& child);
  void Split(int tag, TNodeRef node, std::vector<TPathStep>& path);
  void Unlink(int tag, TNodeRef node, std::vector<TPathStep>& path);
  std::uint32_t EdgeLeaf(int tag, bool first);
  // From the end of pos's leaf to the nearest non-empty leaf to the right
  // (forward) or left, checking links and key order on the way; false at
  // the edge of the tag.
  bool StepLeaf(TCdxPos& pos, bool forward);
  TNodeRef Descend(int tag, const char* key, std::uint32_t rec, int n, int mode, std::vector<TPathStep>* path);
  // The position of a seek's answer in the leaf the descent found, checked
  // against the entries beside it.
  bool Answer(int tag, const TNodeRef& leaf, const char* key, std::uint32_t rec, int n, int mode, TCdxPos& pos);
  [[noreturn]] void OutOfOrder(int tag) const;
  // The tag's leaf directory once enough seeks met an unchanged tree, else null.
  struct TLeafDirectory;
  TLeafDirectory* Directory(int tag);
  // An entry of an interior node, or none.
  struct TKeyBound {
    TNodeRef Node;
    int Entry = 0;
  };
  // Also gives, for each entry, the nearest entry before it on the way down
  // (its leaf's keys must all sort after that one).
  bool BuildDirectory(int tag, TCdxNode& out, std::vector<TKeyBound>& lows);
  // Whether leaf i of the directory holds nothing outside the range its way
  // down gives it (checked once per leaf).
  bool LeafWithinKey(TLeafDirectory& d, int i, int tag);

  TFile file_;
  std::uint64_t fileSize_ = 0;
  std::vector<char> head_;  // the file's first bytes while the headers are read
  bool writable_ = false;
  bool ours_ = false;
  bool clean_ = false;
  bool dirtyOnDisk_ = false;
  std::uint32_t stampCount_ = 0;
  std::uint32_t fileEnd_ = 0;
  std::uint64_t generation_ = 0;
  TCdxTagInfo dir_;
  std::vector<TCdxTagInfo> tags_;
  std::vector<bool> headerDirty_;
  std::unordered_map<std::uint32_t, TNodeRef> cache_;
  // The same nodes by offset / kNodeSize, in pages made when a node in
  // them is first kept: a lookup is two array reads, and opening a large
  // file allocates nothing in proportion to its size.
  static constexpr int kSlotPageBits = 8;
  static constexpr std::size_t kSlotPage = std::size_t(1) << kSlotPageBits;
  std::vector<std::unique_ptr<TNodeRef[]>> slotPages_;
  TNodeRef* Slot(std::size_t slot) const {
    const std::size_t page = slot >> kSlotPageBits;
    return page < slotPages_.size() && slotPages_[page] ? &slotPages_[page][slot & (kSlotPage - 1)] : nullptr;
  }
  // Cached leaves, oldest first: the ones a full cache lets go. Interior
  // nodes stay while the index is open, as every seek passes through them.
  std::deque<std::uint32_t> leafOrder_;
  std::size_t cacheBytes_ = 0;
  std::size_t cacheLimit_ = 64u << 20;
  std::size_t trimAt_ = 0;
  std::vector<char> scratch_;  // a node's keys while it is decoded
  // Per tag, the entries of every node just above the leaves gathered in
  // one interior node: a seek that changes nothing finds its leaf with one
  // search in contiguous arrays instead of a node per level (a tag of wide
  // keys has eight entries a node, so a large tree has many levels, each a
  // few cache misses). Built once a tag has had enough seeks without a
  // change between them, dropped at any change.
  struct TLeafDirectory {
    std::uint64_t Generation = ~std::uint64_t(0);
    std::uint32_t Root = kNoNode;
    std::uint32_t Seeks = 0;
    bool Unusable = false;  // the tree's shape does not allow one
    std::unique_ptr<TCdxNode> Node;
    // The last key head of each run of kDirectoryRun entries: a search
    // reads this small array, then one run, not lines all over the heads.
    std::vector<std::uint64_t> RunHeads;
    // The leaves as last found, without holding them: a leaf the cache
    // let go is found through the cache again (its arrays are freed; only
    // the node's own small block stays until the directory goes). Beside
    // each, where its key
    // heads and record numbers were, so they can be asked for together with
    // the node itself (only ever prefetched, which is harmless once they
    // have moved).
    struct TLeafSeen {
      std::weak_ptr<TCdxNode> Node;
      const void* Arrays[2] = {};
      std::uint16_t Bytes[2] = {};
    };
    std::vector<TLeafSeen> Leaves;
    std::vector<bool> Checked;  // leaves found within their keys
    std::vector<TKeyBound> Lows;  // per leaf, the key its entries must sort after
  };
  static constexpr int kDirectoryRun = 4;  // heads in half a cache line
  std::vector<TLeafDirectory> directories_;
  TMapping map_;  // nodes are read from here, without a call per node
};

}  // namespace mivo::platform::dbf
