#include "platform/Zip.h"

#include <zip.h>

#include <fstream>

#include "platform/FileLookup.h"

namespace mivo::platform {
namespace fs = std::filesystem;

namespace {

std::string ZipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string s = zip_error_strerror(&e);
  zip_error_fini(&e);
  return s;
}

// Lexically inside: no part of `rel` climbs out once normalised.
bool StaysInside(const fs::path& folder, const fs::path& target) {
  fs::path base = fs::weakly_canonical(folder);
  fs::path full = fs::weakly_canonical(target);
  auto b = base.begin(), f = full.begin();
  for (; b != base.end(); ++b, ++f) {
    if (b->empty()) continue;  // trailing separator
    if (f == full.end() || *f != *b) return false;
  }
  return true;
}

}  // namespace

bool IsSafeEntryPath(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('\0') != std::string::npos) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // "C:..."
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

struct TZipReader::Impl {
  zip_t* archive = nullptr;
  std::string memory;  // kept alive while the archive reads from it
  std::string password;
  std::uint64_t archiveSize = 0;
  std::vector<std::uint16_t> methods;  // compression method per listed entry

  // Checks the declared sizes against the archive before anything is
  // allocated: the packed data must fit in the archive, stored data is as
  // long as it is packed, deflate packs no better than about 1:1032.
  void CheckSizes(const TZipEntry& e, std::uint16_t method, std::uint64_t limit) const {
    if (e.Size > limit) throw EZipError("Zip entry too large: " + e.Name);
    if (e.CompressedSize > archiveSize) throw EZipError("Damaged zip entry " + e.Name + ": it is larger than the archive");
    if (method == ZIP_CM_STORE && e.Size != e.CompressedSize && !e.Encrypted) throw EZipError("Damaged zip entry " + e.Name);
    if (method == ZIP_CM_DEFLATE && e.Size > e.CompressedSize * 1100 + 1024) throw EZipError("Damaged zip entry " + e.Name);
  }

  // Reads the entry in pieces, each handed to `sink`; EZipError when the
  // data is longer or shorter than declared.
  template <class Sink>
  void Stream(const TZipEntry& e, Sink&& sink) const {
    zip_file_t* f = zip_fopen_index(archive, e.ArchiveIndex, 0);
    if (!f) throw EZipError("Cannot unpack zip entry " + e.Name + ": " + zip_strerror(archive));
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    try {
      for (;;) {
        zip_int64_t got = zip_fread(f, buffer.data(), buffer.size());
        if (got < 0) throw EZipError("Cannot unpack zip entry " + e.Name + ": " + zip_file_strerror(f));
        if (got == 0) break;
        total += static_cast<std::uint64_t>(got);
        if (total > e.Size) throw EZipError("Damaged zip entry " + e.Name);
        sink(buffer.data(), static_cast<std::size_t>(got));
      }
    } catch (...) {
      zip_fclose(f);
      throw;
    }
    zip_fclose(f);
    if (total != e.Size) throw EZipError("Damaged zip entry " + e.Name);
  }
};

TZipReader::TZipReader() : impl_(std::make_unique<Impl>()) {}
TZipReader::~TZipReader() { Close(); }

bool TZipReader::IsOpen() const { return impl_->archive != nullptr; }

void TZipReader::Close() {
  if (impl_->archive) zip_discard(impl_->archive);
  impl_->archive = nullptr;
  impl_->memory.clear();
  impl_->methods.clear();
  impl_->archiveSize = 0;
  entries_.clear();
}

void TZipReader::SetPassword(const std::string& password) {
  impl_->password = password;
  if (impl_->archive) zip_set_default_password(impl_->archive, password.empty() ? nullptr : password.c_str());
}

void TZipReader::OpenFile(const fs::path& file) {
  Close();
  std::error_code ec;
  // An empty file would open as an archive without entries.
  if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0)
    throw EZipError("Cannot open zip archive " + file.string() + ": Not a zip archive");
  int err = 0;
  impl_->archive = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (!impl_->archive) throw EZipError("Cannot open zip archive " + file.string() + ": " + ZipErrorText(err));
  impl_->archiveSize = fs::file_size(file, ec);
  if (ec) impl_->archiveSize = 0;
  Load();
}

