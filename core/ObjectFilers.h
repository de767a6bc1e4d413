#pragma once
// Object filers: an in-memory tree of named objects, each with named, typed
// properties and child objects, and the "ObjectFiler1.0" byte format that
// most of the program's documents and settings files share.
//
// Names are compared ignoring ASCII letter case; lookups answer the first
// match in list order. Text is UTF-8 in memory and Windows-1252 on disk.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/Colors.h"
#include "base/Exception.h"
#include "core/FontStyles.h"
#include "core/Streams.h"
#include "core/OwnedList.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EFCreateError, EStreamError);

// ---------------------------------------------------------------------------
// Fonts as documents keep them: the window layer turns them into real fonts.

struct TFilerFont {
  std::string Name = "MS Sans Serif";
  std::int32_t Size = 8;
  TFontStyles Style;
  TColor Color = clWindowText;
  bool operator==(const TFilerFont&) const = default;
};

// ---------------------------------------------------------------------------
// The byte format's reader and writer.

// Tags of the byte format.
enum TFilerValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaFalse = 8,
  vaTrue = 9,
  vaLString = 12,
  vaInt64 = 19
};

// Reads values from a byte buffer that outlives the reader. Errors raise
// EReadError: "Invalid property value" for an unexpected tag, "Stream read
// error" at a premature end. Lengths are checked against the data left before
// anything is allocated.
class TFilerReader {
public:
  TFilerReader(const void* data, std::size_t size)
      : p_(static_cast<const std::uint8_t*>(data)), size_(size) {}

  // Defined here so a load's many small reads cost no calls.
  std::uint8_t ReadValue() {
    if (pos_ >= size_) ReadPastEnd();
    return p_[pos_++];
  }
  std::uint8_t NextValue() {  // the next tag, not consumed
    if (pos_ >= size_) ReadPastEnd();
    return p_[pos_];
  }
  bool EndOfList() { return NextValue() == vaNull; }
  void ReadListBegin() {
    if (ReadValue() != vaList) InvalidValue();
  }
  void ReadListEnd() {
    if (ReadValue() != vaNull) InvalidValue();
  }
  std::int32_t ReadInteger() { return ReadIntegerOf(ReadValue()); }
  std::int64_t ReadInt64();
  double ReadFloat();
  std::string ReadString() { return std::string(ReadText()); }
  // The same text without a copy; valid until the next read.
  std::string_view ReadText();
  // True exactly when the tag is vaTrue; any other tag is consumed.
  bool ReadBoolean() { return ReadValue() == vaTrue; }
  void Read(void* buffer, std::size_t count) {
    if (count > size_ - pos_) ReadPastEnd();
    std::memcpy(buffer, p_ + pos_, count);
    pos_ += count;
  }
  std::string ReadBytes(std::size_t count);

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return size_ - pos_; }

  // Nesting of object lists, bounded so hostile input cannot exhaust the stack.
  void EnterObject();
  void LeaveObject() { --depth_; }
  static constexpr int kMaxNesting = 512;

private:
  [[noreturn]] static void ReadPastEnd();
  [[noreturn]] static void InvalidValue();
  std::int32_t ReadIntegerOf(std::uint8_t tag) {
    switch (tag) {
      case vaInt8: return static_cast<std::int8_t>(Take(1)[0]);
      case vaInt16: {
        const std::uint8_t* b = Take(2);
        return static_cast<std::int16_t>(b[0] | (b[1] << 8));
      }
      case vaInt32: {
        const std::uint8_t* b = Take(4);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                         (static_cast<std::uint32_t>(b[2]) << 16) |
                                         (static_cast<std::uint32_t>(b[3]) << 24));
      }
      default: InvalidValue();
    }
  }
  // The next `count` bytes in place.
  const std::uint8_t* Take(std::size_t count) {
    if (count > size_ - pos_) ReadPastEnd();
    const std::uint8_t* at = p_ + pos_;
    pos_ += count;
    return at;
  }
  // A text that had to be converted to UTF-8.
  std::string converted_;

  const std::uint8_t* p_;
  std::size_t size_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

