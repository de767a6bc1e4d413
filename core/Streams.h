#pragma once
// Streams of bytes: the interface documents are read from and written to, and
// a growable stream in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace mivo {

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

}  // namespace mivo
