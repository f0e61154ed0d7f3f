/*
 * Runs a search as one state, active_, driven by the bar's events: editing turns it on, cancel
 * turns it off, and text changes in between show, hide and reload the table. The controller
 * occupies the bar's delegate slot and forwards the events it overrides to barDelegate_. The table
 * is made on first use and held here, so its data source and delegate survive its removal from the
 * screen.
 */
#include "platform/ui/SearchDisplayController.h"

#include "platform/ui/ViewController.h"

namespace platform::ui {

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> bar, ViewController* contents)
    : bar_(std::move(bar)), contents_(contents), contentsLife_(contents ? contents->lifeToken() : std::weak_ptr<void>{}) {
    // This takes the place of a delegate set on the bar earlier; another listener belongs in
    // setSearchBarDelegate.
    if (bar_) bar_->setDelegate(this);
}

TableView* SearchDisplayController::searchResultsTableView() {
    if (!results_) {
        results_ = std::make_shared<TableView>();
        results_->setAccessibilityIdentifier("searchResultsTable");
    }
    return results_.get();
}

void SearchDisplayController::setSearchResultsDataSource(WeakRef<TableViewDataSource> ds) {
    searchResultsTableView()->setDataSource(std::move(ds));
}

void SearchDisplayController::setSearchResultsDelegate(WeakRef<TableViewDelegate> d) {
    searchResultsTableView()->setDelegate(std::move(d));
}

void SearchDisplayController::showResults(bool show) {
    TableView* table = searchResultsTableView();
    if (!show) {
        table->removeFromSuperview();
        return;
    }
    // contents_ is not owned and cannot show by itself that its controller is gone, so the life
    // token is tested before the pointer is used.
    if (contentsLife_.expired() || !contents_) return;
    View* host = contents_->view().get();
    // The bar may sit at any depth, so its frame is converted to the host's coordinates. With the
    // bar's bottom edge at 64 in a host 568 high, the table starts at 64 and is 504 high.
    Rect barFrame = bar_->convertRectToView(bar_->bounds(), host);
    Rect b = host->bounds();
    table->setFrame({0, barFrame.maxY(), b.width(), b.height() - barFrame.maxY()});
    if (table->superview() != host) host->addSubview(results_);
}

void SearchDisplayController::setActive(bool active, bool) {
    if (active == active_) return;
    auto d = delegate_.lock();
    if (active) {
        if (d) d->searchDisplayControllerWillBeginSearch(*this);
        active_ = true;
        bar_->setShowsCancelButton(true);
        if (d) d->searchDisplayControllerDidBeginSearch(*this);
    } else {
        if (d) d->searchDisplayControllerWillEndSearch(*this);
        active_ = false;
        // Text set from code is not reported back, so clearing it does not hide the table;
        // showResults(false) below does.
        bar_->setText({});
        bar_->setShowsCancelButton(false);
        bar_->resignFirstResponder();
        showResults(false);
        if (d) d->searchDisplayControllerDidEndSearch(*this);
    }
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar& b) {
    setActive(true);
    if (auto d = barDelegate_.lock()) d->searchBarTextDidBeginEditing(b);
}

void SearchDisplayController::searchBarTextDidChange(SearchBar& b, const std::string& text) {
    if (auto d = barDelegate_.lock()) d->searchBarTextDidChange(b, text);
    showResults(!text.empty());
    auto d = delegate_.lock();
    // Empty text skips the question to the delegate, since the table has just been hidden.
    if (!text.empty() && (!d || d->searchDisplayControllerShouldReloadTableForSearchString(*this, text)))
        searchResultsTableView()->reloadData();
}

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar& b) {
    // Forwarded before the search ends, while the typed text can still be read from the bar.
    if (auto d = barDelegate_.lock()) d->searchBarCancelButtonClicked(b);
    setActive(false);
}

void SearchDisplayController::searchBarSearchButtonClicked(SearchBar& b) {
    if (auto d = barDelegate_.lock()) d->searchBarSearchButtonClicked(b);
}

}  // namespace platform::ui
