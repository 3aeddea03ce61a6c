#pragma once

#include "core/Period.h"

#include <QDate>

namespace fb {
class Transaction;
}

namespace kzm::printouts {

// The payout lists' work table, KZM_W11: one row per person, unit and food allowance rate, with
// the days, rates and amounts of each payout class. Both computations empty it and fill it in
// the caller's transaction with one statement each; the report window reads the rows in the
// same transaction and rolls it back, so the table never holds committed rows and two
// workstations preparing lists at once never see each other's rows.

// Report 02: what is due for the plan days of the period (unit -1: all units). Gives the rows
// written.
int ComputePayouts(fb::Transaction& tr, const Period& period, int unit);

// Report 11: what is still due for the plan days of the corrections period at the price list
// valid on `ratesOf`. Gives the rows written.
int ComputeCorrections(fb::Transaction& tr, const Period& period, const QDate& ratesOf, int unit);

} // namespace kzm::printouts
