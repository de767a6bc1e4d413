#pragma once
// HKEY_CURRENT_USER of the program: keys holding integer, string and binary
// values, kept in a hive file of our own under the config folder. The hive
// file is a Windows .reg text, so it can be read and mended by hand, and the
// same text is what one key's export and import use.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"

namespace mivo::platform {

MIVO_DECLARE_EXCEPTION(ERegistryException, Exception);

// Windows value type codes. The program writes REG_SZ, REG_DWORD and
// REG_BINARY; the others are kept as they arrive in imported files.
enum TRegValueType : std::uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

// The class library's view of a value's type.
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegValue {
  std::string Name;  // "" is the key's default value
  std::uint32_t Type = REG_SZ;
  // REG_SZ, REG_EXPAND_SZ: UTF-8 text. REG_MULTI_SZ: UTF-8 items, each ended
  // by '\0'. Any other type: the raw bytes (REG_DWORD: 4 bytes, little-endian).
  std::string Data;
};

inline constexpr char kCurrentUserRoot[] = "HKEY_CURRENT_USER";

struct TRegKeyNode;

// One hive file held in memory. Every TRegistry of the process that names
// the same file shares one hive: it is loaded once and saved after each
// change (or once at the end of an update bracket), always atomically.
class TRegistryHive {
public:
  // The hive kept in `file` (created on the first change when missing).
  static std::shared_ptr<TRegistryHive> Open(const std::filesystem::path& file);
  // The user's hive: ConfigFolder()/registry.reg.
  static std::shared_ptr<TRegistryHive> Default();
  static std::filesystem::path DefaultFile();

  ~TRegistryHive();
  TRegistryHive(const TRegistryHive&) = delete;
  TRegistryHive& operator=(const TRegistryHive&) = delete;

  const std::filesystem::path& FileName() const { return file_; }
  // Why the file found at load time could not be read (it was then set aside
  // beside the hive as "<name>.broken-<time>" and the hive started empty).
  std::string LoadError() const;

  // Changes between BeginUpdate and the matching EndUpdate are saved once,
  // when the outermost bracket ends. EndUpdate raises ERegistryException
  // when that save fails (the changes stay in memory and are saved with the
  // next change).
  void BeginUpdate();
  void EndUpdate();
  // Saves pending changes now; false with the reason when the file cannot be written.
  bool Flush(std::string* error = nullptr);

private:
  friend class TRegistry;
  explicit TRegistryHive(std::filesystem::path file);
  void Load();
  // Marks a change; saves unless an update bracket is open. Caller holds mutex_.
  void Changed();
  bool SaveLocked(std::string* error);

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::unique_ptr<TRegKeyNode> root_;
  int updateDepth_ = 0;
  bool dirty_ = false;
  std::string loadError_;
  std::string notice_;  // what was set aside, told to the user once
};

// Brackets a group of writes so that the hive is saved once; never throws.
class TRegistryUpdate {
public:
  explicit TRegistryUpdate(std::shared_ptr<TRegistryHive> hive);
  ~TRegistryUpdate();
  TRegistryUpdate(const TRegistryUpdate&) = delete;
  TRegistryUpdate& operator=(const TRegistryUpdate&) = delete;

private:
  std::shared_ptr<TRegistryHive> hive_;
};

// The registry accessor, shaped like the class library's TRegistry with its
// root at HKEY_CURRENT_USER. Key paths are names separated by '\'; a path
// starting with '\' begins at the root, any other is relative to the open
// key (the root when none is open). Key and value names compare ignoring
// case, as on Windows; subkeys and values enumerate in the order they were
// created. One accessor is for one thread at a time; accessors on several
// threads may share a hive.
class TRegistry {
public:
  TRegistry();  // the user's hive
  explicit TRegistry(std::shared_ptr<TRegistryHive> hive);
  virtual ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  const std::shared_ptr<TRegistryHive>& Hive() const { return hive_; }

  bool OpenKey(const std::string& key, bool canCreate);
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();
  // The open key's path from the root without a leading '\'; "" when none.
  const std::string& CurrentPath() const { return currentPath_; }
  bool HasCurrentKey() const { return open_; }

  bool KeyExists(const std::string& key);
  bool CreateKey(const std::string& key);
  // Deletes the key with all its values and subkeys; false when it did not exist.
  bool DeleteKey(const std::string& key);
  // Copies the key with its subtree under the new name, then deletes the old
  // key when asked (a rename). Nothing happens, and the answer is false, when
  // the old key is missing, the new one exists already or lies inside the
  // old one. A change of letter case only renames the key.
  bool MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld);

