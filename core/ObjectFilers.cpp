#include "core/ObjectFilers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MIVO_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MIVO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MIVO_POISON(p, n) ((void)(p), (void)(n))
#define MIVO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "base/Dialogs.h"
#include "base/Extended.h"
#include "base/Formatting.h"
#include "base/TextCodec.h"

namespace mivo {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void StreamReadError() { throw EReadError("Stream read error"); }
[[noreturn]] void InvalidPropertyValue() { throw EReadError("Invalid property value"); }

bool IsAscii(std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  // Eight bytes at a time: names and texts are mostly plain ASCII.
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (w & 0x8080808080808080ull) return false;
  }
  for (; n > 0; ++p, --n)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}


const char* VariantTypeName(const TObjectPropertyValue& v) {
  switch (v.index()) {
    case 0: return "Empty";
    case 1: return "Boolean";
    case 2: return "Double";
    case 3: return "Integer";
    default: return "String";
  }
}

[[noreturn]] void CastError(const TObjectPropertyValue& v, const char* target) {
  throw EConvertError(Format("Could not convert variant of type (%s) into type (%s)", VariantTypeName(v), target));
}

// Rounds halves to the even neighbour, as the class library's variant conversion.
bool RoundToInt32(double d, std::int32_t& out) {
  if (!std::isfinite(d)) return false;
  double r = std::floor(d);
  const double frac = d - r;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  if (r < -2147483648.0 || r > 2147483647.0) return false;
  out = static_cast<std::int32_t>(r);
  return true;
}

std::int64_t TruncToInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);  // toward zero
}

const TFilerFont& DefaultFont() {
  static const TFilerFont font;
  return font;
}

const std::string& EmptyBytes() {
  static const std::string empty;
  return empty;
}

}  // namespace

// ---------------------------------------------------------------------------
// Memory of the tree

namespace filer_detail {

namespace {

// The tag before every block; nodes and lists need no more than 8-byte alignment.
constexpr std::size_t kHeader = 8;
constexpr std::uint64_t kHeapBlock = 0x68656170626c6f63ull;
// Blocks above this go to the heap even during a load.
constexpr std::size_t kLargestArenaBlock = 64 * 1024;
constexpr std::size_t kFirstChunk = 4096;
// From this size on chunks are mapped on their own, as huge pages where the
// system allows: a large tree then costs a few page faults, not thousands.
constexpr std::size_t kMappedChunk = 2 * 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees heap blocks only: every chunk comes from the heap and
// goes back to it, so any use of a released arena is caught.
constexpr bool kMapChunks = false;
#else
constexpr bool kMapChunks = true;
#endif
// Mapped chunks of released arenas kept for the next load (the memory of a
// tree of about 10 MB on disk), so loading again costs no fresh pages; the
// system may reclaim their pages meanwhile.
constexpr std::size_t kCachedChunks = 32;

struct TChunkCache {
  std::mutex lock;
  std::vector<void*> chunks;
};

TChunkCache& ChunkCache() {
  static auto* cache = new TChunkCache;  // never destroyed: arenas may go during exit
  return *cache;
}

// Read for each list a load allocates; the library is never loaded late.
thread_local TNodeArena* t_loading __attribute__((tls_model("initial-exec"))) = nullptr;

}  // namespace

class TNodeArena {
public:
  // `expected`: about the bytes the tree will take.
  explicit TNodeArena(std::size_t expected) : next_(std::clamp(expected, kFirstChunk, kMappedChunk)) {}
  ~TNodeArena() {
    std::unique_lock<std::mutex> cached;
    while (chunks_) {
      Chunk* c = chunks_;
      chunks_ = c->next;
      MIVO_UNPOISON(c, c->size);
      if (!c->mapped) {
        std::free(c);
        continue;
      }
      TChunkCache& cache = ChunkCache();
      if (!cached.owns_lock()) cached = std::unique_lock<std::mutex>(cache.lock);
      if (cache.chunks.size() < kCachedChunks) {
#ifdef MADV_FREE
        // The system may take the pages back when it runs short; until then
        // the next load reuses them as they are.
        ::madvise(c, c->size, MADV_FREE);
#endif
        cache.chunks.push_back(c);
      } else {
        ::munmap(c, c->size);
      }
    }
  }
  TNodeArena(const TNodeArena&) = delete;
  TNodeArena& operator=(const TNodeArena&) = delete;

  void* Allocate(std::size_t size) {
    const std::size_t n = kHeader + ((size + 7) & ~std::size_t{7});
    if (n > static_cast<std::size_t>(end_ - cur_)) Grow(n);
    char* p = cur_;
    cur_ += n;
    // A load writes the arena from front to back: the lines a little further
    // on are asked for now, so writing them later does not wait on memory.
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + 1024), 1);
    std::memcpy(p, &kArenaBlock, kHeader);
    return p + kHeader;
  }

