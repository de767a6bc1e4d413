#pragma once
// A grid of broker records as a broker plug-in may adjust it for its data:
// its columns, each by the data-source value it shows. Plug-ins receive it
// through the account's Configure...View calls.
namespace mivo {

class IBrokerGridView {
public:
  virtual ~IBrokerGridView() = default;
  virtual int ColumnCount() const = 0;
  // The data-source value index the column shows.
  virtual int ColumnBinding(int column) const = 0;
  virtual void SetColumnVisible(int column, bool visible) = 0;
};

}  // namespace mivo
