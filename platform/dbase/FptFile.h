#pragma once
// The .fpt memo file in the FoxPro layout: a 512-byte header holding the next
// free block (big-endian) and the block size, then memos each starting on a
// block: type (1 = text) and length, big-endian, then the bytes. Changed memos
// are written to new blocks, so the old text stays whole until the record
// points elsewhere; Pack compacts the file.
#include <cstdint>
#include <string>

#include "platform/dbase/DbfIo.h"

namespace mivo::platform::dbf {

constexpr std::uint32_t kFptHeaderSize = 512;
constexpr std::uint32_t kFptDefaultBlockSize = 64;
// The longest memo written or read; a longer length in a file is damage.
constexpr std::uint32_t kMaxMemoLength = 256u << 20;

class TFptFile {
public:
  // EDbfCorrupt naming the file for a bad header.
  void Open(TFile file, bool writable);
  void Close();
  bool IsOpen() const { return file_.Valid(); }
  TFile& File() { return file_; }
  std::uint32_t BlockSize() const { return blockSize_; }

  // The memo at a block; EDbfCorrupt when the block lies outside the file.
  std::string Read(std::uint32_t block);
  // Writes a memo into new blocks and answers the first; 0 for empty text.
  std::uint32_t Write(const std::string& bytes);
  // For shared tables: adopts the next free block another process wrote.
  void Refresh();

  // The header of an empty memo file.
  static std::string BuildHeader(std::uint32_t blockSize, std::uint32_t nextFree);
  // One text memo as the whole blocks it takes: type and length, the bytes,
  // zeros to the end of the last block.
  static std::string BuildBlocks(const std::string& bytes, std::uint32_t blockSize);

private:
  // The first block past the end of the file.
  std::uint32_t EndBlock() const;

  TFile file_;
  bool writable_ = false;
  std::uint32_t blockSize_ = kFptDefaultBlockSize;
  std::uint32_t nextFree_ = 0;
};

}  // namespace mivo::platform::dbf
