#pragma once
// A small canteen's March for the printouts, on the plan procedures' fixture.

#include "core/Period.h"
#include "procedures/PlanFixture.h"

namespace printouts_test {

// Plan days 10 to 12 March 2025 at the fixture's prices (020 10.00, 030 15.00, 110 7.00, lunch
// 5.50):
//   101 unit A (10) at 020: K, K, P60; the P60 day without a lunch amount
//   102 unit B (20) at 030: K; K moved to rate 020 at 10.00; K with correction S2 (200 %)
//   104 unit C (30) at 030: P60, K; its 110 amount 7.15, so 70 % and 150 % end in a half
//   103 has no unit and no rate and pays nothing
// The March data on a database holding the plan fixture.
void LoadMarch(kzm::Tdm& dm, const plan::Fixture& f);

class MarchTest : public plan::PlanTest {
protected:
    void SetUp() override;

    const kzm::Period march{QDate(2025, 3, 10), QDate(2025, 3, 12)};
};

} // namespace printouts_test
