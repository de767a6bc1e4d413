#pragma once
// The readers of the server rows follow a save: after TServerList::Save the
// main database's cached list is read again, then every watcher runs, so that
// the web-service workers, the data providers and the exit message use the
// new rows without a restart.
#include <functional>

namespace mivo {

void ServersChanged();
// A watcher of saved server rows; the id given back removes it again.
int WatchServers(std::function<void()> Watcher);
void UnwatchServers(int Id);

}  // namespace mivo
