#pragma once
// The wait window shown while the default price database scans its folders,
// and the list of collected status messages with its "Save".
#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace mivo {

class TfrmInitialisingDefaultDatabase : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInitialisingDefaultDatabase(QWidget* Parent = nullptr);
  // Runs once the window is up; the window closes itself 100 ms after it returns.
  std::function<void(TfrmInitialisingDefaultDatabase&)> OnActivate;

  QLabel* lblWait;
  QLabel* lblScanning;
  QLabel* lblFolder;
  QTimer* tmrClose;

protected:
  void showEvent(QShowEvent* e) override;

private:
  void Activate();
  bool activated_ = false;
};

class TfrmDisplayStrings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDisplayStrings(QWidget* Parent = nullptr);
  // One list line per text line, replacing the list.
  void SetStrings(const std::string& Text);
  // Writes the lines to "StatusMessages.txt" in the data folder, replacing it.
  bool SaveLines();

  QListWidget* lstStrings;
  QPushButton* btnClose;
  QPushButton* btnSave;
};

}  // namespace mivo
