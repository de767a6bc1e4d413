#include "portfolio/Repository.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/Formatting.h"

namespace mivo {

void TRepositoryObject::Notify(std::int32_t Kind, const std::string& Data) {
  ++notifyDepth_;
  try {
    TSimpleSubject::Notify(Kind, Data);
  } catch (...) {
    --notifyDepth_;
    if (notifyDepth_ == 0) Repository().NotifyDone(this);
    throw;
  }
  --notifyDepth_;
  if (notifyDepth_ == 0) Repository().NotifyDone(this);  // may free this object
}

TRepository::~TRepository() { Clear(); }

int TRepository::IndexOf(const TRepositoryObject* object) const {
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (Objects[i].get() == object) return static_cast<int>(i);
  return -1;
}

int TRepository::AddObject(TRepositoryObject* object) {
  const int at = IndexOf(object);
  if (at >= 0) return at;
  Objects.emplace_back(object);
  return Count() - 1;
}

TRepositoryObject* TRepository::AcquireObject(TRepositoryObject* object) {
  if (IndexOf(object) < 0) throw ERepositoryError("TRepository: Object does not exist");
  object->AddReference();
  return object;
}

void TRepository::ReleaseObject(TRepositoryObject* object) {
  const int at = IndexOf(object);
  if (at < 0) throw ERepositoryError("TRepository: Object does not exist");
  object->ReleaseReference();
  if (object->RefCount >= 1) return;
  std::unique_ptr<TRepositoryObject> gone = std::move(Objects[at]);
  Objects.erase(Objects.begin() + at);
  if (gone->Notifying()) pending_.push_back(std::move(gone));
}

void TRepository::NotifyDone(TRepositoryObject* object) {
  for (std::size_t i = 0; i < pending_.size(); ++i)
    if (pending_[i].get() == object) {
      pending_.erase(pending_.begin() + i);
      return;
    }
}

void TRepository::UnregisterPortfolio(TPortfolioBase* portfolio) {
  auto at = std::find(Portfolios.begin(), Portfolios.end(), portfolio);
  if (at != Portfolios.end()) Portfolios.erase(at);
}

void TRepository::Clear() {
  Objects.clear();
  Portfolios.clear();
}

TRepository& Repository() {
  static TRepository repository;
  return repository;
}

}  // namespace mivo
