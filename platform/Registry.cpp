#include "platform/Registry.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/Dialogs.h"
#include "base/TextCodec.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/SharedPerKey.h"

namespace mivo::platform {

namespace fs = std::filesystem;

struct TRegKeyNode {
  std::string Name;
  std::vector<std::unique_ptr<TRegKeyNode>> Keys;
  std::vector<TRegValue> Values;

  TRegKeyNode* FindKey(std::string_view name) const {
    for (const auto& k : Keys)
      if (SameRegName(k->Name, name)) return k.get();
    return nullptr;
  }
  TRegKeyNode* AddKey(const std::string& name) {
    if (TRegKeyNode* k = FindKey(name)) return k;
    Keys.push_back(std::make_unique<TRegKeyNode>());
    Keys.back()->Name = name;
    return Keys.back().get();
  }
  bool RemoveKey(std::string_view name) {
    for (auto it = Keys.begin(); it != Keys.end(); ++it)
      if (SameRegName((*it)->Name, name)) {
        Keys.erase(it);
        return true;
      }
    return false;
  }
  TRegValue* FindValue(std::string_view name) {
    for (auto& v : Values)
      if (SameRegName(v.Name, name)) return &v;
    return nullptr;
  }
  // Replaces the value of that name in place (keeping its first spelling) or appends it.
  void SetValue(TRegValue value) {
    if (TRegValue* v = FindValue(value.Name)) {
      v->Type = value.Type;
      v->Data = std::move(value.Data);
    } else {
      Values.push_back(std::move(value));
    }
  }
  bool RemoveValue(std::string_view name) {
    for (auto it = Values.begin(); it != Values.end(); ++it)
      if (SameRegName(it->Name, name)) {
        Values.erase(it);
        return true;
      }
    return false;
  }
  std::unique_ptr<TRegKeyNode> Clone() const {
    auto c = std::make_unique<TRegKeyNode>();
    c->Name = Name;
    c->Values = Values;
    for (const auto& k : Keys) c->Keys.push_back(k->Clone());
    return c;
  }
};

namespace {

// ---- names and paths -------------------------------------------------------

std::string FoldName(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // Latin-1 capitals U+00C0..U+00DE (but U+00D7, the multiplication sign).
      unsigned char d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
      ++i;
    }
  }
  return out;
}

