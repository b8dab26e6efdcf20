/*
 * Checks the sign's text against a table of counts: 1 takes the singular, 2 to 4 one plural, 0 and
 * the larger counts, 22 included, the other.
 */
#include <gtest/gtest.h>

#include "remote/listening_sign.h"

TEST(ListeningSign, NamesThePortAndTheClientsInTheCzechPluralForms) {
  const std::pair<int, const char *> counts[] = {
      {0, "0 klientů"}, {1, "1 klient"},   {2, "2 klienti"},   {3, "3 klienti"},
      {4, "4 klienti"}, {5, "5 klientů"}, {11, "11 klientů"}, {22, "22 klientů"}};
  for (const auto &[clients, text] : counts)
    EXPECT_EQ(ClientCountText(clients), text) << clients;
  EXPECT_EQ(ListeningSignText(5025, 1), "dálkové ovládání: port 5025, 1 klient");
}