void TZipReader::OpenMemory(std::string bytes) {
  Close();
  if (bytes.empty()) throw EZipError("Cannot read zip archive: Not a zip archive");
  impl_->memory = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(impl_->memory.data(), impl_->memory.size(), 0, &error);
  if (!src) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw EZipError("Cannot read zip archive: " + text);
  }
  impl_->archive = zip_open_from_source(src, ZIP_RDONLY, &error);
  if (!impl_->archive) {
    zip_source_free(src);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    impl_->memory.clear();
    throw EZipError("Cannot read zip archive: " + text);
  }
  zip_error_fini(&error);
  impl_->archiveSize = impl_->memory.size();
  Load();
}

void TZipReader::Load() {
  if (!impl_->password.empty()) zip_set_default_password(impl_->archive, impl_->password.c_str());
  zip_int64_t n = zip_get_num_entries(impl_->archive, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    TZipEntry e;
    e.Name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
    e.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.CompressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    e.ModifiedTime = (st.valid & ZIP_STAT_MTIME) ? static_cast<std::int64_t>(st.mtime) : 0;
    e.Encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    e.IsDirectory = !e.Name.empty() && e.Name.back() == '/';
    e.ArchiveIndex = static_cast<zip_uint64_t>(i);
    entries_.push_back(std::move(e));
    impl_->methods.push_back((st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_DEFLATE);
  }
}

int TZipReader::IndexOf(const std::string& name, bool ignoreCase) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (ignoreCase ? SameTextIgnoringCase(entries_[i].Name, name) : entries_[i].Name == name)
      return static_cast<int>(i);
  return -1;
}

std::string TZipReader::ExtractToMemory(const std::string& name) const {
  int i = IndexOf(name);
  if (i < 0) throw EZipError("Zip entry not found: " + name);
  return ExtractToMemory(i);
}

std::string TZipReader::ExtractToMemory(int index) const {
  if (!impl_->archive || index < 0 || index >= Count()) throw EZipError("Zip entry index out of range");
  const TZipEntry& e = entries_[static_cast<std::size_t>(index)];
  impl_->CheckSizes(e, impl_->methods[static_cast<std::size_t>(index)], kMaxEntrySize);
  // Grown with the data actually unpacked, never to a size only declared.
  std::string out;
  impl_->Stream(e, [&out](const char* data, std::size_t n) { out.append(data, n); });
  return out;
}

fs::path TZipReader::ExtractToFolder(const std::string& name, const fs::path& folder) const {
  if (!IsSafeEntryPath(name)) throw EZipError("Unsafe path in zip archive: " + name);
  std::string rel = name;
  for (char& c : rel)
    if (c == '\\') c = '/';
  fs::path target = folder / fs::path(rel).relative_path();
  if (!StaysInside(folder, target)) throw EZipError("Unsafe path in zip archive: " + name);
  int index = IndexOf(name);
  if (index < 0) throw EZipError("Zip entry not found: " + name);
  std::error_code ec;
  if (entries_[static_cast<std::size_t>(index)].IsDirectory) {
    fs::create_directories(target, ec);
    if (ec) throw EZipError("Cannot create folder " + target.string());
    return target;
  }
  WriteEntry(index, target, folder);
  return target;
}

void TZipReader::ExtractEntryTo(int index, const fs::path& target, const fs::path& root) const {
  if (!impl_->archive || index < 0 || index >= Count()) throw EZipError("Zip entry index out of range");
  if (!StaysInside(root, target) || target.filename().empty())
    throw EZipError("Unsafe path in zip archive: " + entries_[static_cast<std::size_t>(index)].Name);
  WriteEntry(index, target, root);
}

