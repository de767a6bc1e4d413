#include "platform/Secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/SharedPerKey.h"

namespace mivo::platform {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[] = "MIVOSEC1";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

// Plain text held briefly in memory is wiped before it is freed.
struct Wiped {
  std::string bytes;
  ~Wiped() {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  }
};

TSharedPerKey<TSecretStore>& Stores() {
  static TSharedPerKey<TSecretStore> stores;
  return stores;
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool GetU32(const std::string& in, std::size_t& pos, std::uint32_t& v) {
  if (pos + 4 > in.size()) return false;
  v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[pos + i]);
  pos += 4;
  return true;
}

struct CipherContext {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* U(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

bool Seal(const std::string& key, const std::string& plain, std::string& out) {
  std::string nonce(kNonceSize, '\0');
  if (RAND_bytes(U(nonce), static_cast<int>(nonce.size())) != 1) return false;
  CipherContext c;
  std::string body(plain.size() + kTagSize, '\0');
  int len = 0, total = 0;
  if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, U(key), U(nonce)) != 1 ||
      EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic),
                        static_cast<int>(kMagicSize)) != 1 ||
      EVP_EncryptUpdate(c.ctx, U(body), &len, U(plain), static_cast<int>(plain.size())) != 1)
    return false;
  total = len;
  if (EVP_EncryptFinal_ex(c.ctx, U(body) + total, &len) != 1) return false;
  total += len;
  if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), U(body) + total) != 1)
    return false;
  body.resize(total + kTagSize);
  out = std::string(kMagic, kMagicSize) + nonce + body;
  return true;
}

bool Unseal(const std::string& key, const std::string& sealed, std::string& plain) {
  if (sealed.size() < kMagicSize + kNonceSize + kTagSize || sealed.compare(0, kMagicSize, kMagic) != 0) return false;
  const std::string nonce = sealed.substr(kMagicSize, kNonceSize);
  const std::size_t bodySize = sealed.size() - kMagicSize - kNonceSize - kTagSize;
  std::string tag = sealed.substr(sealed.size() - kTagSize);
  CipherContext c;
  plain.assign(bodySize, '\0');
  int len = 0, total = 0;
  if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, U(key), U(nonce)) != 1 ||
      EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic),
                        static_cast<int>(kMagicSize)) != 1 ||
      EVP_DecryptUpdate(c.ctx, U(plain), &len, U(sealed) + kMagicSize + kNonceSize, static_cast<int>(bodySize)) != 1)
    return false;
  total = len;
  if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), U(tag)) != 1 ||
      EVP_DecryptFinal_ex(c.ctx, U(plain) + total, &len) != 1) {
    OPENSSL_cleanse(plain.data(), plain.size());
    plain.clear();
    return false;
  }
  plain.resize(total + len);
  return true;
}

}  // namespace

TSecretStore::TSecretStore(fs::path folder) : folder_(std::move(folder)) {}

TSecretStore::~TSecretStore() {
  for (auto& [name, value] : values_) OPENSSL_cleanse(value.data(), value.size());
}

std::shared_ptr<TSecretStore> TSecretStore::Default() { return Open(ConfigFolder()); }

std::shared_ptr<TSecretStore> TSecretStore::Open(const fs::path& folder) {
  const std::string key = fs::absolute(folder).lexically_normal().string();
  return Stores().Get(key, [&] {
    std::shared_ptr<TSecretStore> store(new TSecretStore(key));
    store->Load();
    return store;
  });
}

bool TSecretStore::ReadKey(std::string& key) const {
  const fs::path file = folder_ / "secrets.key";
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  // The key must stay the user's own.
  if ((st.st_mode & 077) != 0) ::chmod(file.c_str(), 0600);
  if (!ReadWholeFile(file, key) || key.size() != kKeySize) {
    if (!key.empty()) OPENSSL_cleanse(key.data(), key.size());
    key.clear();
    return false;
  }
  return true;
}

