#pragma once
// The window's sign that remote control listens: its port and how many
// clients are connected, in Czech with the count's plural form
// ("dálkové ovládání: port 5025, 1 klient").

#include <cstdint>
#include <string>

// 1 klient, 2 to 4 klienti, 0 and 5 or more klientů.
std::string ClientCountText(int Clients);
std::string ListeningSignText(uint16_t Port, int Clients);
