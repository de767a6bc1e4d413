#pragma once
// Binding a criterion to the embedded form of its own class through the
// form's link interface: the link back to the criterion, the controls filled
// with no handler, then the handler.
#include <utility>

#include "scanner/ScannerItems.h"

namespace mivo {

template <typename TLink, typename TItem, typename THandler>
void LinkForm(TItem& Item, TScannerParametersForm* Form, const TParametersFormClass& Class, THandler Handler) {
  if (!Form || Form->FormClass() != &Class) return;
  auto* link = dynamic_cast<TLink*>(Form);
  if (!link) return;
  Item.ParametersForm = Form;
  link->SetCriterion(&Item);
  link->SetParametersHandler(nullptr);
  link->FillFrom(Item);
  link->SetParametersHandler(std::move(Handler));
}

template <typename TLink>
void UnlinkForm(TScannerParametersForm*& Form) {
  if (auto* link = dynamic_cast<TLink*>(Form)) {
    link->SetCriterion(nullptr);
    link->SetParametersHandler(nullptr);
  }
  Form = nullptr;
}

}  // namespace mivo