std::string TSecretStore::EnsureKey() {
  std::string key;
  if (ReadKey(key)) return key;
  std::string error;
  if (!ForceFolders(folder_, 0700, &error)) throw ESecretStoreError("Cannot keep secrets: " + error);
  key.assign(kKeySize, '\0');
  if (RAND_bytes(U(key), static_cast<int>(key.size())) != 1) throw ESecretStoreError("Cannot make a secrets key");
  // Written under a temporary name and linked into place, so that of two
  // processes making a key at once one wins and the other reads it.
  const fs::path file = folder_ / "secrets.key";
  const fs::path temp = folder_ / ("secrets.key.new-" + std::to_string(::getpid()));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 &&
            ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  const bool linked = ok && ::link(temp.c_str(), file.c_str()) == 0;
  const int linkErrno = errno;
  ::unlink(temp.c_str());
  if (!linked) {
    OPENSSL_cleanse(key.data(), key.size());
    key.clear();
    if (ok && linkErrno == EEXIST && ReadKey(key)) return key;
    throw ESecretStoreError("Cannot write the secrets key in " + folder_.string());
  }
  if (int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return key;
}

void TSecretStore::Load() {
  const fs::path file = folder_ / "secrets.dat";
  RemoveStaleTemporaries(file);
  std::string sealed;
  if (!ReadWholeFile(file, sealed)) return;
  Wiped key, plain;
  bool ok = ReadKey(key.bytes) && Unseal(key.bytes, sealed, plain.bytes);
  std::size_t pos = 0;
  while (ok && pos < plain.bytes.size()) {
    std::uint32_t nameSize = 0, valueSize = 0;
    ok = GetU32(plain.bytes, pos, nameSize) && pos + nameSize <= plain.bytes.size();
    if (!ok) break;
    std::string name = plain.bytes.substr(pos, nameSize);
    pos += nameSize;
    ok = GetU32(plain.bytes, pos, valueSize) && pos + valueSize <= plain.bytes.size();
    if (!ok) break;
    values_[name] = plain.bytes.substr(pos, valueSize);
    pos += valueSize;
  }
  if (ok) return;
  for (auto& [name, value] : values_) OPENSSL_cleanse(value.data(), value.size());
  values_.clear();
  fs::path aside = file;
  aside += ".unreadable-" + std::to_string(std::time(nullptr));
  std::error_code ec;
  fs::rename(file, aside, ec);
  loadError_ = "the stored logins in " + file.string() + " cannot be read with this user's key";
  std::fprintf(stderr, "%s; they were moved to %s.\n", loadError_.c_str(), aside.c_str());
}

void TSecretStore::Save() {
  Wiped key, plain;
  key.bytes = EnsureKey();
  for (const auto& [name, value] : values_) {
    PutU32(plain.bytes, static_cast<std::uint32_t>(name.size()));
    plain.bytes += name;
    PutU32(plain.bytes, static_cast<std::uint32_t>(value.size()));
    plain.bytes += value;
  }
  std::string sealed;
  if (!Seal(key.bytes, plain.bytes, sealed)) throw ESecretStoreError("Cannot encipher the stored logins");
  std::string error;
  if (!WriteFileAtomically(folder_ / "secrets.dat", sealed, 0600, &error))
    throw ESecretStoreError("Cannot save the stored logins: " + error);
}

bool TSecretStore::Get(const std::string& name, std::string& value) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(name);
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

bool TSecretStore::Contains(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return values_.count(name) != 0;
}

std::vector<std::string> TSecretStore::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& entry : values_) names.push_back(entry.first);
  return names;
}

void TSecretStore::Put(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(name);
  const bool had = it != values_.end();
  if (had && it->second == value) return;
  std::string old = had ? it->second : std::string();
  values_[name] = value;
  try {
    Save();
  } catch (...) {
    if (had)
      values_[name] = old;
    else
      values_.erase(name);
    OPENSSL_cleanse(old.data(), old.size());
    throw;
  }
  OPENSSL_cleanse(old.data(), old.size());
}

bool TSecretStore::Remove(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(name);
  if (it == values_.end()) return false;
  std::string old = std::move(it->second);
  values_.erase(it);
  try {
    Save();
  } catch (...) {
    values_[name] = old;
    OPENSSL_cleanse(old.data(), old.size());
    throw;
  }
  OPENSSL_cleanse(old.data(), old.size());
  return true;
}

std::string TSecretStore::LoadError() const {
  std::lock_guard lock(mutex_);
  return loadError_;
}

}  // namespace mivo::platform
