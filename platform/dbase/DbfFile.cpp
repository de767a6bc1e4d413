#include "platform/dbase/DbfFile.h"

#include <algorithm>
#include <cstring>

namespace mivo::platform::dbf {

namespace {

constexpr std::size_t kAutoFlushBytes = 4 << 20;
constexpr char kEofMark = 0x1A;
constexpr char kHeaderEnd = 0x0D;

void PutDate(char* p) {
  TDateTime now = Today();
  int y = 0, m = 0, d = 0;
  DecodeDate(now, y, m, d);
  p[0] = static_cast<char>(std::clamp(y - 1900, 0, 255));
  p[1] = static_cast<char>(m);
  p[2] = static_cast<char>(d);
}

bool ValidNameChar(char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (first) return c == '_';
  return c == '_' || (c >= '0' && c <= '9');
}

// Width rules shared by reading and creating; empty when fine.
std::string CheckWidth(char type, int width, int decimals) {
  switch (type) {
    case 'C':
      // The width is one header byte, so 255 fits as it stands.
      if (width < 1 || width > 255) return "width must be 1 to 255";
      return {};
    case 'N':
    case 'F':
      if (width < 1 || width > 32) return "width must be 1 to 32";
      if (decimals < 0 || (decimals > 0 && decimals >= width)) return "decimals must be below the width";
      return {};
    case 'L': return width == 1 ? std::string() : "width must be 1";
    case 'D': return width == 8 ? std::string() : "width must be 8";
    case 'M': return (width == 10 || width == 4) ? std::string() : "width must be 10";
    case 'I': return width == 4 ? std::string() : "width must be 4";
  }
  return "type must be C, N, F, L, D, M or I";
}

}  // namespace

void TDbfFile::Open(TFile file, bool writable) {
  Close();
  file_ = std::move(file);
  writable_ = writable;
  const std::string name = file_.Path().string();
  std::uint64_t size = file_.Size();
  if (size < kDbfHeaderSize + 1) throw EDbfCorrupt("The file " + name + " is too short to be a table");
  char head[kDbfHeaderSize];
  file_.ReadAt(0, head, sizeof head);
  std::uint32_t headerLength = Get16(head + 8);
  if (headerLength < kDbfHeaderSize + kDbfFieldSize + 1) {
    throw EDbfCorrupt("The file " + name + " is not a table: its header is too short");
  }
  if (headerLength > size) {
    throw EDbfCorrupt("The file " + name + " is damaged: its header is longer than the file");
  }
  std::vector<char> header(headerLength);
  file_.ReadAt(0, header.data(), header.size());
  ParseHeader(header.data(), size);
  map_.Map(file_);
}

void TDbfFile::ParseHeader(const char* h, std::uint64_t size) {
  const std::string name = file_.Path().string();
  version_ = static_cast<unsigned char>(h[0]);
  headerLength_ = Get16(h + 8);
  recordLength_ = Get16(h + 10);
  headerCount_ = Get32(h + 4);
  flags_ = static_cast<unsigned char>(h[28]);
  fields_.clear();
  std::uint32_t offset = 1;
  std::size_t pos = kDbfHeaderSize;
  while (pos + kDbfFieldSize <= headerLength_ && h[pos] != kHeaderEnd) {
    const char* d = h + pos;
    TFieldLayout f;
    std::size_t len = 0;
    while (len < 11 && d[len] != '\0') ++len;
    f.Name.assign(d, len);
    for (auto& c : f.Name) c = UpperByte(c);
    bool nameOk = !f.Name.empty() && len <= 10;
    for (std::size_t i = 0; nameOk && i < f.Name.size(); ++i) nameOk = ValidNameChar(f.Name[i], i == 0);
    if (!nameOk) throw EDbfCorrupt("The file " + name + " is not a table: field " + std::to_string(fields_.size() + 1) + " has no valid name");
    f.Type = static_cast<char>(UpperByte(d[11]));
    f.Width = static_cast<unsigned char>(d[16]);
    f.Decimals = static_cast<unsigned char>(d[17]);
    if (f.Type == 'C' && f.Decimals > 0 && version_ != 0x03) {
      // FoxPro keeps the high byte of long character widths in the decimals.
      f.Width += f.Decimals * 256;
      f.Decimals = 0;
    }
    if (f.Type != 'N' && f.Type != 'F') f.Decimals = 0;
    if (std::string why = CheckWidth(f.Type, f.Width, f.Decimals); !why.empty()) {
      if (std::string("CNFLDMI").find(f.Type) == std::string::npos) {
        throw EDbfError("The table " + name + " has field " + f.Name + " of type '" + std::string(1, f.Type) +
                        "', which this engine does not read");
      }
      if (!(f.Type == 'C' && f.Width > 255 && f.Width <= 65000)) {
        throw EDbfCorrupt("The file " + name + " is damaged: field " + f.Name + ": " + why);
      }
    }
    f.Offset = static_cast<int>(offset);
    offset += static_cast<std::uint32_t>(f.Width);
    fields_.push_back(std::move(f));
    pos += kDbfFieldSize;
  }
  if (fields_.empty()) throw EDbfCorrupt("The file " + name + " is not a table: it has no fields");
  if (offset != recordLength_) {
    throw EDbfCorrupt("The file " + name + " is damaged: its record length does not match its fields");
  }
  // Every complete record counts; a header count beyond the file's end, or
  // records written after it, come from a crash during an append.
  std::uint64_t available = (size - headerLength_) / recordLength_;
  std::uint64_t count = std::min<std::uint64_t>(headerCount_, available);
  if (count == headerCount_) {
    // Records past the header's count: their deletion marks, read in large
    // blocks (a header that says 0 in front of a large file is read once).
    const std::uint64_t limit = std::min<std::uint64_t>(available, 0xFFFFFFF0u);
    const std::uint64_t perBlock = std::max<std::uint64_t>(1, (std::uint64_t{4} << 20) / recordLength_);
    std::vector<char> block;
    bool ended = false;
    while (!ended && count < limit) {
      const std::uint64_t n = std::min(perBlock, limit - count);
      block.resize(static_cast<std::size_t>((n - 1) * recordLength_ + 1));
      file_.ReadAt(headerLength_ + count * recordLength_, block.data(), block.size());
      for (std::uint64_t i = 0; i < n; ++i) {
        const char mark = block[static_cast<std::size_t>(i * recordLength_)];
        if (mark != ' ' && mark != '*') {
          ended = true;
          break;
        }
        ++count;
      }
    }
  }
  count_ = flushed_ = static_cast<std::uint32_t>(count);
  std::uint64_t exact = headerLength_ + count * recordLength_;
  needsRepair_ = count_ != headerCount_ || !(size == exact || size == exact + 1);
  pending_.clear();
  stamped_ = false;
}

void TDbfFile::Close() {
  map_.Unmap();
  file_.Close();
  fields_.clear();
  pending_.clear();
  count_ = flushed_ = headerCount_ = 0;
}

bool TDbfFile::HasMemoFields() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const TFieldLayout& f) { return f.Type == 'M'; });
}