// Writes values through a buffer into a stream; Flush at the end.
class TFilerWriter {
public:
  explicit TFilerWriter(TStream& stream) : stream_(stream) {}
  ~TFilerWriter();
  TFilerWriter(const TFilerWriter&) = delete;
  TFilerWriter& operator=(const TFilerWriter&) = delete;

  void WriteValue(std::uint8_t tag) { Put(&tag, 1); }
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // The smallest of the three integer tags that holds the value.
  void WriteInteger(std::int32_t value);
  // vaInt64 only outside the 32-bit range.
  void WriteInt64(std::int64_t value);
  void WriteFloat(double value);
  // vaString below 256 bytes (after conversion to Windows-1252), else vaLString.
  void WriteString(std::string_view text);
  void WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }
  void Write(const void* buffer, std::size_t count) { Put(buffer, count); }
  void Flush();

private:
  void Put(const void* data, std::size_t count) {
    if (count <= kBufferSize - used_) {
      std::memcpy(buffer_ + used_, data, count);
      used_ += count;
    } else {
      PutLarge(data, count);
    }
  }
  void PutLarge(const void* data, std::size_t count);

  TStream& stream_;
  // Big enough that the stream sees few, large writes.
  static constexpr std::size_t kBufferSize = 16384;
  std::uint8_t buffer_[kBufferSize];
  std::size_t used_ = 0;
};

// ---------------------------------------------------------------------------
// Memory of the tree. A loaded document is tens of thousands of nodes: they
// and their lists come from one arena the document owns, in a few large
// blocks, instead of one heap block each. Every block carries a tag saying
// where it came from, so a node is freed the right way whoever deletes it;
// freeing a node of the arena is nothing, the arena goes with its document
// (a loaded node never leaves its document's tree).

namespace filer_detail {

class TNodeArena;

// `arena` nullptr: the heap.
void* AllocateNode(std::size_t size, TNodeArena* arena);
// The tag in the 8 bytes before a block of an arena.
inline constexpr std::uint64_t kArenaBlock = 0x6172656e61626c6bull;
void FreeHeapNode(void* p, std::size_t size) noexcept;
#if defined(__SANITIZE_ADDRESS__)
void PoisonArenaNode(void* p, std::size_t size) noexcept;
#endif
inline void FreeNode(void* p, std::size_t size) noexcept {
  if (!p) return;
  std::uint64_t tag;
  std::memcpy(&tag, static_cast<const char*>(p) - sizeof tag, sizeof tag);
  // A block of an arena stays until its arena goes.
  if (tag != kArenaBlock) FreeHeapNode(p, size);
#if defined(__SANITIZE_ADDRESS__)
  else PoisonArenaNode(p, size);
#endif
}
// The arena of the load running on this thread, nullptr outside a load.
TNodeArena* LoadingArena() noexcept;

// A name given as text read in place, copied once into the node.
struct TNameText {
  std::string_view text;
};

struct TNodeArenaRelease {
  void operator()(TNodeArena* arena) const noexcept;
};

// The storage of the tree's lists: the loading arena during a load, else the heap.
template <typename T>
struct TNodeAllocator {
  using value_type = T;
  TNodeAllocator() = default;
  template <typename U>
  TNodeAllocator(const TNodeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateNode(n * sizeof(T), LoadingArena())); }
  void deallocate(T* p, std::size_t n) noexcept { FreeNode(p, n * sizeof(T)); }
  friend bool operator==(const TNodeAllocator&, const TNodeAllocator&) { return true; }
};

template <typename T>
struct TNodeDelete {
  void operator()(T* p) const noexcept {
    p->~T();
    FreeNode(p, sizeof(T));
  }
};

template <typename T>
using TNodePtr = std::unique_ptr<T, TNodeDelete<T>>;

