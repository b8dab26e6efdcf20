/*
 * Tells the first loss of an outage from later ones by the set of connections currently lost.
 */
#include "audio/server_loss_notice.h"

bool TServerLossNotice::Lost(const void *Connection) {
  const bool noneLost = Lost_.empty();
  return Lost_.insert(Connection).second && noneLost;
}

void TServerLossNotice::Found(const void *Connection) { Lost_.erase(Connection); }
