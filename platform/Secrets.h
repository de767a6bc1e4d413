#pragma once
// The one store for logins and passwords. Values are enciphered with
// AES-256-GCM under a random key of this user, kept in a file that only the
// user can read; no value is ever written or logged in the clear.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Exception.h"

namespace mivo::platform {

MIVO_DECLARE_EXCEPTION(ESecretStoreError, Exception);

// Values by name. The names are not secret; the whole store is one
// enciphered file, replaced atomically on every change. Every object of the
// process that names the same folder shares one store. Thread-safe.
class TSecretStore {
public:
  // The store in `folder`: the key in "secrets.key" (0600, made on the first
  // Put) and the values in "secrets.dat" (0600).
  static std::shared_ptr<TSecretStore> Open(const std::filesystem::path& folder);
  // The user's store, in ConfigFolder().
  static std::shared_ptr<TSecretStore> Default();

  ~TSecretStore();
  TSecretStore(const TSecretStore&) = delete;
  TSecretStore& operator=(const TSecretStore&) = delete;

  bool Get(const std::string& name, std::string& value) const;
  bool Contains(const std::string& name) const;
  std::vector<std::string> Names() const;
  // Raises ESecretStoreError when the store cannot be written; it then holds
  // what it held before.
  void Put(const std::string& name, const std::string& value);
  // False when there was no such value. Raises like Put.
  bool Remove(const std::string& name);

  // Why values found at load time could not be read (the file was then set
  // aside as "secrets.dat.unreadable-<time>" and the store started empty).
  std::string LoadError() const;

private:
  explicit TSecretStore(std::filesystem::path folder);
  void Load();
  bool ReadKey(std::string& key) const;
  std::string EnsureKey();
  void Save();

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> values_;
  std::string loadError_;
};

}  // namespace mivo::platform
