#pragma once
// A one-line label that never grows with its caption: a caption wider than
// the label is drawn cut short with "..." at the end. For file names,
// headlines and paths of any length.
#include <QLabel>

#include <string>

namespace mivo {

class TElipsisLabel : public QLabel {
  Q_OBJECT
public:
  explicit TElipsisLabel(QWidget* parent = nullptr);
  explicit TElipsisLabel(const QString& caption, QWidget* parent = nullptr);

  // The caption as drawn: whole when it fits the label's width, else cut.
  std::string GetLabelText() const;

  // The width stays as designed or set, whatever the caption.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace mivo
