#pragma once
// Object filers: an in-memory tree of named objects, each with named, typed
// properties and child objects, and the "ObjectFiler1.0" byte format that
// most of the program's documents and settings files share.
//
// Names are compared ignoring ASCII letter case; lookups answer the first
// match in list order. Text is UTF-8 in memory and Windows-1252 on disk.
#include <atomic>
#include <cstdint>

#include "core/FontStyles.h"
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Colors.h"
#include "core/Exception.h"
#include "core/OwnedList.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EFCreateError, EStreamError);

// ---------------------------------------------------------------------------
// Streams

class TStream {
public:
  virtual ~TStream() = default;
  // Answer the number of bytes moved (short at the end of the data).
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  virtual void SetPosition(std::int64_t position) = 0;

  // Raise EReadError "Stream read error" / EWriteError "Stream write error"
  // when fewer bytes than asked could be moved.
  void ReadBuffer(void* buffer, std::size_t count);
  void WriteBuffer(const void* buffer, std::size_t count);
  // The whole content from position 0; leaves the position at the end.
  std::string ReadAll();
};

// A growable stream in memory.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  std::int64_t Position() const override { return static_cast<std::int64_t>(pos_); }
  void SetPosition(std::int64_t position) override;

  void Clear() {
    data_.clear();
    pos_ = 0;
  }
  void SetSize(std::size_t size);
  // The content; the position is kept within it.
  const std::string& Bytes() const { return data_; }
  void SetBytes(std::string bytes) {
    data_ = std::move(bytes);
    pos_ = 0;
  }
  // Hands the content over and leaves the stream empty.
  std::string TakeBytes() {
    pos_ = 0;
    return std::move(data_);
  }
  // The content becomes the whole of `source` (read from its position 0).
  void LoadFromStream(TStream& source);
  // Room for `size` bytes in all, so writes up to it never move the content.
  void Reserve(std::size_t size) { data_.reserve(size); }

private:
  std::string data_;
  std::size_t pos_ = 0;
};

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

  std::uint8_t ReadValue();
  std::uint8_t NextValue();  // the next tag, not consumed
  bool EndOfList() { return NextValue() == vaNull; }
  void ReadListBegin();
  void ReadListEnd();
  std::int32_t ReadInteger();
  std::int64_t ReadInt64();
  double ReadFloat();
  std::string ReadString();
  // True exactly when the tag is vaTrue; any other tag is consumed.
  bool ReadBoolean();
  void Read(void* buffer, std::size_t count);
  std::string ReadBytes(std::size_t count);

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return size_ - pos_; }

  // Nesting of object lists, bounded so hostile input cannot exhaust the stack.
  void EnterObject();
  void LeaveObject() { --depth_; }
  static constexpr int kMaxNesting = 512;

private:
  std::int32_t ReadIntegerOf(std::uint8_t tag);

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
  virtual ~TObjectProperty() = default;
  TObjectProperty(const TObjectProperty&) = delete;
  TObjectProperty& operator=(const TObjectProperty&) = delete;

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
  std::string name_;
  TObjectPropertyValue value_;
  std::unique_ptr<TFilerFont> font_;        // created on first use
  std::unique_ptr<TMemoryStream> stream_;   // created on first use
  TObjectPropertyKind kind_ = pkBoolean;
};

class TObjectFiler;
class TObjectFilerObject;

class TObjectFilerPropertyList : public TOwnedList<TObjectProperty> {
public:
  TObjectFilerPropertyList() = default;
  virtual ~TObjectFilerPropertyList() = default;
  TObjectFilerPropertyList(const TObjectFilerPropertyList&) = delete;
  TObjectFilerPropertyList& operator=(const TObjectFilerPropertyList&) = delete;

  int IndexOfName(std::string_view name) const;
  TObjectProperty* FindByName(std::string_view name) const;
  void AddCopies(const TObjectFilerPropertyList& source);
  virtual void LoadFromReader(TFilerReader& reader);
  virtual void SaveToWriter(TFilerWriter& writer) const;
};

class TObjectFilerObjectList : public TOwnedList<TObjectFilerObject> {
public:
  TObjectFilerObjectList() = default;
  virtual ~TObjectFilerObjectList() = default;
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
};

// One node of the tree. Every write finds the property by name first, so an
// object holds at most one property per name (ignoring case); loading and
// Assign append without that check.
class TObjectFilerObject {
public:
  explicit TObjectFilerObject(std::string name = std::string()) : name_(std::move(name)) {}
  virtual ~TObjectFilerObject() = default;
  TObjectFilerObject(const TObjectFilerObject&) = delete;
  TObjectFilerObject& operator=(const TObjectFilerObject&) = delete;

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
  // shows "An Error occured while loading data.\rThe Error Message is: <text>."
  // and keeps the objects completed before it.
  void LoadFromStream(TStream& stream);
  void LoadFromBytes(std::string_view bytes);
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
  TObjectFilerObjectList objects_;
  // Bytes of the last load or save: what the next save reserves.
  mutable std::atomic<std::size_t> sizeHint_{0};
};

// Replaces `fileName` with `bytes` through a temporary file in the same folder
// and a rename, keeping the old file's permissions (a read-only file stays
// read-only). The old file is untouched when anything fails.
void SaveBytesToFile(const std::string& fileName, std::string_view bytes);

}  // namespace mivo
