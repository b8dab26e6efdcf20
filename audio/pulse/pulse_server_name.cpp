/*
 * Derives the server string a client would use from the environment, and reduces a local socket's
 * string to one comparable path. ExpectedServer returns its result unreduced, so a comparison
 * needs CanonicalServerName on both sides.
 */
#include "audio/pulse/pulse_server_name.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string Environment(const char *Name) {
  const char *value = std::getenv(Name);
  return value ? value : "";
}

}  // namespace

std::string ExpectedServer() {
  std::string server = Environment("PULSE_SERVER");
  // A list of servers is tried in order; the first is the one normally met.
  if (const size_t blank = server.find_first_of(" \t"); blank != std::string::npos)
    server.resize(blank);
  if (!server.empty())
    return server;
  if (const std::string runtime = Environment("PULSE_RUNTIME_PATH"); !runtime.empty())
    return runtime + "/native";
  if (const std::string runtime = Environment("XDG_RUNTIME_DIR"); !runtime.empty())
    return runtime + "/pulse/native";
  return "/run/user/" + std::to_string(getuid()) + "/pulse/native";
}

std::string CanonicalServerName(const std::string &Server) {
  std::string name = Server;
  // "{machine id}" says on which machine a server string is valid.
  if (!name.empty() && name.front() == '{')
    if (const size_t close = name.find('}'); close != std::string::npos)
      name.erase(0, close + 1);
  if (name.rfind("unix:", 0) == 0)
    name.erase(0, 5);
  if (name.empty() || name.front() != '/')
    return name;
  // Only the folder is resolved, so the socket file need not exist: with /tmp/p linked to
  // /run/user/1000/pulse, "/tmp/p/native" becomes "/run/user/1000/pulse/native". If the folder is
  // missing too, the path comes back unresolved but without its prefixes.
  const size_t slash = name.find_last_of('/');
  const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved))
    return name;
  const std::string real = resolved;
  // The kept part brings its own slash, so a root folder must add none.
  return (real == "/" ? "" : real) + name.substr(slash);
}
