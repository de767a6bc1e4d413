#pragma once
// Mouse clicks and pictures for the fundamental frame tests.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

// A left click (press and release) at a point of the widget.
inline void ClickAt(QWidget* W, QPointF At = QPointF(3, 3)) {
  QMouseEvent press(QEvent::MouseButtonPress, At, W->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, At, W->mapToGlobal(At), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(W, &press);
  QApplication::sendEvent(W, &release);
}

// A click in the middle of a grid cell, as the user gives it.
inline void ClickCell(QTableView* Grid, int Row, int Column) {
  QApplication::processEvents();
  ClickAt(Grid->viewport(), Grid->visualRect(Grid->model()->index(Row, Column)).center());
}

// The next "Enter Symbol" answered as a user does: the symbol typed, OK.
// Title gets the dialog's title, Kinds whether its data-kind choice shows.
inline void AnswerEnterSymbol(const std::string& Symbol, std::string* Title = nullptr, bool* Kinds = nullptr) {
  OnNextModal([=](QDialog* d) {
    if (Title) *Title = d->windowTitle().toStdString();
    if (Kinds) *Kinds = d->findChild<QWidget*>("rbPriceData")->isVisibleTo(d);
    d->findChild<QLineEdit*>("edSymbol")->setText(QString::fromStdString(Symbol));
    QApplication::processEvents();
    d->findChild<QPushButton*>("btnOK")->click();
  });
}

// The widget as the screen shows it, kept under the name when pictures are kept.
inline void KeepWidgetPicture(QWidget& W, const std::string& Name) {
  TempDir dir;
  const auto file = dir.Path() / Name;
  ASSERT_TRUE(W.grab().toImage().save(QString::fromStdString(file.string())));
  KeepPicture(file, Name);
}

}  // namespace mivo::test
