#pragma once
// One line on stderr when the sound servers go away, however many
// connections the program holds to them. On a PipeWire desktop the streams
// talk to the daemon and the mixer to its pulse service; when the daemon
// goes, both connections are lost at once, and the user is told once.
//
// Each connection marks itself lost and found again; a loss is to be told
// only when no other connection sharing the notice was already lost.

#include <memory>
#include <set>

class TServerLossNotice {
public:
  // Marks Connection lost; true when it is the first of them lost now.
  bool Lost(const void *Connection);
  // Marks Connection present again.
  void Found(const void *Connection);

private:
  std::set<const void *> Lost_;
};

using TSharedLossNotice = std::shared_ptr<TServerLossNotice>;
