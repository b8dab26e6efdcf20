/*
 * Joins the port and a counted noun; port 5025 with 3 clients ends in "port 5025, 3 klienti".
 */
#include "remote/listening_sign.h"

std::string ClientCountText(int Clients) {
  const char *noun = Clients == 1 ? "klient" : Clients >= 2 && Clients <= 4 ? "klienti" : "klientů";
  return std::to_string(Clients) + " " + noun;
}

std::string ListeningSignText(uint16_t Port, int Clients) {
  return "dálkové ovládání: port " + std::to_string(Port) + ", " + ClientCountText(Clients);
}