std::vector<std::string> SplitPath(std::string_view key) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    if (end > start) parts.emplace_back(key.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinPath(const std::vector<std::string>& parts) {
  std::string s;
  for (const auto& p : parts) {
    if (!s.empty()) s += '\\';
    s += p;
  }
  return s;
}

bool IsPrefix(const std::vector<std::string>& prefix, const std::vector<std::string>& path) {
  if (prefix.size() > path.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (!SameRegName(prefix[i], path[i])) return false;
  return true;
}

TRegKeyNode* FindPath(TRegKeyNode* root, const std::vector<std::string>& path) {
  TRegKeyNode* n = root;
  for (const auto& p : path) {
    if (!n) return nullptr;
    n = n->FindKey(p);
  }
  return n;
}

TRegKeyNode* CreatePath(TRegKeyNode* root, const std::vector<std::string>& path) {
  TRegKeyNode* n = root;
  for (const auto& p : path) n = n->AddKey(p);
  return n;
}

bool RemovePath(TRegKeyNode* root, const std::vector<std::string>& path) {
  if (path.empty()) {
    bool had = !root->Keys.empty() || !root->Values.empty();
    root->Keys.clear();
    root->Values.clear();
    return had;
  }
  std::vector<std::string> parentPath(path.begin(), path.end() - 1);
  TRegKeyNode* parent = FindPath(root, parentPath);
  return parent && parent->RemoveKey(path.back());
}

// ---- UTF-16 ----------------------------------------------------------------

// Decodes one UTF-8 character at s[i]; an invalid byte reads as U+FFFD.
char32_t NextUtf8(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
  if (extra < 0 || i + extra > s.size()) return 0xFFFD;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (d & 0x3F);
  }
  i += extra;
  return cp;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t before = i;
    char32_t c = NextUtf8(s, i);
    if (c == 0xFFFD && !(i - before == 3 && s.substr(before, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

std::string Utf8ToUtf16LE(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  auto put = [&out](char16_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = NextUtf8(s, i);
    if (c >= 0x10000) {
      c -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (c >> 10)));
      put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      put(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  auto unit = [&](std::size_t i) -> char16_t {
    unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<char16_t>((a << 8) | b) : static_cast<char16_t>((b << 8) | a);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      char16_t v = unit(i + 2);
      if (v >= 0xDC00 && v < 0xE000) {
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
  }
  return out;
}

bool IsTextType(std::uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// ---- writing .reg text -----------------------------------------------------

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

void AppendHex(std::string& out, std::string line, std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    std::string piece{digits[b >> 4], digits[b & 15]};
    if (i + 1 < bytes.size()) piece += ',';
    if (line.size() + piece.size() > 78 && i > 0) {
      out += line + "\\\r\n";
      line = "  ";
    }
    line += piece;
  }
  out += line + "\r\n";
}

void AppendValueText(std::string& out, const TRegValue& v) {
  std::string head = v.Name.empty() ? std::string("@=") : Quoted(v.Name) + "=";
  char buf[32];
  switch (v.Type) {
    case REG_SZ:
      if (v.Data.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos) {
        out += head + Quoted(v.Data) + "\r\n";
        return;
      }
      AppendHex(out, head + "hex(1):", Utf8ToUtf16LE(v.Data) + std::string(2, '\0'));
      return;
    case REG_DWORD:
      if (v.Data.size() == 4) {
        std::uint32_t d = 0;
        for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v.Data[i]);
        std::snprintf(buf, sizeof buf, "dword:%08x", d);
        out += head + buf + "\r\n";
        return;
      }
      break;
    case REG_BINARY:
      AppendHex(out, head + "hex:", v.Data);
      return;
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ:
      std::snprintf(buf, sizeof buf, "hex(%x):", v.Type);
      AppendHex(out, head + buf, Utf8ToUtf16LE(v.Data) + std::string(2, '\0'));
      return;
    default:
      break;
  }
  std::snprintf(buf, sizeof buf, "hex(%x):", v.Type);
  AppendHex(out, head + buf, v.Data);
}

void AppendKeyText(std::string& out, std::vector<std::string>& path, const TRegKeyNode& node) {
  out += "[";
  out += kCurrentUserRoot;
  if (!path.empty()) out += "\\" + JoinPath(path);
  out += "]\r\n";
  for (const auto& v : node.Values) AppendValueText(out, v);
  out += "\r\n";
  for (const auto& k : node.Keys) {
    path.push_back(k->Name);
    AppendKeyText(out, path, *k);
    path.pop_back();
  }
}

const char kHeader5[] = "Windows Registry Editor Version 5.00";
const char kHeader4[] = "REGEDIT4";

std::string TreeText(const TRegKeyNode& root) {
  std::string out = std::string(kHeader5) + "\r\n\r\n";
  std::vector<std::string> path;
  if (!root.Values.empty()) {
    AppendKeyText(out, path, root);
    return out;
  }
  for (const auto& k : root.Keys) {
    path.assign(1, k->Name);
    AppendKeyText(out, path, *k);
  }
  return out;
}

// ---- parsing .reg text -----------------------------------------------------

std::string_view TrimView(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\0')) --b;
  return s.substr(a, b - a);
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at s[i] == '"'; i ends after the closing quote.
bool ReadQuoted(std::string_view s, std::size_t& i, std::string& out) {
  ++i;
  out.clear();
  while (i < s.size()) {
    char c = s[i++];
    if (c == '"') return true;
    if (c == '\\' && i < s.size() && (s[i] == '\\' || s[i] == '"')) c = s[i++];
    out += c;
  }
  return false;
}

bool ParseHexBytes(std::string_view text, std::string& bytes) {
  bytes.clear();
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) return true;
    int value = 0, count = 0;
    while (i < text.size() && HexDigit(text[i]) >= 0) {
      value = value * 16 + HexDigit(text[i++]);
      if (++count > 2) return false;
    }
    if (count == 0) return false;
    bytes += static_cast<char>(value);
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) return true;
    if (text[i++] != ',') return false;
  }
}

std::string LineError(std::size_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

bool SameRegName(std::string_view a, std::string_view b) { return a.size() == b.size() && FoldName(a) == FoldName(b); }

bool ParseRegText(std::string_view bytes, std::vector<TRegTextKey>& keys, std::string* error) {
  auto fail = [error](std::string what) {
    if (error) *error = std::move(what);
    return false;
  };
  keys.clear();
  if (bytes.size() > kMaxRegTextBytes) return fail("the file is larger than " + std::to_string(kMaxRegTextBytes >> 20) + " MB");
  std::string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    text = Utf16ToUtf8(bytes.substr(2), false);
  else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
           static_cast<unsigned char>(bytes[1]) == 0xFF)
    text = Utf16ToUtf8(bytes.substr(2), true);
  else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    text = std::string(bytes.substr(3));
  else if (StartsNoCase(bytes, kHeader4) || !IsValidUtf8(bytes))
    text = Cp1252ToUtf8(bytes);
  else
    text = std::string(bytes);

  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }

  std::size_t i = 0;
  while (i < lines.size() && TrimView(lines[i]).empty()) ++i;
  if (i == lines.size()) return fail("the file is empty");
  std::string_view header = TrimView(lines[i]);
  const bool ansi = header == kHeader4;
  if (header != kHeader5 && !ansi) return fail(LineError(i + 1, "not a registry file"));
  ++i;

  auto textOf = [ansi](const std::string& raw) {
    std::string s = ansi ? Cp1252ToUtf8(raw) : Utf16ToUtf8(raw, false);
    // Only the terminator the text form adds goes; NULs of the value stay.
    if (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
  };

  for (; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    std::string_view t = TrimView(lines[i]);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      std::size_t close = t.rfind(']');
      if (close == std::string_view::npos) return fail(LineError(lineNo, "']' missing"));
      std::string_view inner = t.substr(1, close - 1);
      TRegTextKey key;
      if (!inner.empty() && inner[0] == '-') {
        key.Delete = true;
        inner.remove_prefix(1);
      }
      std::vector<std::string> parts = SplitPath(inner);
      if (parts.empty() || !(SameRegName(parts[0], kCurrentUserRoot) || SameRegName(parts[0], "HKCU")))
        return fail(LineError(lineNo, "only keys of HKEY_CURRENT_USER can be read"));
      if (parts.size() - 1 > kMaxRegKeyDepth)
        return fail(LineError(lineNo, "the key is nested too deeply (more than " + std::to_string(kMaxRegKeyDepth) + " levels)"));
      for (const auto& part : parts) {
        std::size_t chars = 0;
        for (char c : part) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (chars > kMaxRegKeyName)
          return fail(LineError(lineNo, "a key name is longer than " + std::to_string(kMaxRegKeyName) + " characters"));
      }
      key.Path.assign(parts.begin() + 1, parts.end());
      keys.push_back(std::move(key));
      continue;
    }
    if (t[0] != '"' && t[0] != '@') return fail(LineError(lineNo, "not a key or value line"));
    if (keys.empty() || keys.back().Delete) return fail(LineError(lineNo, "value outside a key"));
    TRegTextValue entry;
    std::size_t pos = 0;
    if (t[0] == '@') {
      pos = 1;
    } else if (!ReadQuoted(t, pos, entry.Value.Name)) {
      return fail(LineError(lineNo, "unterminated value name"));
    }
    while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t')) ++pos;
    if (pos >= t.size() || t[pos] != '=') return fail(LineError(lineNo, "'=' missing"));
    std::string_view data = TrimView(t.substr(pos + 1));
    if (data == "-") {
      entry.Delete = true;
    } else if (!data.empty() && data[0] == '"') {
      std::size_t q = 0;
      if (!ReadQuoted(data, q, entry.Value.Data) || !TrimView(data.substr(q)).empty())
        return fail(LineError(lineNo, "bad string value"));
      entry.Value.Type = REG_SZ;
    } else if (StartsNoCase(data, "dword:")) {
      std::string_view digits = data.substr(6);
      if (digits.empty() || digits.size() > 8) return fail(LineError(lineNo, "bad dword value"));
      std::uint32_t d = 0;
      for (char c : digits) {
        if (HexDigit(c) < 0) return fail(LineError(lineNo, "bad dword value"));
        d = d * 16 + static_cast<std::uint32_t>(HexDigit(c));
      }
      entry.Value.Type = REG_DWORD;
      for (int k = 0; k < 4; ++k) entry.Value.Data += static_cast<char>((d >> (8 * k)) & 0xFF);
    } else if (StartsNoCase(data, "hex")) {
      std::size_t colon = data.find(':');
      if (colon == std::string_view::npos) return fail(LineError(lineNo, "bad hex value"));
      std::string_view kind = data.substr(3, colon - 3);
      std::uint32_t type = REG_BINARY;
      if (!kind.empty()) {
        if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')') return fail(LineError(lineNo, "bad hex type"));
        type = 0;
        for (char c : kind.substr(1, kind.size() - 2)) {
          if (HexDigit(c) < 0) return fail(LineError(lineNo, "bad hex type"));
          type = type * 16 + static_cast<std::uint32_t>(HexDigit(c));
        }
      }
      std::string list(TrimView(data.substr(colon + 1)));
      while (!list.empty() && list.back() == '\\') {
        list.pop_back();
        if (++i >= lines.size()) return fail(LineError(lineNo, "hex value continues past the end"));
        list += TrimView(lines[i]);
      }
      std::string raw;
      if (!ParseHexBytes(list, raw)) return fail(LineError(lineNo, "bad hex bytes"));
      entry.Value.Type = type;
      entry.Value.Data = IsTextType(type) ? textOf(raw) : raw;
    } else {
      return fail(LineError(lineNo, "unknown value form"));
    }
    keys.back().Values.push_back(std::move(entry));
  }
  return true;
}

// ---- the hive --------------------------------------------------------------

namespace {

TSharedPerKey<TRegistryHive>& Hives() {
  static TSharedPerKey<TRegistryHive> hives;
  return hives;
}

// Also tells a missing file from one that cannot be read.
bool ReadHiveFile(const fs::path& file, std::string& bytes, bool& missing) {
  missing = false;
  if (ReadWholeFile(file, bytes)) return true;
  std::error_code ec;
  missing = !fs::exists(file, ec);
  return false;
}

void ApplyKeys(TRegKeyNode* root, const std::vector<TRegTextKey>& keys) {
  for (const auto& k : keys) {
    if (k.Delete) {
      RemovePath(root, k.Path);
      continue;
    }
    TRegKeyNode* node = CreatePath(root, k.Path);
    for (const auto& v : k.Values) {
      if (v.Delete)
        node->RemoveValue(v.Value.Name);
      else
        node->SetValue(v.Value);
    }
  }
}

}  // namespace

TRegistryHive::TRegistryHive(fs::path file) : file_(std::move(file)), root_(std::make_unique<TRegKeyNode>()) {}

TRegistryHive::~TRegistryHive() {
  std::lock_guard lock(mutex_);
  if (dirty_) {
    std::string error;
    if (!SaveLocked(&error)) std::fprintf(stderr, "Settings could not be saved: %s\n", error.c_str());
  }
}

fs::path TRegistryHive::DefaultFile() { return ConfigFolder() / "registry.reg"; }

std::shared_ptr<TRegistryHive> TRegistryHive::Default() { return Open(DefaultFile()); }

std::shared_ptr<TRegistryHive> TRegistryHive::Open(const fs::path& file) {
  const std::string key = fs::absolute(file).lexically_normal().string();
  std::shared_ptr<TRegistryHive> hive = Hives().Get(key, [&] {
    std::shared_ptr<TRegistryHive> hive(new TRegistryHive(key));
    hive->Load();
    return hive;
  });
  // Told here, outside every lock: the box may run events that use the hive.
  std::string notice;
  {
    std::lock_guard lock(hive->mutex_);
    notice.swap(hive->notice_);
  }
  if (!notice.empty()) MessageDlg(notice, mtWarning, {mbOK});
  return hive;
}

void TRegistryHive::Load() {
  RemoveStaleTemporaries(file_);
  std::string bytes;
  bool missing = false;
  std::error_code typeError;
  const fs::file_status status = fs::status(file_, typeError);
  std::vector<TRegTextKey> keys;
  std::string error;
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error = fs::is_directory(status) ? "a folder stands in its place" : "it is not a plain file";
  } else if (!ReadHiveFile(file_, bytes, missing)) {
    if (!missing) loadError_ = "cannot read " + file_.string() + ": " + std::strerror(errno);
    return;
  } else {
    if (!ParseRegText(bytes, keys, &error) && error.empty()) error = "unreadable";
  }
  if (!error.empty()) {
    // Keep the unreadable file for inspection rather than overwriting it.
    fs::path aside = file_;
    aside += ".broken-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    fs::rename(file_, aside, ec);
    loadError_ = file_.string() + ": " + error;
    std::fprintf(stderr, "Settings file %s is damaged (%s); it was moved to %s and the settings start empty.\n",
                 file_.c_str(), error.c_str(), aside.c_str());
    notice_ = ec ? "Your settings file " + file_.string() + " is damaged (" + error +
                       ") and could not be set aside (" + ec.message() + "). The settings start empty."
                 : "Your settings file " + file_.string() + " is damaged (" + error + "). It was set aside as " +
                       aside.string() + " and the settings start empty.";
    return;
  }
  ApplyKeys(root_.get(), keys);
}

std::string TRegistryHive::LoadError() const {
  std::lock_guard lock(mutex_);
  return loadError_;
}

bool TRegistryHive::SaveLocked(std::string* error) {
  if (!ForceFolders(file_.parent_path(), 0700, error)) return false;
  if (!WriteFileAtomically(file_, TreeText(*root_), 0600, error)) return false;
  dirty_ = false;
  return true;
}

void TRegistryHive::Changed() {
  dirty_ = true;
  if (updateDepth_ > 0) return;
  std::string error;
  if (!SaveLocked(&error)) throw ERegistryException("Failed to save the settings: " + error);
}

void TRegistryHive::BeginUpdate() {
  std::lock_guard lock(mutex_);
  ++updateDepth_;
}

void TRegistryHive::EndUpdate() {
  std::lock_guard lock(mutex_);
  if (updateDepth_ > 0 && --updateDepth_ == 0 && dirty_) {
    std::string error;
    if (!SaveLocked(&error)) throw ERegistryException("Failed to save the settings: " + error);
  }
}

bool TRegistryHive::Flush(std::string* error) {
  std::lock_guard lock(mutex_);
  return !dirty_ || SaveLocked(error);
}

TRegistryUpdate::TRegistryUpdate(std::shared_ptr<TRegistryHive> hive) : hive_(std::move(hive)) {
  hive_->BeginUpdate();
}

TRegistryUpdate::~TRegistryUpdate() {
  try {
    hive_->EndUpdate();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
}

// ---- the accessor ----------------------------------------------------------

namespace {

void Invalid(const std::string& name) { throw ERegistryException("Invalid data type for '" + name + "'"); }
void NoData(const std::string& name) { throw ERegistryException("Failed to get data for '" + name + "'"); }
void NotSet(const std::string& name) { throw ERegistryException("Failed to set data for '" + name + "'"); }

}  // namespace

TRegistry::TRegistry() : TRegistry(TRegistryHive::Default()) {}

TRegistry::TRegistry(std::shared_ptr<TRegistryHive> hive) : hive_(std::move(hive)) {}

TRegistry::~TRegistry() = default;

std::vector<std::string> TRegistry::Resolve(const std::string& key) const {
  std::vector<std::string> path;
  if (open_ && (key.empty() || key[0] != '\\')) path = current_;
  for (auto& p : SplitPath(key)) path.push_back(std::move(p));
  return path;
}

TRegKeyNode* TRegistry::CurrentNode() const { return open_ ? FindPath(hive_->root_.get(), current_) : nullptr; }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::vector<std::string> path = Resolve(key);
  std::lock_guard lock(hive_->mutex_);
  TRegKeyNode* node = FindPath(hive_->root_.get(), path);
  if (!node) {
    if (!canCreate) return false;
    node = CreatePath(hive_->root_.get(), path);
    // A key made only by opening it is not worth failing the open over; the
    // next change saves it.
    try {
      hive_->Changed();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
  }
  open_ = true;
  readOnly_ = false;
  current_ = std::move(path);
  currentPath_ = JoinPath(current_);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  if (!OpenKey(key, false)) return false;
  readOnly_ = true;
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  readOnly_ = false;
  current_.clear();
  currentPath_.clear();
}

bool TRegistry::KeyExists(const std::string& key) {
  std::vector<std::string> path = Resolve(key);
  std::lock_guard lock(hive_->mutex_);
  return FindPath(hive_->root_.get(), path) != nullptr;
}

bool TRegistry::CreateKey(const std::string& key) {
  std::vector<std::string> path = Resolve(key);
  std::lock_guard lock(hive_->mutex_);
  if (FindPath(hive_->root_.get(), path)) return true;
  CreatePath(hive_->root_.get(), path);
  hive_->Changed();
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::vector<std::string> path = Resolve(key);
  std::lock_guard lock(hive_->mutex_);
  if (path.empty() || !RemovePath(hive_->root_.get(), path)) return false;
  hive_->Changed();
  return true;
}

bool TRegistry::MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld) {
  std::vector<std::string> from = Resolve(oldName), to = Resolve(newName);
  std::lock_guard lock(hive_->mutex_);
  TRegKeyNode* root = hive_->root_.get();
  TRegKeyNode* source = FindPath(root, from);
  if (!source || from.empty() || to.empty()) return false;
  if (IsPrefix(from, to) && from.size() == to.size()) {
    if (!deleteOld) return false;
    source->Name = to.back();  // only the letter case changes
    hive_->Changed();
    return true;
  }
  if (IsPrefix(from, to) || FindPath(root, to)) return false;
  std::unique_ptr<TRegKeyNode> copy = source->Clone();
  copy->Name = to.back();
  std::vector<std::string> parentPath(to.begin(), to.end() - 1);
  TRegKeyNode* parent = CreatePath(root, parentPath);
  parent->Keys.push_back(std::move(copy));
  if (deleteOld) RemovePath(root, from);
  hive_->Changed();
  return true;
}

bool TRegistry::HasSubKeys() {
  std::lock_guard lock(hive_->mutex_);
  TRegKeyNode* n = CurrentNode();
  return n && !n->Keys.empty();
}

std::vector<std::string> TRegistry::GetKeyNames() {
  std::lock_guard lock(hive_->mutex_);
  std::vector<std::string> names;
  if (TRegKeyNode* n = CurrentNode())
    for (const auto& k : n->Keys) names.push_back(k->Name);
  return names;
}

std::vector<std::string> TRegistry::GetValueNames() {
  std::lock_guard lock(hive_->mutex_);
  std::vector<std::string> names;
  if (TRegKeyNode* n = CurrentNode())
    for (const auto& v : n->Values) names.push_back(v.Name);
  return names;
}

const TRegValue* TRegistry::FindValueLocked(const std::string& name) const {
  TRegKeyNode* n = CurrentNode();
  return n ? n->FindValue(name) : nullptr;
}

bool TRegistry::ValueExists(const std::string& name) {
  std::lock_guard lock(hive_->mutex_);
  return FindValueLocked(name) != nullptr;
}

bool TRegistry::DeleteValue(const std::string& name) {
  std::lock_guard lock(hive_->mutex_);
  TRegKeyNode* n = CurrentNode();
  if (readOnly_ || !n || !n->RemoveValue(name)) return false;
  hive_->Changed();
  return true;
}

bool TRegistry::RenameValue(const std::string& oldName, const std::string& newName) {
  std::lock_guard lock(hive_->mutex_);
  TRegKeyNode* n = CurrentNode();
  if (readOnly_ || !n) return false;
  TRegValue* v = n->FindValue(oldName);
  if (!v) return false;
  if (!SameRegName(oldName, newName) && n->FindValue(newName)) return false;
  v->Name = newName;
  hive_->Changed();
  return true;
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
  std::lock_guard lock(hive_->mutex_);
  const TRegValue* v = FindValueLocked(name);
  if (!v) return rdUnknown;
  switch (v->Type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

int TRegistry::GetDataSize(const std::string& name) {
  std::lock_guard lock(hive_->mutex_);
  const TRegValue* v = FindValueLocked(name);
  if (!v) return -1;
  if (IsTextType(v->Type)) return static_cast<int>(Utf8ToUtf16LE(v->Data).size() + 2);
  return static_cast<int>(v->Data.size());
}

bool TRegistry::GetValue(const std::string& name, TRegValue& value) {
  std::lock_guard lock(hive_->mutex_);
  const TRegValue* v = FindValueLocked(name);
  if (!v) return false;
  value = *v;
  return true;
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

std::int32_t TRegistry::ReadInteger(const std::string& name) {
  std::lock_guard lock(hive_->mutex_);
  const TRegValue* v = FindValueLocked(name);
  if (!v) NoData(name);
  if (v->Type != REG_DWORD || v->Data.size() != 4) Invalid(name);
  std::uint32_t d = 0;
  for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v->Data[i]);
  return static_cast<std::int32_t>(d);
}

std::string TRegistry::ReadString(const std::string& name) {
  std::lock_guard lock(hive_->mutex_);
  const TRegValue* v = FindValueLocked(name);
  if (!v) return std::string();
  if (v->Type != REG_SZ && v->Type != REG_EXPAND_SZ) Invalid(name);
  return v->Data;
}

double TRegistry::ReadFloat(const std::string& name) {
  std::lock_guard lock(hive_->mutex_);
  const TRegValue* v = FindValueLocked(name);
  if (!v) NoData(name);
  if (v->Type != REG_BINARY || v->Data.size() != sizeof(double)) Invalid(name);
  double d;
  std::memcpy(&d, v->Data.data(), sizeof d);
  return d;
}

std::string TRegistry::ReadBinaryData(const std::string& name) {
  std::lock_guard lock(hive_->mutex_);
  const TRegValue* v = FindValueLocked(name);
  if (!v) NoData(name);
  if (v->Type != REG_BINARY && v->Type != REG_NONE) Invalid(name);
  return v->Data;
}

void TRegistry::Store(TRegValue value) {
  std::lock_guard lock(hive_->mutex_);
  TRegKeyNode* n = CurrentNode();
  if (!n || readOnly_) NotSet(value.Name);
  n->SetValue(std::move(value));
  hive_->Changed();
}

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  std::string data(4, '\0');
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  Store(TRegValue{name, REG_DWORD, std::move(data)});
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  Store(TRegValue{name, REG_SZ, value});
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  Store(TRegValue{name, REG_EXPAND_SZ, value});
}

void TRegistry::WriteFloat(const std::string& name, double value) {
  std::string data(sizeof value, '\0');
  std::memcpy(data.data(), &value, sizeof value);
  Store(TRegValue{name, REG_BINARY, std::move(data)});
}

void TRegistry::WriteBinaryData(const std::string& name, std::string_view bytes) {
  Store(TRegValue{name, REG_BINARY, std::string(bytes)});
}

void TRegistry::WriteValue(const TRegValue& value) { Store(value); }

bool TRegistry::ExportKey(const std::string& key, const fs::path& file, std::string* error) {
  std::vector<std::string> path = Resolve(key);
  std::string text = std::string(kHeader5) + "\r\n\r\n";
  {
    std::lock_guard lock(hive_->mutex_);
    TRegKeyNode* node = FindPath(hive_->root_.get(), path);
    if (!node) {
      if (error) *error = "the key " + JoinPath(path) + " does not exist";
      return false;
    }
    AppendKeyText(text, path, *node);
  }
  std::string bytes = "\xFF\xFE" + Utf8ToUtf16LE(text);
  if (!ForceFolders(file.parent_path(), 0755, error)) return false;
  return WriteFileAtomically(file, bytes, 0644, error);
}

bool TRegistry::ImportKey(const fs::path& file, std::string* error, const std::string& confineTo, bool replace) {
  auto fail = [error](std::string what) {
    if (error) *error = std::move(what);
    return false;
  };
  std::string bytes;
  bool missing = false;
  std::error_code sizeError;
  const std::uintmax_t size = fs::file_size(file, sizeError);
  if (!sizeError && size > kMaxRegTextBytes)
    return fail(file.string() + ": the file is larger than " + std::to_string(kMaxRegTextBytes >> 20) + " MB");
  if (!ReadHiveFile(file, bytes, missing))
    return fail(missing ? file.string() + " does not exist" : "cannot read " + file.string());
  std::vector<TRegTextKey> keys;
  std::string parseError;
  if (!ParseRegText(bytes, keys, &parseError)) return fail(file.string() + ": " + parseError);
  if (keys.empty()) return fail(file.string() + ": the file holds no registry key");
  const std::vector<std::string> confine = SplitPath(confineTo);
  for (const auto& k : keys)
    if (!IsPrefix(confine, k.Path))
      return fail(file.string() + ": the key " + JoinPath(k.Path) + " lies outside " + JoinPath(confine));

  std::lock_guard lock(hive_->mutex_);
  std::unique_ptr<TRegKeyNode> before = hive_->root_->Clone();
  const bool wasDirty = hive_->dirty_;
  if (replace && !confine.empty()) RemovePath(hive_->root_.get(), confine);
  ApplyKeys(hive_->root_.get(), keys);
  hive_->dirty_ = true;
  if (hive_->updateDepth_ > 0) return true;
  std::string saveError;
  if (!hive_->SaveLocked(&saveError)) {
    hive_->root_ = std::move(before);
    hive_->dirty_ = wasDirty;
    return fail("the settings could not be saved: " + saveError);
  }
  return true;
}

}  // namespace mivo::platform
