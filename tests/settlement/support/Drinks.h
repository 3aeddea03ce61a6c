#pragma once
// The drinks of the small canteen: the water drink W and the drinks A and B, priced so that a
// soldier's 30.00 buys 4 units of each in March (water 1.50 for 20 %, A 2.00, B 3.00) and water
// costs 1.00 from April on.

#include "db/Tdm.h"

#include <QDate>

namespace settle {

QDate D(const char* text); // dd.MM.yyyy

void SeedDrinks(kzm::Tdm& dm);
// `days` water ration days of the person from `from` on, each worth `amount`.
void WaterDays(kzm::Tdm& dm, int nrOper, int idjedn, const QDate& from, int days,
               const char* amount);
// The drinks given out on the day as "person|drink|units|price|value".
QStringList GivenOut(kzm::Tdm& dm, const QDate& day);
// The settlement rows of the day as "person|STP|DO_ROZL|STK".
QStringList Settlement(kzm::Tdm& dm, const QDate& day);

} // namespace settle
