#include "core/Streams.h"

#include <algorithm>
#include <cstring>

#include "base/Exception.h"

namespace mivo {

void TStream::ReadBuffer(void* buffer, std::size_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::string TStream::ReadAll() {
  SetPosition(0);
  const std::int64_t size = Size();
  std::string out;
  if (size > 0) {
    out.resize(static_cast<std::size_t>(size));
    out.resize(Read(out.data(), out.size()));
  }
  return out;
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  if (pos_ >= data_.size()) return 0;
  const std::size_t n = std::min(count, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return 0;
  if (pos_ == data_.size()) {
    data_.append(static_cast<const char*>(buffer), count);
  } else {
    if (pos_ + count > data_.size()) data_.resize(pos_ + count);
    std::memcpy(data_.data() + pos_, buffer, count);
  }
  pos_ += count;
  return count;
}

void TMemoryStream::SetPosition(std::int64_t position) {
  pos_ = position < 0 ? 0 : static_cast<std::size_t>(position);
}

void TMemoryStream::SetSize(std::size_t size) {
  data_.resize(size);
  if (pos_ > size) pos_ = size;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  if (&source == this) return;
  SetBytes(source.ReadAll());
}

}  // namespace mivo
