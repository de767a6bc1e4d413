#include "database/PriceDataLink.h"

namespace mivo {

namespace {
TPriceDataLink& Store() {
  static TPriceDataLink link;
  return link;
}
}  // namespace

const TPriceDataLink& PriceDataLink() { return Store(); }

TPriceDataLink SetPriceDataLink(TPriceDataLink link) {
  TPriceDataLink previous = std::move(Store());
  Store() = std::move(link);
  return previous;
}

}  // namespace mivo
