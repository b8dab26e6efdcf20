#pragma once
// Cuts a client's byte stream into lines at '\n', keeping at most a line's
// worth of bytes: the rest of a line longer than that is thrown away as it
// comes, and the line is reported as too long once its newline arrives. So a
// client sending megabytes without a newline costs no memory.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

struct AssembledLine {
  std::string Text;      // without '\n'; empty when TooLong
  bool TooLong = false;
};

class LineAssembler {
public:
  explicit LineAssembler(std::size_t MaxLineBytes) : MaxLineBytes_(MaxLineBytes) {}

  void Feed(std::string_view Bytes);
  bool HasLine() const { return !Lines_.empty(); }
  AssembledLine TakeLine();
  // Complete lines waiting to be taken.
  std::size_t LinesWaiting() const { return Lines_.size(); }

private:
  std::size_t MaxLineBytes_;
  std::string Partial_;     // the line being received
  bool Discarding_ = false;  // the line being received is too long
  std::deque<AssembledLine> Lines_;
};
