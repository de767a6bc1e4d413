#pragma once
// Small makers of the named controls the criteria forms are built from.
#include <QCheckBox>
#include <QComboBox>
#include <QWidget>

#include <initializer_list>

namespace mivo {

template <typename T>
T* Named(const char* Name, QWidget* Parent) {
  auto* w = new T(Parent);
  w->setObjectName(Name);
  return w;
}

inline QCheckBox* Check(const char* Name, const char* Text, QWidget* Parent) {
  auto* c = Named<QCheckBox>(Name, Parent);
  c->setText(Text);
  return c;
}

// The entries in order, the first selected.
inline QComboBox* Combo(const char* Name, std::initializer_list<const char*> Items, QWidget* Parent) {
  auto* c = Named<QComboBox>(Name, Parent);
  for (const char* i : Items) c->addItem(i);
  c->setCurrentIndex(0);
  return c;
}

}  // namespace mivo
