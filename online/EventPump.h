#pragma once
// Lets window events run during the long waits and loops of the download
// and distribution runs, so the window repaints and its Cancel button works.
// The window layer installs the handler that runs its events; the pump
// itself also serves the main-thread dispatcher. A pump called from inside a
// handler that the pump is already running does nothing: an event handler
// never re-enters the event loop through it.
#include <chrono>
#include <functional>

namespace mivo {

class TEventPump {
public:
  using THandler = std::function<void()>;
  // Installs the handler that runs pending window events; returns the previous one.
  static THandler SetHandler(THandler Handler);

  // Runs pending events once. False when it was called from inside a pump
  // (then nothing ran).
  static bool ProcessEvents();
  // Keeps running events until Done answers true or the time has passed;
  // true when Done answered true. Sleeps a little between passes.
  static bool WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit);
  // Runs events for that long (at least once).
  static void Wait(std::chrono::milliseconds Time);
  // Runs Work on a thread of its own and events on this one until it ends;
  // an exception of Work is raised here.
  static void RunBeside(const std::function<void()>& Work);

  static bool Pumping();
};

}  // namespace mivo
