/*
 * Logs a store's error, then hands it to the one process-wide presenter, which starts empty and is
 * emptied again by the reset callback registered with it.
 */
#include "core/TSRDatabaseErrorAlert.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"

namespace {

TSRDatabaseErrorAlert::Presenter& presenter() {
    static TSRDatabaseErrorAlert::Presenter& kept = platform::ProcessState::keep(
        "core.databaseErrorAlertPresenter", new TSRDatabaseErrorAlert::Presenter,
        [](TSRDatabaseErrorAlert::Presenter& p) { p = nullptr; });
    return kept;
}

}  // namespace

void TSRDatabaseErrorAlert::setPresenter(Presenter p) { presenter() = std::move(p); }

void TSRDatabaseErrorAlert::show(const std::string& name, const std::string& reason) {
    platform::logLine("db", name + ": " + reason);
    // Calling an empty std::function throws, so the presenter is tested first.
    if (auto& p = presenter()) p(name, reason, "ok");
}
