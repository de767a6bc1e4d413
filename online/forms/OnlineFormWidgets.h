#pragma once
// Small widget helpers the online dialogs share: text conversion, named
// controls and buttons that do not take Return.
#include <QPushButton>
#include <QString>

#include <string>

namespace mivo::onlineforms {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

template <typename T>
T* Named(T* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

inline QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = Named(new QPushButton(caption, parent), name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace mivo::onlineforms
