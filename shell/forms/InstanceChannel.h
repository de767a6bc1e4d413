#pragma once
// The running copy's side of the single instance: it listens on the local
// socket beside its lock file (this user only: the socket file is closed to
// others and every caller's user is checked), so that a second start brings
// it to the front and programs of the same user post it messages 700 and 701.
#include <QLocalServer>

#include <cstdint>
#include <filesystem>
#include <string>

namespace mivo {

// What a connection may say, one line each.
inline constexpr const char* kInstanceActivate = "ACTIVATE";

class TInstanceServer : public QLocalServer {
  Q_OBJECT
public:
  explicit TInstanceServer(QObject* parent = nullptr);
  // Listens at the path (a stale socket left by a copy that ended is
  // removed first: only the holder of the lock listens). False when it cannot.
  bool Start(const std::filesystem::path& SocketPath);
  // Connections refused because they came from another user.
  int RefusedCount() const { return refused_; }

signals:
  void activateRequested();
  void messageReceived(int Message);

protected:
  void incomingConnection(quintptr socketDescriptor) override;

private:
  void Handle(const QByteArray& line);
  int refused_ = 0;
};

// Sends one line to the copy listening at the path; false when none answers
// or the listener is not this user's.
bool SendToRunningInstance(const std::filesystem::path& SocketPath, const std::string& Line, int TimeoutMs = 2000);
// Brings the running copy to the front.
bool ActivateRunningInstance(const std::filesystem::path& SocketPath);
// Posts message 700 or 701 to the running copy's main window.
bool PostToRunningInstance(const std::filesystem::path& SocketPath, std::int32_t Message);

}  // namespace mivo
