/*
 * Finds out before Qt starts whether a display can be reached, and replaces Qt's abort by one line
 * when it cannot. RefuseWithoutDisplay runs first and judges only local X displays, by trying to
 * connect to the server's socket. DisplayOpenGuard then covers the opening itself: while it lives,
 * Qt's messages go to WhileOpeningDisplay, which holds them in a list until the guard ends or a
 * fatal message settles the matter.
 */
#include "app/process/display_check.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

std::string Environment(const char *Name) {
  const char *value = std::getenv(Name);
  return value ? value : "";
}

// Whether a local X server listens for display Number: on Linux in the
// abstract socket namespace, elsewhere (and as a fallback) on the socket file.
bool LocalXServerListens(int Number) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(Number);
  for (bool abstract : {true, false}) {
    // Each try gets a socket of its own, since one whose connect failed cannot portably be used
    // again.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
      return true;  // cannot tell: let the window system try
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, which the zeroed address already has at index 0;
    // the path then follows from index 1.
    const size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    // The length must be exact, because every counted byte belongs to an abstract name: for
    // display 0 the path has 17 characters, so 18 bytes of sun_path count.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0;
    close(fd);
    if (connected)
      return true;
  }
  return false;
}

}  // namespace

int LocalDisplayNumber(const std::string &Name) {
  const size_t colon = Name.rfind(':');
  if (colon == std::string::npos)
    return -1;
  const std::string host = Name.substr(0, colon);
  // "localhost:10.0" counts as another host and gives -1, so it is left to the window system.
  if (!host.empty() && host != "unix")
    return -1;
  const std::string rest = Name.substr(colon + 1);
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
    ++digits;
  // At most 6 digits keep the number within an int and the socket path short. ":0.1" gives 0,
  // while ":" and ":0x" give -1.
  if (digits == 0 || digits > 6 || (digits < rest.size() && rest[digits] != '.'))
    return -1;
  return std::atoi(rest.substr(0, digits).c_str());
}

namespace {

QtMessageHandler QtOwnHandler = nullptr;
// Set once the window system said that it could not open the display.
bool DisplayRefused = false;
// Qt's messages while it opens the display, held back: after a refused
// display they would only repeat Qt's advice.
struct HeldMessage {
  QtMsgType Type;
  QByteArray Category;
  QString Text;
};
std::vector<HeldMessage> &Held() {
  static std::vector<HeldMessage> held;
  return held;
}

void PassOn(QtMsgType Type, const char *Category, const QString &Text) {
  // Only the category was kept with a held message, so it is passed on without source file and
  // line.
  const QMessageLogContext context(nullptr, 0, nullptr, Category);
  if (QtOwnHandler)
    QtOwnHandler(Type, context, Text);
}

void PassHeldOn() {
  // The list is emptied before the messages go out, so a second call does not repeat them.
  for (const HeldMessage &m : std::exchange(Held(), {}))
    PassOn(m.Type, m.Category.constData(), m.Text);
}

void WhileOpeningDisplay(QtMsgType Type, const QMessageLogContext &Context, const QString &Text) {
  if (Type != QtFatalMsg) {
    // Rests on the wording of Qt's message; if it differs, the fatal message takes the ordinary
    // way to Qt's handler, after the held ones.
    if (Text.contains(QStringLiteral("could not connect to display")))
      DisplayRefused = true;
    Held().push_back({Type, QByteArray(Context.category ? Context.category : "default"), Text});
    return;
  }
  if (DisplayRefused) {
    std::fprintf(stderr, "%s\n", NoDisplayText);
    std::fflush(stderr);
    // Ends at once, without exit handlers or static destructors, because returning from a fatal
    // message would let Qt abort.
    _exit(1);
  }
  PassHeldOn();
  if (QtOwnHandler)
    QtOwnHandler(Type, Context, Text);
}

}  // namespace

// Only one guard may live at a time: a nested one would store WhileOpeningDisplay as Qt's own
// handler.
DisplayOpenGuard::DisplayOpenGuard() { QtOwnHandler = qInstallMessageHandler(WhileOpeningDisplay); }

DisplayOpenGuard::~DisplayOpenGuard() {
  // The old handler returns first, so that no later message lands in the list after it was passed
  // on.
  qInstallMessageHandler(QtOwnHandler);
  PassHeldOn();
}

std::optional<int> RefuseWithoutDisplay(int argc, char **argv) {
  std::string display = Environment("DISPLAY");
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-platform" || argument == "--platform")
      return std::nullopt;
    // A display on the command line overrides DISPLAY, and the last one given counts. The loop
    // goes on, as a platform option may still follow.
    if ((argument == "-display" || argument == "--display") && i + 1 < argc)
      display = argv[i + 1];
  }
  if (!Environment("QT_QPA_PLATFORM").empty() || !Environment("WAYLAND_DISPLAY").empty())
    return std::nullopt;
  if (!display.empty()) {
    const int number = LocalDisplayNumber(display);
    if (number < 0 || LocalXServerListens(number))
      return std::nullopt;
  }
  std::fprintf(stderr, "%s\n", NoDisplayText);
  return 1;
}
