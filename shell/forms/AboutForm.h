#pragma once
// The About box: the program's title, version, copyright and the maker's
// web-site, sales and support addresses, from the program file's version
// information.
#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace mivo {

class TVersionInfo;

class TfrmAbout : public QDialog {
  Q_OBJECT
public:
  static constexpr int HelpContext = 4500;
  // Reads the version information of the file (the program file when empty).
  explicit TfrmAbout(QWidget* parent = nullptr, const std::string& versionFile = std::string());

  // "Version " + ProductVersion, and " [build]" when FileVersion's last part
  // is a whole number other than 0.
  static std::string VersionText(const std::string& productVersion, const std::string& fileVersion);

  void OpenWebsite();
  void OpenSales();
  void OpenSupport();
  void ShowSystemInfo();
  // The system's facts, one a line: operating system, kernel, processor,
  // memory, display, desktop, Qt and the program's and data folders.
  static std::string SystemFacts();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TVersionInfo* info_;
  QLabel* title_;
  QLabel* version_;
  QLabel* copyright_;
  QLabel* website_;
  QLabel* sales_;
  QLabel* support_;
};

}  // namespace mivo
