#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace platform::ui {

class SearchDisplayController;
class ViewController;

// Hears a search starting and ending, and decides when results reload.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController&) {}
    // false keeps the results as they are for this text.
    virtual bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController&, const std::string&) {
        return true;
    }
    virtual bool searchDisplayControllerShouldReloadTableForSearchScope(SearchDisplayController&, int) { return true; }
};

// Couples a search bar with a results table over a screen: editing the bar makes it active
// (cancel button shown), typed text shows the results table over the screen's view and
// reloads it when the delegate agrees, and cancel ends the search (text cleared, table
// gone, keyboard down). The results table's data source and delegate are whatever the
// screen sets (usually itself, telling the tables apart by identity). Main thread.
class SearchDisplayController : public LifeTracked, public SearchBarDelegate {
public:
    SearchDisplayController(std::shared_ptr<SearchBar> bar, ViewController* contents);

    SearchBar* searchBar() const { return bar_.get(); }
    ViewController* searchContentsController() const { return contents_; }
    TableView* searchResultsTableView();
    void setSearchResultsDataSource(WeakRef<TableViewDataSource> ds);
    void setSearchResultsDelegate(WeakRef<TableViewDelegate> d);
    void setDelegate(WeakRef<SearchDisplayDelegate> d) { delegate_ = std::move(d); }
    // The search bar's own delegate still hears everything.
    void setSearchBarDelegate(WeakRef<SearchBarDelegate> d) { barDelegate_ = std::move(d); }

    bool isActive() const { return active_; }
    void setActive(bool active, bool animated = false);

private:
    void searchBarTextDidBeginEditing(SearchBar&) override;
    void searchBarTextDidChange(SearchBar&, const std::string& text) override;
    void searchBarCancelButtonClicked(SearchBar&) override;
    void searchBarSearchButtonClicked(SearchBar&) override;
    void showResults(bool show);

    std::shared_ptr<SearchBar> bar_;
    ViewController* contents_;
    std::weak_ptr<void> contentsLife_;
    std::shared_ptr<TableView> results_;
    WeakRef<SearchDisplayDelegate> delegate_;
    WeakRef<SearchBarDelegate> barDelegate_;
    bool active_ = false;
};

}  // namespace platform::ui