template <typename T, typename... Args>
TNodePtr<T> MakeNode(TNodeArena* arena, Args&&... args) {
  void* p = AllocateNode(sizeof(T), arena);
  try {
    return TNodePtr<T>(new (p) T(std::forward<Args>(args)...));
  } catch (...) {
    FreeNode(p, sizeof(T));
    throw;
  }
}

}  // namespace filer_detail

// Class-wide allocation of a tree node: a node made anywhere is tagged as
// the heap's, so deleting it works whichever way it was made.
#define MIVO_FILER_NODE_ALLOCATION                                                              \
  static void* operator new(std::size_t size) { return filer_detail::AllocateNode(size, nullptr); } \
  static void operator delete(void* p, std::size_t size) noexcept { filer_detail::FreeNode(p, size); }

// ---------------------------------------------------------------------------
// The tree

enum TObjectPropertyKind : std::uint8_t {
  pkBoolean = 0,
  pkFloat = 1,
  pkFont = 2,
  pkInteger = 3,
  pkString = 4,
  pkStream = 5,
  pkInt64 = 6
};

using TObjectPropertyValue = std::variant<std::monostate, bool, double, std::int32_t, std::string>;

// One named value. Getters convert the stored value to the asked type (an
// integer from a float rounds halves to even); a conversion that is not
// possible raises EConvertError.
class TObjectProperty {
public:
  explicit TObjectProperty(std::string name = std::string()) : name_(std::move(name)) {}
  explicit TObjectProperty(filer_detail::TNameText name) : name_(name.text) {}
  virtual ~TObjectProperty() = default;
  TObjectProperty(const TObjectProperty&) = delete;
  TObjectProperty& operator=(const TObjectProperty&) = delete;
  MIVO_FILER_NODE_ALLOCATION

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const TObjectPropertyValue& Value() const { return value_; }
  TObjectPropertyKind Kind() const { return kind_; }
  // The font and stream content without changing the kind.
  const TFilerFont& Font() const;
  const std::string& StreamBytes() const;

  virtual bool GetBoolean() const;
  virtual double GetFloat() const;
  // The owned font; the property becomes a font property.
  virtual TFilerFont& GetFont();
  virtual std::int32_t GetInteger() const;
  // The owned stream; the property becomes a stream property.
  virtual TMemoryStream& GetStream();
  virtual std::string GetString() const;
  virtual void SetBoolean(bool value);
  virtual void SetFloat(double value);
  virtual void SetFont(const TFilerFont& font);
  virtual void SetInteger(std::int32_t value);
  // The content becomes a copy of the whole stream; nullptr empties it.
  virtual void SetStream(TStream* stream);
  virtual void SetString(std::string value);
  virtual void Assign(const TObjectProperty& source);
  virtual std::unique_ptr<TObjectProperty> Clone() const;
  // Kept as a float: beyond 2^53 in magnitude values are not exact.
  std::int64_t GetInt64() const;
  void SetInt64(std::int64_t value);

  // The value in the byte format, by kind.
  void WriteValue(TFilerWriter& writer) const;
  // Reads a value of `kind`; false (nothing read) for an unknown kind.
  bool ReadValue(std::uint8_t kind, TFilerReader& reader);

private:
  friend class TObjectFilerPropertyList;
  // Font and stream parts are placed in `arena` (nullptr: the heap).
  bool ReadValue(std::uint8_t kind, TFilerReader& reader, filer_detail::TNodeArena* arena);

  std::string name_;
  TObjectPropertyValue value_;
  filer_detail::TNodePtr<TFilerFont> font_;        // created on first use
  filer_detail::TNodePtr<TMemoryStream> stream_;   // created on first use
  TObjectPropertyKind kind_ = pkBoolean;
};

class TObjectFiler;
class TObjectFilerObject;

