/*
 * Feed handles one newline-delimited piece per pass and carries an unfinished line over to the
 * next call in Partial_ and Discarding_.
 */
#include "remote/line_assembler.h"

void LineAssembler::Feed(std::string_view Bytes) {
  while (!Bytes.empty()) {
    const std::size_t newline = Bytes.find('\n');
    const std::string_view piece = Bytes.substr(0, newline);
    if (!Discarding_) {
      if (Partial_.size() + piece.size() > MaxLineBytes_) {
        Discarding_ = true;
        Partial_.clear();
        // clear() alone would normally keep the buffer's capacity.
        Partial_.shrink_to_fit();
      } else {
        Partial_.append(piece);
      }
    }
    if (newline == std::string_view::npos)
      return;
    if (Discarding_)
      Lines_.push_back({std::string(), true});
    else
      Lines_.push_back({std::move(Partial_), false});
    Partial_ = std::string();
    Discarding_ = false;
    Bytes.remove_prefix(newline + 1);
  }
}

// Call only while HasLine() is true: front() on an empty deque is undefined.
AssembledLine LineAssembler::TakeLine() {
  AssembledLine line = std::move(Lines_.front());
  Lines_.pop_front();
  return line;
}