const char* TDbfFile::Record(std::uint32_t recNo) {
  if (recNo > flushed_) return pending_.data() + static_cast<std::size_t>(recNo - flushed_ - 1) * recordLength_;
  std::uint64_t offset = headerLength_ + static_cast<std::uint64_t>(recNo - 1) * recordLength_;
  if (!map_.Ensure(file_, offset + recordLength_)) {
    throw EDbfCorrupt("The file " + file_.Path().string() + " is truncated");
  }
  return map_.Data() + offset;
}

void TDbfFile::WriteHeaderFields() {
  char h[8];
  h[0] = static_cast<char>(version_);
  PutDate(h + 1);
  Put32(h + 4, count_);
  file_.WriteAt(1, h + 1, 7);
  headerCount_ = count_;
  stamped_ = true;
}

void TDbfFile::WriteRecord(std::uint32_t recNo, const char* data) {
  if (recNo > flushed_) {
    std::memcpy(pending_.data() + static_cast<std::size_t>(recNo - flushed_ - 1) * recordLength_, data, recordLength_);
    return;
  }
  file_.WriteAt(headerLength_ + static_cast<std::uint64_t>(recNo - 1) * recordLength_, data, recordLength_);
  if (!stamped_) WriteHeaderFields();
}

void TDbfFile::WriteDeletionMark(std::uint32_t recNo, char mark) {
  if (recNo > flushed_) {
    pending_[static_cast<std::size_t>(recNo - flushed_ - 1) * recordLength_] = mark;
    return;
  }
  file_.WriteAt(headerLength_ + static_cast<std::uint64_t>(recNo - 1) * recordLength_, &mark, 1);
  if (!stamped_) WriteHeaderFields();
}

std::uint32_t TDbfFile::AppendRecord(const char* data) {
  if (count_ >= 0xFFFFFFF0u) throw EDbfError("The table " + file_.Path().string() + " is full");
  pending_.insert(pending_.end(), data, data + recordLength_);
  ++count_;
  if (pending_.size() >= kAutoFlushBytes) {
    // Records only; the header follows at the next Flush.
    pending_.push_back(kEofMark);
    file_.WriteAt(headerLength_ + static_cast<std::uint64_t>(flushed_) * recordLength_, pending_.data(), pending_.size());
    pending_.clear();
    flushed_ = count_;
  }
  return count_;
}

bool TDbfFile::DiscardPendingAppend(std::uint32_t recNo) {
  if (recNo != count_ || recNo <= flushed_ || pending_.size() < recordLength_) return false;
  pending_.resize(pending_.size() - recordLength_);
  --count_;
  return true;
}