private:
  struct Chunk {
    Chunk* next;
    std::size_t size;
    bool mapped;
  };

  // A chunk of kMappedChunk bytes aligned to its size, or nullptr.
  static void* MapChunk() {
    {
      TChunkCache& cache = ChunkCache();
      std::lock_guard<std::mutex> hold(cache.lock);
      if (!cache.chunks.empty()) {
        void* p = cache.chunks.back();
        cache.chunks.pop_back();
        return p;
      }
    }
    const std::size_t span = 2 * kMappedChunk;
    void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kMappedChunk - 1) & ~(std::uintptr_t{kMappedChunk} - 1);
    if (aligned > start) ::munmap(p, aligned - start);
    if (const std::uintptr_t tail = start + span - (aligned + kMappedChunk); tail > 0)
      ::munmap(reinterpret_cast<void*>(aligned + kMappedChunk), tail);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), kMappedChunk, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
  }

  void Grow(std::size_t n) {
    std::size_t size = std::max(next_, n + sizeof(Chunk));
    void* p = nullptr;
    bool mapped = false;
    if (kMapChunks && size == kMappedChunk && (p = MapChunk()) != nullptr) mapped = true;
    else if ((p = std::malloc(size)) == nullptr) throw std::bad_alloc();
    auto* c = static_cast<Chunk*>(p);
    c->next = chunks_;
    c->size = size;
    c->mapped = mapped;
    chunks_ = c;
    cur_ = reinterpret_cast<char*>(c + 1);
    end_ = reinterpret_cast<char*>(c) + size;
    next_ = std::min(next_ * 2, kMappedChunk);
  }

  Chunk* chunks_ = nullptr;
  char* cur_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_;
};

void* AllocateNode(std::size_t size, TNodeArena* arena) {
  if (arena && size <= kLargestArenaBlock) return arena->Allocate(size);
  if (size > std::numeric_limits<std::size_t>::max() - kHeader) throw std::bad_alloc();
  auto* b = static_cast<char*>(std::malloc(kHeader + size));
  if (!b) throw std::bad_alloc();
  std::memcpy(b, &kHeapBlock, kHeader);
  return b + kHeader;
}

void FreeHeapNode(void* p, std::size_t) noexcept {
  char* b = static_cast<char*>(p) - kHeader;
  std::uint64_t tag;
  std::memcpy(&tag, b, kHeader);
  if (tag != kHeapBlock) std::abort();  // not a block of ours: the tree is corrupt
  std::free(b);
}

// Until the arena goes; a sanitized build then catches any later use. Always
// defined: sanitized code may be linked against an unsanitized library.
void PoisonArenaNode(void* p, std::size_t size) noexcept { MIVO_POISON(p, size); }

TNodeArena* LoadingArena() noexcept { return t_loading; }

void TNodeArenaRelease::operator()(TNodeArena* arena) const noexcept { delete arena; }

namespace {

// The storage of lists made on this thread meanwhile comes from `arena`.
class TLoadScope {
public:
  explicit TLoadScope(TNodeArena* arena) : previous_(t_loading) { t_loading = arena; }
  ~TLoadScope() { t_loading = previous_; }
  TLoadScope(const TLoadScope&) = delete;
  TLoadScope& operator=(const TLoadScope&) = delete;

private:
  TNodeArena* previous_;
};

// A node read by a load, from `arena` (nullptr: the heap).
template <typename T>
std::unique_ptr<T> LoadedNode(TNodeArena* arena, std::string_view name) {
  void* p = arena ? arena->Allocate(sizeof(T)) : AllocateNode(sizeof(T), nullptr);
  try {
    return std::unique_ptr<T>(::new (p) T(TNameText{name}));
  } catch (...) {
    FreeNode(p, sizeof(T));
    throw;
  }
}

// Frees the objects in order, fetching ahead: a large tree is far out of the
// cache by the time it goes. A loaded object's properties and children lie
// in memory between it and the next object, so that span is fetched whole.
template <typename List>
void FreeObjectsInOrder(List& items) {
  constexpr std::size_t kAhead = 4;
  constexpr std::uintptr_t kLargestSpan = 4096;
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead + 1 < n) {
      const auto from = reinterpret_cast<std::uintptr_t>(items[i + kAhead].get());
      const auto to = reinterpret_cast<std::uintptr_t>(items[i + kAhead + 1].get());
      const std::uintptr_t span = to > from ? std::min(to - from, kLargestSpan) : 128;
      for (std::uintptr_t at = 0; at < span; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(from + at));
    }
    items[i].reset();
  }
}

// The exact conversion of an extended value written from a double; anything
// else goes the general way.
inline double LoadedFloat(const std::uint8_t* b) {
  std::uint64_t mant;
  std::memcpy(&mant, b, 8);
  const unsigned se = b[8] | (b[9] << 8);
  const int exp = static_cast<int>(se & 0x7FFF) - 16383 + 1023;
  if constexpr (std::endian::native == std::endian::little) {
    if ((mant >> 63) != 0 && (mant & 0x7FF) == 0 && exp >= 1 && exp <= 2046) {
      const std::uint64_t bits = (static_cast<std::uint64_t>(se >> 15) << 63) |
                                 (static_cast<std::uint64_t>(exp) << 52) | ((mant << 1) >> 12);
      return std::bit_cast<double>(bits);
    }
  }
  return ExtendedToDouble(b);
}

}  // namespace

}  // namespace filer_detail

