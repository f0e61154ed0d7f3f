#pragma once

#include "core/UnsettledOrder.h"

#include <functional>
#include <string>

// The orders whose answer was lost where the server offers no way to learn what became of them
// (UnsettledOrder::State::NotKnown: a report), kept for the rest of the run by their member and
// scope, so that the same order is not given again without the person saying so: it may have
// arrived, and a second one would then be two. Process-wide state (ProcessState: a reset forgets
// them); a client closed meanwhile forgets them too. Main thread.
namespace UnknownOutcomes {

// Keeps the order when its outcome is not known; any other state changes nothing. For a course's
// `settled`.
void keep(const UnsettledOrder& order);
// Whether an order of that scope of the member's has an outcome not known.
bool kept(const std::string& memberId, const std::string& scope);

// Gives an order of that scope for the member: at once (`give`) when none of it has an outcome
// not known, else after the person has answered `question` (an alert titled "提示" with "取消"
// and "确定") with "确定", which forgets the one kept. `give` runs at most once.
void askBeforeRepeating(const std::string& memberId, const std::string& scope, const std::string& question,
                        std::function<void()> give);

}  // namespace UnknownOutcomes
