#pragma once
// Version information of a file (company, description, versions, ...) read
// into labels: the version block our binaries carry (platform/FileVersion.h),
// with one translation (language and code page) and the strings under it.
#include <QObject>
#include <QPointer>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/Exception.h"

namespace mivo {

class TVersionInfo : public QObject {
  Q_OBJECT
public:
  // Reads the program file's version information.
  explicit TVersionInfo(QObject* parent = nullptr);

  const std::string& FileName() const { return fileName_; }
  // Reads the file's block (the program file when empty). A file without one
  // leaves the linked controls as they are; a damaged block raises
  // "Cannot retrieve Version Information for <file>".
  void SetFileName(const std::string& fileName);

  bool HasVersionInfo() const { return hasBlock_; }
  // "\VarFileInfo\Translation": language and code page pairs.
  const std::vector<std::pair<unsigned, unsigned>>& Translations() const { return translations_; }
  // The string under the first translation; empty when missing.
  void GetVersionString(const std::string& key, std::string& text) const;
  // 1 CompanyName, 2 FileDescription, 3 FileVersion, 4 InternalName,
  // 5 LegalCopyRight, 6 OriginalFileName, 7 ProductName, 8 ProductVersion.
  void GetVersionStringByIndex(int index, std::string& text) const;
  static std::string KeyName(int index);

  // The linked controls by index 1-8 (a label's text, else a window's caption).
  void SetControl(int index, QObject* control);
  QObject* Control(int index) const;
  void SetCtlCompanyName(QObject* c) { SetControl(1, c); }
  void SetCtlFileDescription(QObject* c) { SetControl(2, c); }
  void SetCtlFileVersion(QObject* c) { SetControl(3, c); }
  void SetCtlInternalName(QObject* c) { SetControl(4, c); }
  void SetCtlLegalCopyRight(QObject* c) { SetControl(5, c); }
  void SetCtlOriginalFileName(QObject* c) { SetControl(6, c); }
  void SetCtlProductName(QObject* c) { SetControl(7, c); }
  void SetCtlProductVersion(QObject* c) { SetControl(8, c); }

private:
  void UpdateControls();
  std::string fileName_;
  bool hasBlock_ = false;
  std::vector<std::pair<unsigned, unsigned>> translations_;
  std::map<std::string, std::string> strings_;  // of the one translation, by key
  std::array<QPointer<QObject>, 9> controls_{};
};

// The ProductVersion of the program file.
void GetModuleProductVersion(std::string& text);

}  // namespace mivo