using filer_detail::MakeNode;

// ---------------------------------------------------------------------------
// Reader

void TFilerReader::ReadPastEnd() { StreamReadError(); }
void TFilerReader::InvalidValue() { InvalidPropertyValue(); }

std::string TFilerReader::ReadBytes(std::size_t count) {
  const std::uint8_t* at = Take(count);  // checked before anything is allocated
  return std::string(reinterpret_cast<const char*>(at), count);
}

std::int64_t TFilerReader::ReadInt64() {
  if (NextValue() != vaInt64) return ReadInteger();
  ++pos_;
  const std::uint8_t* b = Take(8);
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return static_cast<std::int64_t>(v);
}

double TFilerReader::ReadFloat() {
  if (NextValue() != vaExtended) return ReadInteger();
  ++pos_;
  return filer_detail::LoadedFloat(Take(10));
}

std::string_view TFilerReader::ReadText() {
  std::size_t length;
  switch (ReadValue()) {
    case vaString: length = Take(1)[0]; break;
    case vaLString: {
      const std::uint8_t* b = Take(4);
      const std::int32_t n = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
      if (n < 0) StreamReadError();
      length = static_cast<std::size_t>(n);
      break;
    }
    default: InvalidPropertyValue();
  }
  // Checked before anything is allocated.
  const std::string_view raw(reinterpret_cast<const char*>(Take(length)), length);
  if (IsAscii(raw)) return raw;
  converted_ = Cp1252ToUtf8(raw);
  return converted_;
}

void TFilerReader::EnterObject() {
  if (++depth_ > kMaxNesting) throw EReadError("Objects nested too deeply");
}

// ---------------------------------------------------------------------------
// Writer

TFilerWriter::~TFilerWriter() {
  try {
    Flush();
  } catch (...) {
    // Leaving through an exception already; the first error is the one reported.
  }
}

void TFilerWriter::Flush() {
  if (used_ == 0) return;
  const std::size_t n = used_;
  used_ = 0;
  stream_.WriteBuffer(buffer_, n);
}

void TFilerWriter::PutLarge(const void* data, std::size_t count) {
  Flush();
  if (count >= kBufferSize) {
    stream_.WriteBuffer(data, count);
    return;
  }
  std::memcpy(buffer_, data, count);
  used_ = count;
}

void TFilerWriter::WriteInteger(std::int32_t value) {
  std::uint8_t b[5];
  const auto u = static_cast<std::uint32_t>(value);
  if (value >= -128 && value <= 127) {
    b[0] = vaInt8;
    b[1] = static_cast<std::uint8_t>(u);
    Put(b, 2);
  } else if (value >= -32768 && value <= 32767) {
    b[0] = vaInt16;
    b[1] = static_cast<std::uint8_t>(u);
    b[2] = static_cast<std::uint8_t>(u >> 8);
    Put(b, 3);
  } else {
    b[0] = vaInt32;
    for (int i = 0; i < 4; ++i) b[1 + i] = static_cast<std::uint8_t>(u >> (8 * i));
    Put(b, 5);
  }
}

void TFilerWriter::WriteInt64(std::int64_t value) {
  if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
    WriteInteger(static_cast<std::int32_t>(value));
    return;
  }
  std::uint8_t b[9];
  b[0] = vaInt64;
  const auto u = static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) b[1 + i] = static_cast<std::uint8_t>(u >> (8 * i));
  Put(b, 9);
}

void TFilerWriter::WriteFloat(double value) {
  std::uint8_t b[11];
  b[0] = vaExtended;
  const Extended80 e = DoubleToExtended(value);
  std::memcpy(b + 1, e.data(), 10);
  Put(b, 11);
}

