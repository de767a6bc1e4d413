#include "shell/kit/VersInfo.h"

#include <QVariant>
#include <QWidget>

#include "platform/FileVersion.h"
#include "platform/Folders.h"

namespace mivo {

TVersionInfo::TVersionInfo(QObject* parent) : QObject(parent) { SetFileName(std::string()); }

void TVersionInfo::SetFileName(const std::string& fileName) {
  fileName_ = fileName;
  const std::string file = fileName.empty() ? platform::ProgramFile().string() : fileName;
  hasBlock_ = false;
  translations_.clear();
  strings_.clear();

  platform::TFileVersionInfo info;
  switch (platform::ReadFileVersionInfo(file, info)) {
    case platform::fvrNone:
      return;  // no version information
    case platform::fvrDamaged:
      throw Exception("Cannot retrieve Version Information for " + file);
    case platform::fvrRead:
      break;
  }
  if (info.HasStrings) {
    translations_.emplace_back(info.Language, info.CodePage);
    for (auto& [key, value] : info.Strings) strings_.emplace(std::move(key), std::move(value));
  }
  hasBlock_ = true;
  UpdateControls();
}

void TVersionInfo::GetVersionString(const std::string& key, std::string& text) const {
  auto it = strings_.find(key);
  text = it != strings_.end() ? it->second : std::string();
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
