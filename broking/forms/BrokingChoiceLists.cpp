#include "broking/forms/BrokingChoiceLists.h"

#include <QAbstractItemView>
#include <QFontMetrics>

#include "broking/BrokerBase.h"

namespace mivo::broking {

TBrCustomCombo::TBrCustomCombo(QWidget* parent) : QComboBox(parent) { setEditable(false); }

TBrCustomCombo::~TBrCustomCombo() { destroying_ = true; }

QString TBrCustomCombo::Caption(int value) const {
  if (value == 0) return mode_ == dmLong ? " Please Select" : " Select";
  return QString::fromStdString(mode_ == dmLong ? LongText(value) : ShortText(value));
}

void TBrCustomCombo::Fill(std::uint32_t set) {
  if (Debug) return;
  set_ = set;
  const QSignalBlocker quiet(this);
  clear();
  for (int v = 0; v <= HighestValue(); ++v)
    if ((set >> v) & 1u) addItem(Caption(v), v);
  if (count() > 0) setCurrentIndex(0);
}

void TBrCustomCombo::SetDisplayMode(TDisplayMode mode) {
  mode_ = mode;
  if (Debug) return;
  for (int i = 0; i < count(); ++i) setItemText(i, Caption(itemData(i).toInt()));
}

int TBrCustomCombo::SelectedValue() const {
  if (Debug || destroying_ || currentIndex() < 0) return 0;
  return itemData(currentIndex()).toInt();
}

bool TBrCustomCombo::Offers(int value) const { return findData(value) >= 0; }

void TBrCustomCombo::SelectValue(int value) {
  if (Debug) return;
  const int i = findData(value);
  if (i < 0) throw EBrokerError(NotAssignedText());
  {
    const QSignalBlocker quiet(this);
    setCurrentIndex(i);
  }
  emit currentIndexChanged(i);
}

int TBrCustomCombo::DropDownWidth() const {
  // Measured with the font of the window that holds the list.
  const QWidget* form = window();
  int width = 0;
  for (int i = 0; i < count(); ++i) {
    const int w = form && form != this ? QFontMetrics(form->font()).horizontalAdvance(itemText(i)) : 30;
    if (w > width) width = w + 8;
  }
  return width;
}

void TBrCustomCombo::showPopup() {
  if (QAbstractItemView* v = view()) v->setMinimumWidth(DropDownWidth());
  QComboBox::showPopup();
}

}  // namespace mivo::broking