  // Of the open key.
  bool HasSubKeys();
  std::vector<std::string> GetKeyNames();
  std::vector<std::string> GetValueNames();
  bool ValueExists(const std::string& name);
  bool DeleteValue(const std::string& name);
  // False when the old value is missing or the new name is taken.
  bool RenameValue(const std::string& oldName, const std::string& newName);
  TRegDataType GetDataType(const std::string& name);
  // Size of the value's data in bytes (strings as Windows counts them:
  // UTF-16 with the terminator); -1 when the value does not exist.
  int GetDataSize(const std::string& name);
  bool GetValue(const std::string& name, TRegValue& value);

  // Reads raise ERegistryException "Invalid data type for '<name>'" for a
  // value of another type and "Failed to get data for '<name>'" for a
  // missing one, except ReadString, which gives "" for a missing value.
  bool ReadBool(const std::string& name);  // an integer value, non-zero is true
  std::int32_t ReadInteger(const std::string& name);
  std::string ReadString(const std::string& name);  // REG_SZ or REG_EXPAND_SZ
  double ReadFloat(const std::string& name);        // 8 binary bytes
  std::string ReadBinaryData(const std::string& name);

  // Writes raise ERegistryException "Failed to set data for '<name>'" when
  // no key is open or it was opened read-only, and when the hive file cannot
  // be saved (the value is then held in memory and saved with the next change).
  void WriteBool(const std::string& name, bool value);
  void WriteInteger(const std::string& name, std::int32_t value);
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value);
  void WriteFloat(const std::string& name, double value);
  void WriteBinaryData(const std::string& name, std::string_view bytes);
  void WriteValue(const TRegValue& value);

  // Writes the key (path from the root) with its values and subkeys to a
  // .reg text as the Windows registry editor exports it (version 5.00,
  // UTF-16 with a byte-order mark). The file is replaced atomically. False,
  // with the reason, when the key does not exist or the file cannot be
  // written; an existing file is then left as it was.
  bool ExportKey(const std::string& key, const std::filesystem::path& file, std::string* error = nullptr);

  // Merges a .reg text (version 5.00 in UTF-16 or UTF-8, or REGEDIT4) in one
  // step. With `confineTo` (a path from the root) every key the file names
  // must lie at or below that key, and with `replace` that key is deleted
  // first, in the same step. False, with the reason, when the file cannot be
  // read, does not parse, names a key outside `confineTo` or another root,
  // or the result cannot be saved; the registry is then as it was.
  bool ImportKey(const std::filesystem::path& file, std::string* error = nullptr,
                 const std::string& confineTo = std::string(), bool replace = false);

private:
  std::vector<std::string> Resolve(const std::string& key) const;
  TRegKeyNode* CurrentNode() const;  // caller holds the hive's lock
  const TRegValue* FindValueLocked(const std::string& name) const;
  void Store(TRegValue value);

  std::shared_ptr<TRegistryHive> hive_;
  bool open_ = false;
  bool readOnly_ = false;
  std::vector<std::string> current_;
  std::string currentPath_;
};

// The .reg text of a key path and its subtree (UTF-8, "\r\n" line ends), and
// its parsing; used by the hive file and by export and import.
struct TRegTextValue {
  TRegValue Value;
  bool Delete = false;  // "name"=-
};
struct TRegTextKey {
  std::vector<std::string> Path;  // below HKEY_CURRENT_USER
  bool Delete = false;            // "[-...]"
  std::vector<TRegTextValue> Values;
};
// Parses .reg file bytes (any of the encodings ImportKey accepts). False with
// "line N: reason" in `error` when the text is not a registry file, or goes
// beyond the limits below (as Windows' own registry does).
inline constexpr std::size_t kMaxRegTextBytes = 64u << 20;
inline constexpr std::size_t kMaxRegKeyDepth = 512;
inline constexpr std::size_t kMaxRegKeyName = 255;
bool ParseRegText(std::string_view bytes, std::vector<TRegTextKey>& keys, std::string* error);

// Case folding used for key and value names (ASCII and Latin-1 letters).
bool SameRegName(std::string_view a, std::string_view b);

}  // namespace mivo::platform
