#pragma once
// Databases filled by kzm-seed's filler for the benchmarks of the planning windows.

#include <QString>

namespace bench {

// Fills the database file at `path` with `persons` persons in 40 units and `days` days of plans
// from 01.01.2025 with their event types and corrections, no readings; the seconds taken.
double SeedPlans(const QString& path, int persons, int days);

} // namespace bench