void TFilerWriter::WriteString(std::string_view text) {
  std::string converted;
  if (!IsAscii(text)) converted = Utf8ToCp1252(text);
  const std::string_view bytes = converted.empty() ? text : std::string_view(converted);
  if (bytes.size() < 256) {
    const std::uint8_t head[2] = {vaString, static_cast<std::uint8_t>(bytes.size())};
    Put(head, 2);
  } else {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw EWriteError("Stream write error");
    const auto n = static_cast<std::uint32_t>(bytes.size());
    const std::uint8_t head[5] = {vaLString, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                  static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    Put(head, 5);
  }
  Put(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------
// Properties

const TFilerFont& TObjectProperty::Font() const { return font_ ? *font_ : DefaultFont(); }

const std::string& TObjectProperty::StreamBytes() const { return stream_ ? stream_->Bytes() : EmptyBytes(); }

bool TObjectProperty::GetBoolean() const {
  switch (value_.index()) {
    case 0: return false;
    case 1: return std::get<bool>(value_);
    case 2: return std::get<double>(value_) != 0;
    case 3: return std::get<std::int32_t>(value_) != 0;
    default: {
      const std::string& s = std::get<std::string>(value_);
      if (SameText(s, "True")) return true;
      if (SameText(s, "False")) return false;
      double d;
      if (TryStrToFloat(s, d, TFormatSettings::Default())) return d != 0;
      CastError(value_, "Boolean");
    }
  }
}

double TObjectProperty::GetFloat() const {
  switch (value_.index()) {
    case 0: return 0;
    case 1: return std::get<bool>(value_) ? -1 : 0;
    case 2: return std::get<double>(value_);
    case 3: return std::get<std::int32_t>(value_);
    default: {
      double d;
      if (TryStrToFloat(std::get<std::string>(value_), d, TFormatSettings::Default())) return d;
      CastError(value_, "Double");
    }
  }
}

std::int32_t TObjectProperty::GetInteger() const {
  std::int32_t out;
  switch (value_.index()) {
    case 0: return 0;
    case 1: return std::get<bool>(value_) ? -1 : 0;
    case 2:
      if (!RoundToInt32(std::get<double>(value_), out))
        throw EConvertError("Overflow while converting variant of type (Double) into type (Integer)");
      return out;
    case 3: return std::get<std::int32_t>(value_);
    default: {
      const std::string& s = std::get<std::string>(value_);
      std::int64_t i;
      if (TryStrToInt(s, i) && i >= std::numeric_limits<std::int32_t>::min() &&
          i <= std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(i);
      double d;
      if (TryStrToFloat(s, d, TFormatSettings::Default()) && RoundToInt32(d, out)) return out;
      CastError(value_, "Integer");
    }
  }
}

std::string TObjectProperty::GetString() const {
  switch (value_.index()) {
    case 0: return std::string();
    case 1: return std::get<bool>(value_) ? "True" : "False";
    case 2: return FloatToStr(std::get<double>(value_), TFormatSettings::Default());
    case 3: return std::to_string(std::get<std::int32_t>(value_));
    default: return std::get<std::string>(value_);
  }
}

std::int64_t TObjectProperty::GetInt64() const { return TruncToInt64(GetFloat()); }

TFilerFont& TObjectProperty::GetFont() {
  if (!font_) font_ = MakeNode<TFilerFont>(nullptr);
  kind_ = pkFont;
  return *font_;
}

TMemoryStream& TObjectProperty::GetStream() {
  if (!stream_) stream_ = MakeNode<TMemoryStream>(nullptr);
  kind_ = pkStream;
  return *stream_;
}

void TObjectProperty::SetBoolean(bool value) {
  value_ = value;
  kind_ = pkBoolean;
}

void TObjectProperty::SetFloat(double value) {
  value_ = value;
  kind_ = pkFloat;
}

void TObjectProperty::SetInteger(std::int32_t value) {
  value_ = value;
  kind_ = pkInteger;
}

void TObjectProperty::SetString(std::string value) {
  value_ = std::move(value);
  kind_ = pkString;
}

void TObjectProperty::SetInt64(std::int64_t value) {
  value_ = static_cast<double>(value);
  kind_ = pkInt64;
}

void TObjectProperty::SetFont(const TFilerFont& font) {
  if (font_) *font_ = font;
  else font_ = MakeNode<TFilerFont>(nullptr, font);
  kind_ = pkFont;
}

void TObjectProperty::SetStream(TStream* stream) {
  if (!stream_) stream_ = MakeNode<TMemoryStream>(nullptr);
  if (!stream) stream_->Clear();
  else if (stream != stream_.get()) stream_->SetBytes(stream->ReadAll());
  kind_ = pkStream;
}

void TObjectProperty::Assign(const TObjectProperty& source) {
  if (&source == this) return;
  name_ = source.name_;
  value_ = source.value_;
  if (source.font_) SetFont(*source.font_);
  else font_.reset();
  if (source.stream_) {
    if (!stream_) stream_ = MakeNode<TMemoryStream>(nullptr);
    stream_->SetBytes(source.stream_->Bytes());
  } else {
    stream_.reset();
  }
  kind_ = source.kind_;
}

std::unique_ptr<TObjectProperty> TObjectProperty::Clone() const {
  auto p = std::make_unique<TObjectProperty>(name_);
  p->Assign(*this);
  return p;
}

void TObjectProperty::WriteValue(TFilerWriter& writer) const {
  switch (kind_) {
    case pkBoolean: writer.WriteBoolean(GetBoolean()); break;
    case pkFloat: writer.WriteFloat(GetFloat()); break;
    case pkFont: {
      const TFilerFont& f = Font();
      writer.WriteString(f.Name);
      writer.WriteInteger(f.Size);
      writer.WriteListBegin();
      for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (f.Style.Contains(s)) writer.WriteInteger(s);
      writer.WriteListEnd();
      writer.WriteInteger(f.Color);
      break;
    }
    case pkInteger: writer.WriteInteger(GetInteger()); break;
    case pkString:
      if (const auto* text = std::get_if<std::string>(&value_)) writer.WriteString(*text);
      else writer.WriteString(GetString());
      break;
    case pkStream: {
      const std::string& bytes = StreamBytes();
      if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw EWriteError("Stream write error");
      writer.WriteInteger(static_cast<std::int32_t>(bytes.size()));
      writer.Write(bytes.data(), bytes.size());
      break;
    }
    case pkInt64: writer.WriteInt64(GetInt64()); break;
  }
}

bool TObjectProperty::ReadValue(std::uint8_t kind, TFilerReader& reader) { return ReadValue(kind, reader, nullptr); }

bool TObjectProperty::ReadValue(std::uint8_t kind, TFilerReader& reader, filer_detail::TNodeArena* arena) {
  switch (kind) {
    case pkBoolean: SetBoolean(reader.ReadBoolean()); return true;
    case pkFloat: SetFloat(reader.ReadFloat()); return true;
    case pkFont: {
      TFilerFont f;
      f.Name = reader.ReadString();
      f.Size = reader.ReadInteger();
      reader.ReadListBegin();
      while (!reader.EndOfList()) {
        const std::int32_t s = reader.ReadInteger();
        if (s >= fsBold && s <= fsStrikeOut) f.Style.Include(static_cast<TFontStyle>(s));
      }
      reader.ReadListEnd();
      f.Color = reader.ReadInteger();
      if (font_) *font_ = std::move(f);
      else font_ = MakeNode<TFilerFont>(arena, std::move(f));
      kind_ = pkFont;
      return true;
    }
    case pkInteger: SetInteger(reader.ReadInteger()); return true;
    case pkString:
      value_.emplace<std::string>(reader.ReadText());
      kind_ = pkString;
      return true;
    case pkStream: {
      const std::int32_t n = reader.ReadInteger();
      if (n < 0) InvalidPropertyValue();
      // ReadBytes checks the count against the data left before allocating.
      std::string bytes = reader.ReadBytes(static_cast<std::size_t>(n));
      if (stream_) stream_->SetBytes(std::move(bytes));
      else stream_ = MakeNode<TMemoryStream>(arena, std::move(bytes));
      kind_ = pkStream;
      return true;
    }
    case pkInt64: SetInt64(reader.ReadInt64()); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Property list

TObjectFilerPropertyList::~TObjectFilerPropertyList() = default;

int TObjectFilerPropertyList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameText(items_[i]->Name(), name)) return static_cast<int>(i);
  return -1;
}

TObjectProperty* TObjectFilerPropertyList::FindByName(std::string_view name) const {
  const int i = IndexOfName(name);
  return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].get();
}

void TObjectFilerPropertyList::AddCopies(const TObjectFilerPropertyList& source) {
  const std::size_t n = source.items_.size();  // the source may be this list
  for (std::size_t i = 0; i < n; ++i) items_.push_back(source.items_[i]->Clone());
}

void TObjectFilerPropertyList::LoadFromReader(TFilerReader& reader) {
  reader.ReadListBegin();
  // Gathered first so the list is sized once; property lists hold no lists,
  // so one gathering list per thread serves every object of a load.
  thread_local std::vector<std::unique_ptr<TObjectProperty>> read __attribute__((tls_model("initial-exec")));
  read.clear();
  struct Release {
    ~Release() { read.clear(); }
  } release;
  filer_detail::TNodeArena* const arena = filer_detail::LoadingArena();
  while (!reader.EndOfList()) {
    std::unique_ptr<TObjectProperty> property = filer_detail::LoadedNode<TObjectProperty>(arena, reader.ReadText());
    const std::int32_t kind = reader.ReadInteger();
    // An unknown kind reads no value, so what follows no longer lines up and
    // usually fails as a read error.
    if (kind >= 0 && kind <= pkInt64 && property->ReadValue(static_cast<std::uint8_t>(kind), reader, arena))
      read.push_back(std::move(property));
  }
  reader.ReadListEnd();
  items_.reserve(items_.size() + read.size());
  for (auto& p : read) items_.push_back(std::move(p));
}

void TObjectFilerPropertyList::SaveToWriter(TFilerWriter& writer) const {
  writer.WriteListBegin();
  for (const auto& p : items_) {
    writer.WriteString(p->Name());
    writer.WriteInteger(p->Kind());
    // Each property writes its own value, so a list that holds two properties
    // of one name (as a loaded file may) saves both faithfully.
    p->WriteValue(writer);
  }
  writer.WriteListEnd();
}

// ---------------------------------------------------------------------------
// Object list

TObjectFilerObjectList::~TObjectFilerObjectList() { filer_detail::FreeObjectsInOrder(items_); }

TObjectFilerObject* TObjectFilerObjectList::FindByName(std::string_view name) const {
  for (const auto& o : items_)
    if (SameText(o->Name(), name)) return o.get();
  return nullptr;
}

void TObjectFilerObjectList::Remove(TObjectFilerObject* object) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->get() == object) {
      items_.erase(it);
      return;
    }
}

void TObjectFilerObjectList::AddCopies(const TObjectFilerObjectList& source) {
  const std::size_t n = source.items_.size();  // the source may be this list
  for (std::size_t i = 0; i < n; ++i) {
    auto copy = source.items_[i]->Clone();
    items_.push_back(std::move(copy));
  }
}

void TObjectFilerObjectList::ClearAndRelease() { decltype(items_)().swap(items_); }

void TObjectFilerObjectList::LoadFromReader(TObjectFiler* filer, TFilerReader& reader) {
  reader.ReadListBegin();
  filer_detail::TNodeArena* const arena = filer_detail::LoadingArena();
  while (!reader.EndOfList()) {
    std::unique_ptr<TObjectFilerObject> object = filer_detail::LoadedNode<TObjectFilerObject>(arena, reader.ReadText());
    reader.EnterObject();
    object->LoadFromReader(filer, reader);
    reader.LeaveObject();
    items_.push_back(std::move(object));
  }
  reader.ReadListEnd();
}

void TObjectFilerObjectList::SaveToWriter(TFilerWriter& writer) const {
  writer.WriteListBegin();
  for (const auto& o : items_) {
    writer.WriteString(o->Name());
    o->SaveToWriter(writer);
  }
  writer.WriteListEnd();
}

// ---------------------------------------------------------------------------
// Objects

void TObjectFilerObject::Assign(const TObjectFilerObject& source) {
  name_ = source.name_;
  objects_.AddCopies(source.objects_);
  properties_.AddCopies(source.properties_);
}

std::unique_ptr<TObjectFilerObject> TObjectFilerObject::Clone() const {
  auto o = std::make_unique<TObjectFilerObject>();
  o->Assign(*this);
  return o;
}

TObjectFilerObject* TObjectFilerObject::GetObject(std::string_view name) {
  if (TObjectFilerObject* o = objects_.FindByName(name)) return o;
  objects_.Add(std::make_unique<TObjectFilerObject>(std::string(name)));
  return objects_.GetItem(objects_.Count() - 1);
}

TObjectProperty& TObjectFilerObject::Property(std::string_view name) {
  if (TObjectProperty* p = properties_.FindByName(name)) return *p;
  properties_.Add(std::make_unique<TObjectProperty>(std::string(name)));
  return *properties_.GetItem(properties_.Count() - 1);
}

bool TObjectFilerObject::ReadBoolean(std::string_view name, bool def) const {
  const TObjectProperty* p = properties_.FindByName(name);
  return p ? p->GetBoolean() : def;
}

std::int32_t TObjectFilerObject::ReadInteger(std::string_view name, std::int32_t def) const {
  const TObjectProperty* p = properties_.FindByName(name);
  return p ? p->GetInteger() : def;
}

std::int64_t TObjectFilerObject::ReadInt64(std::string_view name, std::int64_t def) const {
  const TObjectProperty* p = properties_.FindByName(name);
  return p ? p->GetInt64() : def;
}

double TObjectFilerObject::ReadFloat(std::string_view name, double def) const {
  const TObjectProperty* p = properties_.FindByName(name);
  return p ? p->GetFloat() : def;
}

std::string TObjectFilerObject::ReadString(std::string_view name, const std::string& def) const {
  const TObjectProperty* p = properties_.FindByName(name);
  return p ? p->GetString() : def;
}

const TFilerFont& TObjectFilerObject::ReadFont(std::string_view name, const TFilerFont& def) {
  TObjectProperty* p = properties_.FindByName(name);
  return p ? p->GetFont() : def;
}

TMemoryStream* TObjectFilerObject::ReadStream(std::string_view name, TMemoryStream* def) {
  TObjectProperty* p = properties_.FindByName(name);
  return p ? &p->GetStream() : def;
}

void TObjectFilerObject::ReadPropertyValue(std::string_view name, std::uint8_t kind, TFilerReader& reader) {
  TObjectProperty value;
  if (!value.ReadValue(kind, reader)) return;
  switch (kind) {
    case pkBoolean: WriteBoolean(name, value.GetBoolean()); break;
    case pkFloat: WriteFloat(name, value.GetFloat()); break;
    case pkFont: WriteFont(name, value.Font()); break;
    case pkInteger: WriteInteger(name, value.GetInteger()); break;
    case pkString: WriteString(name, std::get<std::string>(value.Value())); break;
    case pkStream: WriteStream(name, &value.GetStream()); break;
    case pkInt64: WriteInt64(name, value.GetInt64()); break;
    default: break;
  }
}

void TObjectFilerObject::WriteBoolean(std::string_view name, bool value) { Property(name).SetBoolean(value); }
void TObjectFilerObject::WriteInteger(std::string_view name, std::int32_t value) {
  Property(name).SetInteger(value);
}
void TObjectFilerObject::WriteInt64(std::string_view name, std::int64_t value) { Property(name).SetInt64(value); }
void TObjectFilerObject::WriteFloat(std::string_view name, double value) { Property(name).SetFloat(value); }
void TObjectFilerObject::WriteString(std::string_view name, std::string_view value) {
  Property(name).SetString(std::string(value));
}
void TObjectFilerObject::WriteFont(std::string_view name, const TFilerFont& font) { Property(name).SetFont(font); }

void TObjectFilerObject::WriteStream(std::string_view name, TStream* stream) {
  TObjectProperty& p = Property(name);
  if (stream) p.SetStream(stream);
}

void TObjectFilerObject::WritePropertyValue(std::string_view name, TFilerWriter& writer) const {
  if (const TObjectProperty* p = properties_.FindByName(name)) p->WriteValue(writer);
}

void TObjectFilerObject::LoadFromReader(TObjectFiler* filer, TFilerReader& reader) {
  properties_.LoadFromReader(reader);
  objects_.LoadFromReader(filer, reader);
}

void TObjectFilerObject::SaveToWriter(TFilerWriter& writer) const {
  properties_.SaveToWriter(writer);
  objects_.SaveToWriter(writer);
}

// ---------------------------------------------------------------------------
// Filer

TObjectFilerObject* TObjectFiler::GetObject(std::string_view name) {
  if (TObjectFilerObject* o = objects_.FindByName(name)) return o;
  objects_.Add(std::make_unique<TObjectFilerObject>(std::string(name)));
  return objects_.GetItem(objects_.Count() - 1);
}

std::size_t TObjectFiler::Parse(const void* data, std::size_t size) {
  // The old nodes and the top list's storage go before the arena they may live in.
  objects_.ClearAndRelease();
  arena_.reset();
  sizeHint_.store(size, std::memory_order_relaxed);
  loadError_.clear();
  TFilerReader reader(data, size);
  try {
    if (reader.ReadString() != kSignature) return reader.Position();
  } catch (const Exception&) {
    return reader.Position();
  }
  try {
    fileType_ = reader.ReadString();
    version_ = reader.ReadFloat();
    // A tree takes a few times the bytes it was read from.
    arena_.reset(new filer_detail::TNodeArena(size * 4));
    filer_detail::TLoadScope scope(arena_.get());
    objects_.LoadFromReader(this, reader);
  } catch (const Exception& e) {
    loadError_ = e.Message().empty() ? std::string("damaged data") : e.Message();
    MessageDlg("An Error occured while loading data. The Error Message is: " + e.Message() + ".", mtInformation,
               {mbOK});
  }
  return reader.Position();
}

void TObjectFiler::LoadFromStream(TStream& stream) {
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    const std::string& bytes = memory->Bytes();  // parsed in place
    memory->SetPosition(static_cast<std::int64_t>(Parse(bytes.data(), bytes.size())));
    return;
  }
  const std::string bytes = stream.ReadAll();
  stream.SetPosition(static_cast<std::int64_t>(Parse(bytes.data(), bytes.size())));
}

