#pragma once

#include <functional>
#include <string>

// How a database error of a local store reaches the user: an alert titled with the error's
// name, its reason as message and the single button "ok". The application installs the
// presenter; without one the error is only logged. Stores that report their errors this way
// (the friend list, the feed) call show(). Process-wide, reset by ProcessState::resetAll().
// Main thread.
namespace TSRDatabaseErrorAlert {

// The name a failed statement of the database layer is reported under.
inline constexpr const char* kDatabaseErrorName = "SQLiteException";

using Presenter =
    std::function<void(const std::string& title, const std::string& message, const std::string& button)>;
void setPresenter(Presenter presenter);

// Logs "<name>: <reason>" and shows the alert through the presenter.
void show(const std::string& name, const std::string& reason);

}  // namespace TSRDatabaseErrorAlert
