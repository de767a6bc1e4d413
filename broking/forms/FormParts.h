#pragma once
// Small pieces the broking windows share.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

#include <string>

namespace mivo::broking {

inline QString QText(const std::string& s) { return QString::fromStdString(s); }

template <class W> W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// "OK" (the default button) and "Cancel" at the right of a row; Cancel
// rejects the dialog, what OK does is the caller's.
inline QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
  auto* row = new QHBoxLayout;
  ok = Named(new QPushButton("OK", dialog), "btnOK");
  cancel = Named(new QPushButton("Cancel", dialog), "btnCancel");
  ok->setDefault(true);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return row;
}

}  // namespace mivo::broking