void TZipReader::WriteEntry(int index, const fs::path& target, const fs::path& root) const {
  const TZipEntry& e = entries_[static_cast<std::size_t>(index)];
  impl_->CheckSizes(e, impl_->methods[static_cast<std::size_t>(index)], kMaxFileEntrySize);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  // Checked again now that the folders exist: a link among them could lead outside.
  if (!StaysInside(root, target)) throw EZipError("Unsafe path in zip archive: " + e.Name);
  // Unpacked into a file beside the target, which takes its name only once whole.
  fs::path partial = target;
  partial += ".~unzip";
  try {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) throw EZipError("Cannot write " + target.string());
    impl_->Stream(e, [&](const char* data, std::size_t n) {
      out.write(data, static_cast<std::streamsize>(n));
      if (!out) throw EZipError("Cannot write " + target.string());
    });
    out.close();
    if (!out) throw EZipError("Cannot write " + target.string());
    fs::rename(partial, target, ec);
    if (ec) throw EZipError("Cannot write " + target.string() + ": " + ec.message());
  } catch (...) {
    fs::remove(partial, ec);
    throw;
  }
}

void TZipReader::ExtractAll(const fs::path& folder) const {
  for (const TZipEntry& e : entries_)
    if (!IsSafeEntryPath(e.Name)) throw EZipError("Unsafe path in zip archive: " + e.Name);
  for (const TZipEntry& e : entries_) ExtractToFolder(e.Name, folder);
}

struct TZipWriter::Impl {
  zip_t* archive = nullptr;
  std::vector<std::unique_ptr<std::string>> buffers;  // libzip reads them on close
};

TZipWriter::TZipWriter() : impl_(std::make_unique<Impl>()) {}

TZipWriter::~TZipWriter() {
  if (impl_->archive) zip_discard(impl_->archive);
}

void TZipWriter::Create(const fs::path& file) {
  if (impl_->archive) zip_discard(impl_->archive);
  impl_->buffers.clear();
  int err = 0;
  impl_->archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!impl_->archive) throw EZipError("Cannot create zip archive " + file.string() + ": " + ZipErrorText(err));
}

void TZipWriter::AddFromMemory(const std::string& name, const std::string& bytes) {
  if (!impl_->archive) throw EZipError("No zip archive open for writing");
  impl_->buffers.push_back(std::make_unique<std::string>(bytes));
  const std::string& b = *impl_->buffers.back();
  zip_source_t* src = zip_source_buffer(impl_->archive, b.data(), b.size(), 0);
  if (!src) throw EZipError(std::string("Cannot add zip entry: ") + zip_strerror(impl_->archive));
  if (zip_file_add(impl_->archive, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    zip_source_free(src);
    throw EZipError(std::string("Cannot add zip entry: ") + zip_strerror(impl_->archive));
  }
}

bool TZipWriter::AddFiles(const std::vector<TFileToAdd>& files, const TBeforeFile& beforeEach) {
  if (!impl_->archive) throw EZipError("No zip archive open for writing");
  const int total = static_cast<int>(files.size());
  for (int i = 0; i < total; ++i) {
    const TFileToAdd& f = files[static_cast<std::size_t>(i)];
    if (beforeEach && !beforeEach(f, i + 1, total)) return false;
    // Read from disk while the archive is written, never held in memory.
    zip_source_t* src = zip_source_file(impl_->archive, f.File.c_str(), 0, -1);
    if (!src) throw EZipError("Cannot add " + f.File.string() + ": " + zip_strerror(impl_->archive));
    if (zip_file_add(impl_->archive, f.Name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(src);
      throw EZipError("Cannot add " + f.File.string() + ": " + zip_strerror(impl_->archive));
    }
  }
  return true;
}

void TZipWriter::Discard() {
  if (impl_->archive) zip_discard(impl_->archive);
  impl_->archive = nullptr;
  impl_->buffers.clear();
}

void TZipWriter::Close() {
  if (!impl_->archive) return;
  if (zip_close(impl_->archive) != 0) {
    std::string text = zip_strerror(impl_->archive);
    zip_discard(impl_->archive);
    impl_->archive = nullptr;
    impl_->buffers.clear();
    throw EZipError("Cannot write zip archive: " + text);
  }
  impl_->archive = nullptr;
  impl_->buffers.clear();
}

}  // namespace mivo::platform