class TObjectFilerPropertyList
    : public TOwnedList<TObjectProperty, filer_detail::TNodeAllocator<std::unique_ptr<TObjectProperty>>> {
public:
  TObjectFilerPropertyList() = default;
  virtual ~TObjectFilerPropertyList();
  TObjectFilerPropertyList(const TObjectFilerPropertyList&) = delete;
  TObjectFilerPropertyList& operator=(const TObjectFilerPropertyList&) = delete;

  int IndexOfName(std::string_view name) const;
  TObjectProperty* FindByName(std::string_view name) const;
  void AddCopies(const TObjectFilerPropertyList& source);
  virtual void LoadFromReader(TFilerReader& reader);
  virtual void SaveToWriter(TFilerWriter& writer) const;
};

class TObjectFilerObjectList
    : public TOwnedList<TObjectFilerObject, filer_detail::TNodeAllocator<std::unique_ptr<TObjectFilerObject>>> {
public:
  TObjectFilerObjectList() = default;
  virtual ~TObjectFilerObjectList();
  TObjectFilerObjectList(const TObjectFilerObjectList&) = delete;
  TObjectFilerObjectList& operator=(const TObjectFilerObjectList&) = delete;

  TObjectFilerObject* FindByName(std::string_view name) const;
  // Removes and frees the object; nothing when it is not in the list.
  void Remove(TObjectFilerObject* object);
  // Appends a clone of every object of `source`.
  void AddCopies(const TObjectFilerObjectList& source);
  // An object joins the list once it has been read completely.
  virtual void LoadFromReader(TObjectFiler* filer, TFilerReader& reader);
  virtual void SaveToWriter(TFilerWriter& writer) const;

private:
  friend class TObjectFiler;
  // Gives the storage back too, not only the items.
  void ClearAndRelease();
};

// One node of the tree. Every write finds the property by name first, so an
// object holds at most one property per name (ignoring case); loading and
// Assign append without that check.
class TObjectFilerObject {
public:
  explicit TObjectFilerObject(std::string name = std::string()) : name_(std::move(name)) {}
  explicit TObjectFilerObject(filer_detail::TNameText name) : name_(name.text) {}
  virtual ~TObjectFilerObject() = default;
  TObjectFilerObject(const TObjectFilerObject&) = delete;
  TObjectFilerObject& operator=(const TObjectFilerObject&) = delete;
  MIVO_FILER_NODE_ALLOCATION

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TObjectFilerObjectList& Objects() { return objects_; }
  const TObjectFilerObjectList& Objects() const { return objects_; }
  TObjectFilerPropertyList& Properties() { return properties_; }
  const TObjectFilerPropertyList& Properties() const { return properties_; }

  // Copies Name and appends clones of the source's children and properties.
  virtual void Assign(const TObjectFilerObject& source);
  virtual std::unique_ptr<TObjectFilerObject> Clone() const;
  // The first child with the name, or a new empty child appended.
  virtual TObjectFilerObject* GetObject(std::string_view name);

  // The property's value when a property with the name exists, else the default.
  virtual bool ReadBoolean(std::string_view name, bool def) const;
  virtual std::int32_t ReadInteger(std::string_view name, std::int32_t def) const;
  virtual std::int64_t ReadInt64(std::string_view name, std::int64_t def) const;
  virtual double ReadFloat(std::string_view name, double def) const;
  virtual std::string ReadString(std::string_view name, const std::string& def) const;
  // The property's own font (and the property becomes a font property), else `def`.
  virtual const TFilerFont& ReadFont(std::string_view name, const TFilerFont& def);
  // The property's own stream (and the property becomes a stream property), else `def`.
  virtual TMemoryStream* ReadStream(std::string_view name, TMemoryStream* def);
  // Reads one value of `kind` and stores it through the matching write.
  virtual void ReadPropertyValue(std::string_view name, std::uint8_t kind, TFilerReader& reader);

