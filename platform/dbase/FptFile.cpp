#include "platform/dbase/FptFile.h"

#include <algorithm>

#include "platform/dbase/DbfTypes.h"

namespace mivo::platform::dbf {

std::string TFptFile::BuildHeader(std::uint32_t blockSize, std::uint32_t nextFree) {
  std::string h(kFptHeaderSize, '\0');
  PutBE32(&h[0], nextFree);
  h[6] = static_cast<char>(blockSize >> 8);
  h[7] = static_cast<char>(blockSize & 0xFF);
  return h;
}

void TFptFile::Open(TFile file, bool writable) {
  file_ = std::move(file);
  writable_ = writable;
  const std::string name = file_.Path().string();
  std::uint64_t size = file_.Size();
  if (size < kFptHeaderSize) throw EDbfCorrupt("The memo file " + name + " is too short");
  char h[8];
  file_.ReadAt(0, h, sizeof h);
  blockSize_ = (static_cast<unsigned char>(h[6]) << 8) | static_cast<unsigned char>(h[7]);
  if (blockSize_ == 0) throw EDbfCorrupt("The memo file " + name + " is damaged: its block size is 0");
  nextFree_ = GetBE32(h);
  // After a crash the header may lag behind memos already written; never
  // hand out blocks below the end of the file.
  std::uint64_t endBlock = (size + blockSize_ - 1) / blockSize_;
  std::uint64_t firstData = (kFptHeaderSize + blockSize_ - 1) / blockSize_;
  // A next free block past the end of the file is damage: new memos go to
  // the end, not gigabytes beyond it.
  if (nextFree_ < firstData || nextFree_ != endBlock) {
    nextFree_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::max(endBlock, firstData), 0xFFFFFFFFu));
  }
}

void TFptFile::Close() { file_.Close(); }

void TFptFile::Refresh() {
  char h[4];
  file_.ReadAt(0, h, 4);
  // Only blocks another writer has written are taken as used.
  nextFree_ = std::max(nextFree_, std::min(GetBE32(h), EndBlock()));
}

std::uint32_t TFptFile::EndBlock() const {
  const std::uint64_t end = (file_.Size() + blockSize_ - 1) / blockSize_;
  const std::uint64_t firstData = (kFptHeaderSize + blockSize_ - 1) / blockSize_;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::max(end, firstData), 0xFFFFFFFFu));
}

std::string TFptFile::Read(std::uint32_t block) {
  const std::string name = file_.Path().string();
  std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize_;
  std::uint64_t size = file_.Size();
  if (start < kFptHeaderSize || start + 8 > size) {
    throw EDbfCorrupt("The memo file " + name + " is damaged: block " + std::to_string(block) + " lies outside it");
  }
  char h[8];
  file_.ReadAt(start, h, 8);
  std::uint32_t length = GetBE32(h + 4);
  if (length > kMaxMemoLength || length > size - start - 8) {
    throw EDbfCorrupt("The memo file " + name + " is damaged: the memo at block " + std::to_string(block) +
                      " runs past its end");
  }
  std::string out(length, '\0');
  if (length) file_.ReadAt(start + 8, out.data(), length);
  return out;
}

std::string TFptFile::BuildBlocks(const std::string& bytes, std::uint32_t blockSize) {
  const std::uint64_t blocks = (bytes.size() + 8 + blockSize - 1) / blockSize;
  std::string data(static_cast<std::size_t>(blocks * blockSize), '\0');
  PutBE32(&data[0], 1);
  PutBE32(&data[4], static_cast<std::uint32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), data.begin() + 8);
  return data;
}

std::uint32_t TFptFile::Write(const std::string& bytes) {
  if (bytes.empty()) return 0;
  if (!writable_) throw EDbfError("The memo file " + file_.Path().string() + " is read-only");
  if (bytes.size() > kMaxMemoLength) throw EDbfError("A memo for " + file_.Path().string() + " is too long");
  std::uint64_t blocks = (bytes.size() + 8 + blockSize_ - 1) / blockSize_;
  nextFree_ = std::min(nextFree_, EndBlock());
  if (nextFree_ + blocks > 0xFFFFFFFFull) throw EDbfError("The memo file " + file_.Path().string() + " is full");
  const std::string data = BuildBlocks(bytes, blockSize_);
  std::uint32_t block = nextFree_;
  file_.WriteAt(static_cast<std::uint64_t>(block) * blockSize_, data.data(), data.size());
  nextFree_ = static_cast<std::uint32_t>(block + blocks);
  char h[4];
  PutBE32(h, nextFree_);
  file_.WriteAt(0, h, 4);
  return block;
}

}  // namespace mivo::platform::dbf