void TDbfFile::Flush() {
  if (!pending_.empty()) {
    pending_.push_back(kEofMark);
    try {
      file_.WriteAt(headerLength_ + static_cast<std::uint64_t>(flushed_) * recordLength_, pending_.data(),
                    pending_.size());
    } catch (...) {
      // The records stay pending as they were, without the end mark.
      pending_.pop_back();
      throw;
    }
    pending_.clear();
    flushed_ = count_;
  }
  if (headerCount_ != count_) WriteHeaderFields();
}

void TDbfFile::Repair() {
  if (!needsRepair_ || !writable_) return;
  Flush();
  std::uint64_t exact = headerLength_ + static_cast<std::uint64_t>(flushed_) * recordLength_;
  file_.Truncate(exact);
  char eof = kEofMark;
  file_.WriteAt(exact, &eof, 1);
  WriteHeaderFields();
  map_.Map(file_);
  needsRepair_ = false;
}

void TDbfFile::SetIndexFlag(bool on) {
  unsigned char want = on ? (flags_ | 0x01) : (flags_ & ~0x01);
  if (want == flags_) return;
  flags_ = want;
  char b = static_cast<char>(flags_);
  file_.WriteAt(28, &b, 1);
}

bool TDbfFile::Refresh() {
  if (!pending_.empty()) return false;
  char c[4];
  file_.ReadAt(4, c, 4);
  std::uint32_t disk = Get32(c);
  if (disk == headerCount_ && disk == count_) return false;
  std::uint64_t size = file_.Size();
  std::uint64_t available = size > headerLength_ ? (size - headerLength_) / recordLength_ : 0;
  std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(disk, available));
  bool changed = n != count_;
  headerCount_ = disk;
  count_ = flushed_ = n;
  return changed;
}

std::vector<TFieldLayout> TDbfFile::LayoutFields(const std::vector<TDbfFieldDef>& defs, const std::string& table) {
  if (defs.empty()) throw EDbfError("Cannot create table " + table + ": it has no fields");
  std::vector<TFieldLayout> out;
  int offset = 1;
  for (const auto& d : defs) {
    TFieldLayout f;
    for (char c : d.Name) f.Name.push_back(UpperByte(c));
    bool nameOk = !f.Name.empty() && f.Name.size() <= 10;
    for (std::size_t i = 0; nameOk && i < f.Name.size(); ++i) nameOk = ValidNameChar(f.Name[i], i == 0);
    if (!nameOk) throw EDbfError("Cannot create table " + table + ": \"" + d.Name + "\" is not a valid field name");
    for (const auto& o : out) {
      if (o.Name == f.Name) throw EDbfError("Cannot create table " + table + ": field " + f.Name + " is defined twice");
    }
    f.Type = UpperByte(d.Type);
    f.Width = d.Width;
    f.Decimals = (f.Type == 'N' || f.Type == 'F') ? d.Decimals : 0;
    switch (f.Type) {
      case 'L': f.Width = 1; break;
      case 'D': f.Width = 8; break;
      case 'M': f.Width = 10; break;
      case 'I': f.Width = 4; break;
      default: break;
    }
    if (std::string why = CheckWidth(f.Type, f.Width, f.Decimals); !why.empty()) {
      throw EDbfError("Cannot create table " + table + ": field " + f.Name + ": " + why);
    }
    f.Offset = offset;
    offset += f.Width;
    out.push_back(std::move(f));
  }
  if (offset > 65535) throw EDbfError("Cannot create table " + table + ": the record is too long");
  return out;
}

std::string TDbfFile::BuildHeader(const std::vector<TFieldLayout>& fields, bool hasIndex, std::uint32_t count) {
  bool memo = std::any_of(fields.begin(), fields.end(), [](const TFieldLayout& f) { return f.Type == 'M'; });
  std::size_t length = kDbfHeaderSize + fields.size() * kDbfFieldSize + 1;
  std::string h(length, '\0');
  h[0] = static_cast<char>(memo ? 0xF5 : 0x03);
  PutDate(&h[1]);
  Put32(&h[4], count);
  Put16(&h[8], static_cast<std::uint32_t>(length));
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.Width;
  Put16(&h[10], static_cast<std::uint32_t>(recordLength));
  h[28] = hasIndex ? 0x01 : 0x00;
  h[29] = 0x03;  // Windows ANSI
  for (std::size_t i = 0; i < fields.size(); ++i) {
    char* d = &h[kDbfHeaderSize + i * kDbfFieldSize];
    std::memcpy(d, fields[i].Name.data(), std::min<std::size_t>(fields[i].Name.size(), 10));
    d[11] = fields[i].Type;
    Put32(d + 12, static_cast<std::uint32_t>(fields[i].Offset));
    d[16] = static_cast<char>(fields[i].Width & 0xFF);
    d[17] = static_cast<char>(fields[i].Decimals);
  }
  h[length - 1] = kHeaderEnd;
  return h;
}

}  // namespace mivo::platform::dbf
