#include "shell/forms/VersInfo.h"

#include <QFile>
#include <QVariant>
#include <QWidget>

#include <cstdio>

#include <unistd.h>

namespace mivo {
namespace {

// Put together at run time, so the reader's own code never holds the marker.
std::string Marker() { return std::string("MIVO") + "VERSIONINFO" + '\x01'; }

std::string ProgramFile() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string TranslationKey(unsigned language, unsigned codePage) {
  char key[16];
  std::snprintf(key, sizeof key, "%4.4X%4.4X", language & 0xFFFF, codePage & 0xFFFF);
  return key;
}

bool ParseHex(const std::string& s, unsigned& v) {
  if (s.empty() || s.size() > 4) return false;
  v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return true;
}

}  // namespace

std::string MakeVersionInfoBlock(const std::vector<std::pair<std::string, std::string>>& strings, unsigned language,
                                 unsigned codePage) {
  std::string block = Marker() + TranslationKey(language, codePage);
  block += '\0';
  for (const auto& [k, v] : strings) {
    block += k;
    block += '\0';
    block += v;
    block += '\0';
  }
  block += '\0';
  return block;
}

TVersionInfo::TVersionInfo(QObject* parent) : QObject(parent) { SetFileName(std::string()); }

void TVersionInfo::SetFileName(const std::string& fileName) {
  fileName_ = fileName;
  std::string file = fileName.empty() ? ProgramFile() : fileName;
  hasBlock_ = false;
  translations_.clear();
  strings_.clear();

  QFile f(QString::fromStdString(file));
  if (!f.open(QIODevice::ReadOnly)) return;
  QByteArray data = f.readAll();
  std::string marker = Marker();
  qsizetype at = data.indexOf(QByteArray(marker.data(), static_cast<qsizetype>(marker.size())));
  if (at < 0) return;  // no version information

  auto fail = [&] {
    translations_.clear();
    strings_.clear();
    throw Exception("Cannot retrieve Version Information for " + file);
  };
  // Texts up to NUL, never past the end of the file.
  qsizetype pos = at + static_cast<qsizetype>(marker.size());
  auto next = [&](std::string& out) {
    qsizetype end = data.indexOf('\0', pos);
    if (end < 0) return false;
    out.assign(data.constData() + pos, static_cast<std::size_t>(end - pos));
    pos = end + 1;
    return true;
  };
  std::string translation;
  unsigned language, codePage;
  if (!next(translation) || translation.size() != 8 || !ParseHex(translation.substr(0, 4), language) ||
      !ParseHex(translation.substr(4), codePage))
    fail();
  translations_.emplace_back(language, codePage);
  std::string prefix = "\\StringFileInfo\\" + TranslationKey(language, codePage) + "\\";
  for (;;) {
    std::string key, value;
    if (!next(key)) fail();
    if (key.empty()) break;
    if (!next(value)) fail();
    strings_[prefix + key] = value;
  }
  hasBlock_ = true;
  UpdateControls();
}

void TVersionInfo::GetVersionString(const std::string& key, std::string& text) const {
  text.clear();
  if (translations_.empty()) return;
  const auto& [language, codePage] = translations_.front();
  auto it = strings_.find("\\StringFileInfo\\" + TranslationKey(language, codePage) + "\\" + key);
  if (it != strings_.end()) text = it->second;
}

std::string TVersionInfo::KeyName(int index) {
  static const char* const names[] = {"",         "CompanyName",    "FileDescription", "FileVersion",   "InternalName",
                                      "LegalCopyRight", "OriginalFileName", "ProductName", "ProductVersion"};
  return index >= 1 && index <= 8 ? names[index] : std::string();
}

void TVersionInfo::GetVersionStringByIndex(int index, std::string& text) const {
  std::string key = KeyName(index);
  if (key.empty()) {
    text.clear();
    return;
  }
  GetVersionString(key, text);
}

void TVersionInfo::SetControl(int index, QObject* control) {
  if (index < 1 || index > 8) return;
  controls_[static_cast<std::size_t>(index)] = control;
  if (hasBlock_) UpdateControls();
}

QObject* TVersionInfo::Control(int index) const {
  return index >= 1 && index <= 8 ? controls_[static_cast<std::size_t>(index)].data() : nullptr;
}

void TVersionInfo::UpdateControls() {
  for (int i = 1; i <= 8; ++i) {
    QObject* c = controls_[static_cast<std::size_t>(i)];
    if (!c) continue;
    std::string text;
    GetVersionStringByIndex(i, text);
    QString value = QString::fromStdString(text);
    // Labels and buttons show a text; windows a caption.
    if (c->metaObject()->indexOfProperty("text") >= 0) c->setProperty("text", value);
    else if (auto* w = qobject_cast<QWidget*>(c)) w->setWindowTitle(value);
  }
}

void GetModuleProductVersion(std::string& text) {
  TVersionInfo info;
  info.GetVersionString("ProductVersion", text);
}

}  // namespace mivo
