#pragma once
// The benches' peer for "MIVO Int" price data: what a reader of the two
// files needs and nothing of the project's read path. The index
// "mexdex.dat" is read whole with read() and its entries parsed by offset;
// price slots come from "mexdat.dat" with one pread() of a security's run
// of slots and are decoded in place.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace plain {

class TPriceFolder {
public:
  struct TEntry {
    std::int32_t First = -1, Last = -1, Count = 0;
  };

  ~TPriceFolder() {
    if (Dat_ >= 0) ::close(Dat_);
  }

  // The folder holding "mexdex.dat" and "mexdat.dat", with a trailing "/".
  bool Open(const std::string& Folder) {
    std::string dex;
    {
      const int fd = ::open((Folder + "mexdex.dat").c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return false;
      char buffer[1 << 16];
      ssize_t r;
      while ((r = ::read(fd, buffer, sizeof buffer)) > 0) dex.append(buffer, static_cast<std::size_t>(r));
      ::close(fd);
    }
    if (dex.size() < 2619) return false;
    const std::int32_t dexHeader = Int(dex, 4), entries = Int(dex, 16);
    // Field layout from the header extension: count at 24, names at 25, types at 2525.
    const int fields = static_cast<unsigned char>(dex[24]);
    int offset = 0;
    for (int i = 0; i < fields; ++i) {
      const std::string name(dex.data() + 25 + 50 * i);
      const int type = static_cast<unsigned char>(dex[2525 + i]);
      if (name == "High") High_ = offset;
      if (name == "Close") Close_ = offset;
      offset += type <= 1 ? 1 : type == 2 ? 4 : 8;
    }
    for (std::int32_t n = 0; n < entries; ++n) {
      const std::size_t at = static_cast<std::size_t>(dexHeader) + static_cast<std::size_t>(n) * 48;
      if (at + 48 > dex.size() || Int(dex, at) != -2) continue;
      const char* e = dex.data() + at + 4;
      const std::string symbol(e, strnlen(e, 21));
      TEntry entry{Int(dex, at + 28), Int(dex, at + 32), Int(dex, at + 44)};
      Entries_.emplace(symbol + '\0' + std::to_string(Int(dex, at + 36)), entry);
    }
    Dat_ = ::open((Folder + "mexdat.dat").c_str(), O_RDONLY | O_CLOEXEC);
    if (Dat_ < 0) return false;
    std::int32_t head[6];
    if (::pread(Dat_, head, sizeof head, 0) != sizeof head) return false;
    DatHeader_ = head[1];
    Slot_ = head[2] + 4;
    return High_ >= 0 && Close_ >= 0;
  }

  const TEntry* Find(const std::string& Symbol, std::int32_t Occurrence) const {
    const auto it = Entries_.find(Symbol + '\0' + std::to_string(Occurrence));
    return it == Entries_.end() ? nullptr : &it->second;
  }

  // The newest Count records of a security, oldest first, as one pread of
  // the slots before its last one (where a security written whole keeps
  // them); records whose links say otherwise are followed one slot at a time.
  int Newest(const TEntry& Entry, int Count, std::vector<double>& Highs, std::vector<double>& Closes) {
    Highs.clear();
    Closes.clear();
    if (Entry.Last < 0 || Count <= 0) return 0;
    const int n = std::min(Count, Entry.Count);
    const int first = std::max(0, Entry.Last - n + 1);
    const std::size_t bytes = static_cast<std::size_t>(Entry.Last - first + 1) * static_cast<std::size_t>(Slot_);
    Buffer_.resize(bytes);
    if (::pread(Dat_, Buffer_.data(), bytes, DatHeader_ + static_cast<std::int64_t>(first) * Slot_) !=
        static_cast<ssize_t>(bytes))
      return 0;
    int k = Entry.Last;
    for (int i = 0; i < n && k >= 0; ++i) {
      const std::uint8_t* slot;
      if (k >= first) {
        slot = Buffer_.data() + static_cast<std::size_t>(k - first) * static_cast<std::size_t>(Slot_);
      } else {
        One_.resize(static_cast<std::size_t>(Slot_));
        if (::pread(Dat_, One_.data(), One_.size(), DatHeader_ + static_cast<std::int64_t>(k) * Slot_) != Slot_) break;
        slot = One_.data();
      }
      Highs.push_back(Double(slot + 20 + High_));
      Closes.push_back(Double(slot + 20 + Close_));
      std::memcpy(&k, slot + 8, 4);
    }
    std::reverse(Highs.begin(), Highs.end());
    std::reverse(Closes.begin(), Closes.end());
    return static_cast<int>(Closes.size());
  }

  // A security's whole run of slots in one read() from its first slot.
  std::size_t ReadAll(const TEntry& Entry, std::vector<std::uint8_t>& Bytes) {
    if (Entry.First < 0) return 0;
    Bytes.resize(static_cast<std::size_t>(Entry.Count) * static_cast<std::size_t>(Slot_));
    if (::lseek(Dat_, DatHeader_ + static_cast<std::int64_t>(Entry.First) * Slot_, SEEK_SET) < 0) return 0;
    std::size_t done = 0;
    while (done < Bytes.size()) {
      const ssize_t r = ::read(Dat_, Bytes.data() + done, Bytes.size() - done);
      if (r <= 0) break;
      done += static_cast<std::size_t>(r);
    }
    return done;
  }

  // The close of each slot ReadAll gave, in slot order.
  std::size_t DecodeCloses(const std::vector<std::uint8_t>& Bytes, std::size_t Count, std::vector<double>& Closes) const {
    Closes.resize(Count / static_cast<std::size_t>(Slot_));
    const std::uint8_t* slot = Bytes.data();
    for (double& close : Closes) {
      close = Double(slot + 20 + Close_);
      slot += Slot_;
    }
    return Closes.size();
  }

  std::size_t EntryCount() const { return Entries_.size(); }

private:
  static std::int32_t Int(const std::string& b, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  }
  static double Double(const std::uint8_t* p) {
    double v;
    std::memcpy(&v, p, 8);
    return v;
  }

  int Dat_ = -1;
  std::int64_t DatHeader_ = 0;
  int Slot_ = 0;
  int High_ = -1, Close_ = -1;
  std::unordered_map<std::string, TEntry> Entries_;
  std::vector<std::uint8_t> Buffer_, One_;
};

}  // namespace plain