  virtual void WriteBoolean(std::string_view name, bool value);
  virtual void WriteInteger(std::string_view name, std::int32_t value);
  virtual void WriteInt64(std::string_view name, std::int64_t value);
  virtual void WriteFloat(std::string_view name, double value);
  virtual void WriteString(std::string_view name, std::string_view value);
  virtual void WriteFont(std::string_view name, const TFilerFont& font);
  // The content becomes the whole of `stream`; nullptr only makes sure the
  // property exists.
  virtual void WriteStream(std::string_view name, TStream* stream);
  // Writes the value of the first property with the name.
  virtual void WritePropertyValue(std::string_view name, TFilerWriter& writer) const;

  // The property list, then the child-object list.
  virtual void LoadFromReader(TObjectFiler* filer, TFilerReader& reader);
  virtual void SaveToWriter(TFilerWriter& writer) const;

private:
  TObjectProperty& Property(std::string_view name);

  std::string name_;
  TObjectFilerObjectList objects_;
  TObjectFilerPropertyList properties_;
};

// A document: file type, version and the top-level objects.
class TObjectFiler {
public:
  TObjectFiler() = default;
  virtual ~TObjectFiler() = default;
  TObjectFiler(const TObjectFiler&) = delete;
  TObjectFiler& operator=(const TObjectFiler&) = delete;

  double Version() const { return version_; }
  void SetVersion(double version) { version_ = version; }
  const std::string& FileType() const { return fileType_; }
  void SetFileType(std::string fileType) { fileType_ = std::move(fileType); }
  TObjectFilerObjectList& Objects() { return objects_; }
  const TObjectFilerObjectList& Objects() const { return objects_; }

  // The first top-level object with the name, or a new empty one appended.
  TObjectFilerObject* GetObject(std::string_view name);

  // Nothing when the file does not exist; EFOpenError when it cannot be read.
  void LoadFromFile(const std::string& fileName);
  // Empties Objects and reads from position 0. A stream that does not start
  // with the format's signature loads nothing, silently; any other read error
  // shows "An Error occured while loading data. The Error Message is: <text>."
  // and keeps the objects completed before it.
  void LoadFromStream(TStream& stream);
  void LoadFromBytes(std::string_view bytes);
  // The error text of the last load that stopped at damaged data; empty when
  // the last load read the whole document (or found no document at all).
  const std::string& LoadError() const { return loadError_; }
  // Replaces the file without ever leaving a half-written one: the document
  // goes to a temporary file beside it that is renamed over it. A read-only
  // file is replaced and stays read-only. EFCreateError / EWriteError on failure.
  void SaveToFile(const std::string& fileName) const;
  // Writes from the stream's current position.
  void SaveToStream(TStream& stream) const;
  std::string SaveToBytes() const;

  // Copies Version and FileType and appends clones of the source's objects.
  void Assign(const TObjectFiler& source);
  std::unique_ptr<TObjectFiler> Clone() const;

  static constexpr const char* kSignature = "ObjectFiler1.0";

private:
  // Answers the number of bytes consumed.
  std::size_t Parse(const void* data, std::size_t size);

  double version_ = 0;
  std::string fileType_;
  std::string loadError_;
  // The nodes of the last load; goes after them (declared before them).
  std::unique_ptr<filer_detail::TNodeArena, filer_detail::TNodeArenaRelease> arena_;
  TObjectFilerObjectList objects_;
  // Bytes of the last load or save: what the next save reserves.
  mutable std::atomic<std::size_t> sizeHint_{0};
};

// Replaces `fileName` with `bytes` through a temporary file in the same folder
// and a rename, keeping the old file's permissions (a read-only file stays
// read-only). The old file is untouched when anything fails.
// Before it writes, the stale temporaries an interrupted save of the same
// file left behind are removed.
void SaveBytesToFile(const std::string& fileName, std::string_view bytes);

// Removes the hidden temporaries (".<name>.<pid>-<n>.tmp") that saves killed
// half-way left in `folder`: those of a process that is no longer running,
// and any older than an hour. With `fileName` only that file's; without, all
// of them. Other files are never touched. Returns how many went.
int RemoveStaleSaveTemporaries(const std::string& folder, const std::string& fileName = std::string());

}  // namespace mivo
