#include "audio/quiet_sound_libraries.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <mutex>

namespace {

void IgnoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

void IgnoreJackMessage(const char *) {}

// ALSA's jack plugin brings libjack in, which reports
// every failed connection attempt through its own message hooks. It is looked
// up at run time rather than linked: the program does not use JACK itself.
void SilenceJack() {
  using TSetter = void (*)(void (*)(const char *));
  for (const char *name : {"jack_set_error_function", "jack_set_info_function"})
    if (auto setter = reinterpret_cast<TSetter>(dlsym(RTLD_DEFAULT, name)))
      setter(IgnoreJackMessage);
}

}  // namespace

void SilenceSoundLibraryDiagnostics() {
  static std::once_flag once;
  std::call_once(once, [] {
    snd_lib_error_set_handler(IgnoreAlsaError);
    SilenceJack();
  });
}
