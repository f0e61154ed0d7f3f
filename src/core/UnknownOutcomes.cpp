/*
 * Remembers which member and scope had an order with a lost answer, and puts a question before the
 * next such order.
 */
#include "core/UnknownOutcomes.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/AlertView.h"

#include <set>
#include <utility>

namespace {

using Kept = std::set<std::pair<std::string, std::string>>;

Kept& keptOrders() {
    static Kept& kept = platform::ProcessState::keep("core.unknownOutcomes", new Kept, [](Kept& k) { k.clear(); });
    return kept;
}

}  // namespace

namespace UnknownOutcomes {

void keep(const UnsettledOrder& order) {
    if (order.state() != UnsettledOrder::State::NotKnown) return;
    // A set holds the pairs, so a second lost order of the same scope adds nothing and one
    // confirmation clears both.
    keptOrders().emplace(order.course().memberId, order.course().scope);
}

bool kept(const std::string& memberId, const std::string& scope) { return keptOrders().count({memberId, scope}) > 0; }

void askBeforeRepeating(const std::string& memberId, const std::string& scope, const std::string& question,
                        std::function<void()> give) {
    if (!kept(memberId, scope)) {
        give();
        return;
    }
    auto alert = platform::ui::AlertView::create("提示", question, nullptr, std::string("取消"), {"确定"});
    alert->setOnButton([memberId, scope, give = std::move(give)](platform::ui::AlertView&, int index) {
        if (index != 1) return;
        // Erased before give runs: if the repeated order is lost too, its new entry must not be
        // wiped afterwards.
        keptOrders().erase({memberId, scope});
        give();
    });
    alert->show();
}

}  // namespace UnknownOutcomes
