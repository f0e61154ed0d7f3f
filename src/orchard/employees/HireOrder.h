#pragma once

#include "orchard/service/TSREmployeeElement.h"

#include "core/RecordedOrder.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <memory>
#include <string>

// A hire of a candidate (the "employ" order) from whichever screen hires: the hire popup, the
// price market's strip and the hire-friends picker. A hire spends the candidate's price in
// usable fruit, so it is a fruit order (FruitOrder): while another fruit order is out or checked
// no hire goes out, and a hire whose answer was lost is judged by the member's employees
// ("getemployee": the candidate among them, who was not before). What it comes to is one alert of
// the hire result table on the hiring screen while that shows, else over whatever shows. Main
// thread.
namespace HireOrder {

// The kind of a hire's order: details "candidate", the candidate's user id.
RecordedOrder::Kind hireKind();

// A press of a hire of `candidate` on `screen`: while a fruit order waits nothing goes out (the
// person hears which, in an alert; a hire is taken on by the screen) and it answers false;
// otherwise the hire goes out, true. While an earlier hire was not found yet, the person is asked
// first, and the hire goes out on "确定". `failureTitle` is what the screen says of a hire that
// could not go out.
bool place(const std::shared_ptr<TSREmployeeElement>& candidate, platform::WeakRef<UnsettledOrderWatcher> screen,
           const std::string& failureTitle);

// What the hire came to, as its screen says it: the hire result table's alert for an answer,
// "雇用成功" for a hire the server carried out, the checking words while it is checked, and
// `failureTitle` for one that could not go out.
void tell(const UnsettledOrder& order, const std::string& failureTitle);

}  // namespace HireOrder
