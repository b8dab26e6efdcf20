#include "app/process/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Written by the signal handler, read by the event loop.
int WriteEnd = -1;
int ReadEnd = -1;

extern "C" void OnTerminationSignal(int Signal) {
  // Only async-signal-safe calls here. A full socket means a byte is
  // already waiting: the loop quits all the same.
  const int saved = errno;
  const char byte = static_cast<char>(Signal);
  [[maybe_unused]] const ssize_t written = write(WriteEnd, &byte, 1);
  errno = saved;
}

void CloseEnds() {
  if (WriteEnd >= 0)
    close(WriteEnd);
  if (ReadEnd >= 0)
    close(ReadEnd);
  WriteEnd = ReadEnd = -1;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
    return;
  ReadEnd = ends[0];
  WriteEnd = ends[1];
  Notifier_ = std::make_unique<QSocketNotifier>(ReadEnd, QSocketNotifier::Read);
  connect(Notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::OnSignal);

  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  Ok_ = true;
  for (int signal : Handled)
    Ok_ = sigaction(signal, &action, nullptr) == 0 && Ok_;
}

TerminationSignals::~TerminationSignals() {
  for (int signal : Handled)
    std::signal(signal, SIG_DFL);
  Notifier_.reset();
  CloseEnds();
}

void TerminationSignals::OnSignal() {
  char bytes[16];
  ssize_t count;
  while ((count = read(ReadEnd, bytes, sizeof bytes)) > 0)
    for (ssize_t i = 0; i < count; ++i)
      if (bytes[i] == SIGQUIT)
        EndingSignal_ = SIGQUIT;
  Received_ = true;
  // exit, not quit: quit asks the windows first and an open error box can
  // refuse; exit ends every running loop, the box's included.
  QCoreApplication::exit(0);
}

void TerminationSignals::EndAsSignalled() {
  if (EndingSignal_ == 0)
    return;
  std::signal(EndingSignal_, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, EndingSignal_);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(EndingSignal_);
}
