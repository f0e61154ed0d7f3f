#pragma once

#include "orchard/service/TSREmployeeElement.h"

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <memory>
#include <string>

// A hire of a candidate (the "employ" order) from whichever screen hires: the hire popup, the
// price market's strip and the hire-friends picker. A hire spends the candidate's price in
// usable fruit, so it is a fruit order (FruitOrder): while its outcome is unknown no other
// fruit order goes out, and the usable fruit read again tells whether the server carried it out.
// What it comes to is one alert of the hire result table on the hiring screen while that shows,
// else over whatever shows. Main thread.
namespace HireOrder {

// The kind of a hire's order (UnsettledOrder::Course::kind).
inline constexpr const char* kKind = "employees.hire";

// A press of a hire of `candidate` on `screen`: while a fruit order's outcome is being checked
// nothing goes out (the screen takes that order on and says so) and it answers false; otherwise
// the hire goes out, true. `failureTitle` is what the screen says of a hire that was not carried
// out.
bool place(const std::shared_ptr<TSREmployeeElement>& candidate, platform::WeakRef<UnsettledOrderWatcher> screen,
           const std::string& failureTitle);

// What the hire came to, as its screen says it: the hire result table's alert for an answer,
// "雇用成功" for a hire the server carried out, the checking words while it is checked, and
// `failureTitle` for one the server did not carry out.
void tell(const UnsettledOrder& order, const std::string& failureTitle);

}  // namespace HireOrder
