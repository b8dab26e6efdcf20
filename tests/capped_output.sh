#!/bin/bash
# Runs a command with its output (stdout and stderr, merged) cut after about
# one megabyte, and returns the command's exit status. A test that goes
# wrong in a loop can otherwise write gigabytes into ctest's log; once cut,
# the command's next write fails (SIGPIPE), which ends such a runaway at once
# and makes the test fail.
#
#   capped_output.sh COMMAND [ARGS...]
set -u
limit=1048576

"$@" 2>&1 | {
  head -c "$limit"
  # One more byte means there was more: say so, then stop reading.
  if IFS= read -r -n 1 _; then
    printf '\n%s: output cut after %s bytes\n' "$(basename "$0")" "$limit"
  fi
}
exit "${PIPESTATUS[0]}"
