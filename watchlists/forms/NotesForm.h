#pragma once
// "Notes": edits the notes of one quote. The caller sets the caption and the
// text, shows it modally and reads the text back on OK.
#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace mivo {

class TfrmNotes : public QDialog {
  Q_OBJECT
public:
  explicit TfrmNotes(QWidget* Parent = nullptr);
  void SetText(const std::string& Text);
  std::string GetText() const;

  QPlainTextEdit* memoNotes = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  // Escape cancels wherever the focus is, the memo included.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

}  // namespace mivo
