#pragma once
// The repository that keeps one object per stored row. It owns the stored
// transactions and frees one when its reference count drops below 1; a
// transaction object holds one reference. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"
#include "portfolio/PortfolioKinds.h"

namespace mivo {

class TRepositoryObject : public TSimpleSubject {
public:
  TRepositoryObject() = default;
  explicit TRepositoryObject(std::int32_t id) : ID(id) {}
  ~TRepositoryObject() override = default;

  virtual void ReleaseReference() { --RefCount; }
  virtual void AddReference() { ++RefCount; }
  // An object released to 0 while it is telling its observers is freed when
  // the telling is over, not under the caller's feet.
  void Notify(std::int32_t Kind, const std::string& Data) override;
  bool Notifying() const { return notifyDepth_ > 0; }

  std::int32_t ID = 0;
  std::int32_t RefCount = 0;

private:
  int notifyDepth_ = 0;
};

class TPortfolioBase;

class TRepository {
public:
  TRepository() = default;
  ~TRepository();
  TRepository(const TRepository&) = delete;
  TRepository& operator=(const TRepository&) = delete;

  virtual int AddObject(TRepositoryObject* object);
  virtual TRepositoryObject* AcquireObject(TRepositoryObject* object);
  // Finds the object of class T (or a descendant) with the id, else makes a
  // T with that id and keeps it; adds a reference either way.
  template <class T>
  T* AcquireByID(std::int32_t id) {
    const int at = IndexOfClassAndID<T>(id);
    T* object = at >= 0 ? static_cast<T*>(Objects[at].get()) : new T(id);
    if (at < 0) Objects.emplace_back(object);
    object->AddReference();
    return object;
  }
  virtual void ReleaseObject(TRepositoryObject* object);
  template <class T>
  void ReleaseByID(std::int32_t id) {
    const int at = IndexOfClassAndID<T>(id);
    if (at < 0) throw ERepositoryError("TRepository: Object does not exist");
    ReleaseObject(Objects[at].get());
  }

  template <class T>
  int IndexOfClassAndID(std::int32_t id) const {
    for (std::size_t i = 0; i < Objects.size(); ++i)
      if (Objects[i]->ID == id && dynamic_cast<T*>(Objects[i].get())) return static_cast<int>(i);
    return -1;
  }
  int IndexOf(const TRepositoryObject* object) const;
  int Count() const { return static_cast<int>(Objects.size()); }

  void RegisterPortfolio(TPortfolioBase* portfolio) { Portfolios.push_back(portfolio); }
  void UnregisterPortfolio(TPortfolioBase* portfolio);

  // Frees every kept object; for the end of the run and between tests only.
  void Clear();

  // Called by an object when its telling is over.
  void NotifyDone(TRepositoryObject* object);

  std::vector<TPortfolioBase*> Portfolios;
  std::vector<std::unique_ptr<TRepositoryObject>> Objects;

private:
  std::vector<std::unique_ptr<TRepositoryObject>> pending_;  // released while notifying
};

TRepository& Repository();

}  // namespace mivo