void TObjectFiler::LoadFromBytes(std::string_view bytes) { Parse(bytes.data(), bytes.size()); }

void TObjectFiler::LoadFromFile(const std::string& fileName) {
  std::error_code ec;
  if (!fs::exists(fs::path(fileName), ec)) return;
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), std::strerror(errno)));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), std::strerror(err)));
  }
  // Read straight into the buffer the parse reads from (left uninitialised:
  // the read fills it); a file that grows meanwhile is read to its end.
  std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 65536;
  std::unique_ptr<char[]> bytes(new char[capacity]);
  std::size_t got = 0;
  for (;;) {
    if (got == capacity) {
      std::unique_ptr<char[]> larger(new char[2 * capacity]);
      std::memcpy(larger.get(), bytes.get(), got);
      bytes = std::move(larger);
      capacity *= 2;
    }
    const ssize_t n = ::read(fd, bytes.get() + got, capacity - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a read failure leaves what was read; the parse reports the cut
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  Parse(bytes.get(), got);
}

namespace {

// Bytes of a string as written, assuming no conversion changes its length
// (conversion to Windows-1252 only shortens a text).
std::size_t StringBytes(std::size_t n) { return n + (n < 256 ? 2 : 5); }

std::size_t ObjectsBytes(const TObjectFilerObjectList& objects);

std::size_t PropertiesBytes(const TObjectFilerPropertyList& properties) {
  std::size_t n = 2;
  for (int i = 0, count = properties.Count(); i < count; ++i) {
    const TObjectProperty& p = *properties.GetItem(i);
    n += StringBytes(p.Name().size()) + 2;
    switch (p.Kind()) {
      case pkBoolean: n += 1; break;
      case pkFloat: n += 11; break;
      case pkFont: n += StringBytes(p.Font().Name.size()) + 5 + 2 + 4 * 2 + 5; break;
      case pkInteger: n += 5; break;
      case pkString: {
        const auto* text = std::get_if<std::string>(&p.Value());
        n += StringBytes(text ? text->size() : 32);
        break;
      }
      case pkStream: n += 5 + p.StreamBytes().size(); break;
      case pkInt64: n += 9; break;
    }
  }
  return n;
}

std::size_t ObjectsBytes(const TObjectFilerObjectList& objects) {
  std::size_t n = 2;
  for (int i = 0, count = objects.Count(); i < count; ++i) {
    const TObjectFilerObject& o = *objects.GetItem(i);
    n += StringBytes(o.Name().size()) + PropertiesBytes(o.Properties()) + ObjectsBytes(o.Objects());
  }
  return n;
}

}  // namespace

void TObjectFiler::SaveToStream(TStream& stream) const {
  // Growing a large output step by step costs a copy and fresh pages each
  // time. A document is usually saved at about the size it was loaded or
  // last saved at; only a document never loaded or saved is measured first.
  auto* memory = dynamic_cast<TMemoryStream*>(&stream);
  const std::size_t start = memory ? static_cast<std::size_t>(memory->Position()) : 0;
  if (memory) {
    std::size_t size = sizeHint_.load(std::memory_order_relaxed);
    if (size == 0)
      size = StringBytes(std::strlen(kSignature)) + StringBytes(fileType_.size()) + 11 + ObjectsBytes(objects_);
    // A little over the hint: a document tends to grow between saves.
    memory->Reserve(start + size + size / 16);
  }
  TFilerWriter writer(stream);
  writer.WriteString(kSignature);
  writer.WriteString(fileType_);
  writer.WriteFloat(version_);
  objects_.SaveToWriter(writer);
  writer.Flush();
  if (memory) sizeHint_.store(static_cast<std::size_t>(memory->Position()) - start, std::memory_order_relaxed);
}

std::string TObjectFiler::SaveToBytes() const {
  TMemoryStream stream;
  SaveToStream(stream);
  return stream.TakeBytes();
}

void TObjectFiler::SaveToFile(const std::string& fileName) const { SaveBytesToFile(fileName, SaveToBytes()); }

void TObjectFiler::Assign(const TObjectFiler& source) {
  version_ = source.version_;
  fileType_ = source.fileType_;
  objects_.AddCopies(source.objects_);
}

std::unique_ptr<TObjectFiler> TObjectFiler::Clone() const {
  auto f = std::make_unique<TObjectFiler>();
  f->Assign(*this);
  return f;
}

// ---------------------------------------------------------------------------

namespace {

// The part between ".<name>." and ".tmp" of a save temporary: "<pid>-<hex>",
// or the bare hex of the earlier form, which carried no process.
bool ParseTemporaryTag(std::string_view tag, long& pid) {
  pid = 0;
  std::size_t dash = tag.find('-');
  std::string_view hex = tag;
  if (dash != std::string_view::npos) {
    std::string_view digits = tag.substr(0, dash);
    if (digits.empty() || digits.size() > 9) return false;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      pid = pid * 10 + (c - '0');
    }
    hex = tag.substr(dash + 1);
  }
  if (hex.empty() || hex.size() > 16) return false;
  return std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool ProcessRunning(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

int RemoveStaleSaveTemporaries(const std::string& folder, const std::string& fileName) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  if (ec) return 0;
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 7 || name.front() != '.' || !name.ends_with(".tmp")) continue;
    // ".<file>.<tag>.tmp": the tag follows the last dot before ".tmp".
    const std::string_view inner = std::string_view(name).substr(1, name.size() - 5);
    const std::size_t dot = inner.rfind('.');
    if (dot == std::string_view::npos || dot == 0) continue;
    if (!fileName.empty() && inner.substr(0, dot) != fileName) continue;
    long pid = 0;
    if (!ParseTemporaryTag(inner.substr(dot + 1), pid)) continue;
    // Without a process in the name, only beside the file it was saving.
    if (pid == 0 && fileName.empty() && !fs::exists(entry.path().parent_path() / inner.substr(0, dot), ec)) continue;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    const auto written = entry.last_write_time(ec);
    if (ec) continue;
    const bool old = now - written > std::chrono::hours(1);
    // A save still running here or in another live copy keeps its file; the
    // earlier form names no process and goes once it is old.
    const bool orphan = pid != 0 && !ProcessRunning(pid);
    if (!old && !orphan) continue;
    if (fs::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

void SaveBytesToFile(const std::string& fileName, std::string_view bytes) {
  auto createError = [&](int err) {
    return EFCreateError(Format("Cannot create file \"%s\". %s", fileName.c_str(), std::strerror(err)));
  };

  // Replace what a link points at, not the link.
  fs::path target(fileName);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::canonical(target, ec);
    if (!ec) target = resolved;
  }

  struct stat st {};
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) throw createError(EISDIR);

  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string base = target.filename().string();
  RemoveStaleSaveTemporaries(folder.string(), base);
  std::string temp;
  int fd = -1;
  // The process id in the name lets a later save tell a killed save's file from a running one's.
  const auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  const long pid = static_cast<long>(::getpid());
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = (folder / ("." + base +
                      Format(".%ld-%llx.tmp", pid, seed + static_cast<unsigned long long>(attempt) * 7919)))
               .string();
    // The kernel applies the umask to a new file, as for any file the program creates.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) throw createError(errno);
  }
  if (fd < 0) throw createError(EEXIST);

  auto fail = [&](int err, bool writing) {
    ::close(fd);
    ::unlink(temp.c_str());
    if (writing) throw EWriteError(Format("Stream write error: %s", std::strerror(err)));
    throw createError(err);
  };

  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, true);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) fail(errno, true);
  // The new file keeps the old one's permissions, a read-only file included.
  if (existed) ::fchmod(fd, st.st_mode & 07777);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw EWriteError(Format("Stream write error: %s", std::strerror(err)));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw createError(err);
  }
}

}  // namespace mivo
