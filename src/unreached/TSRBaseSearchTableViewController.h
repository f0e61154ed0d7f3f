#pragma once

#include "unreached/TSRBaseTableViewController.h"
#include "unreached/TSRContactNameRow.h"

#include "platform/ui/Button.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The base of a searchable table screen: a search bar as the table's header with a search
// display, the rows in sections of the current indexed collation, and a filter that keeps
// the rows whose contact name begins with the search text, ignoring case and accents. Its data
// source holds one array of rows a section (Section below), in the order of the collation's
// section titles; the results table shows the filtered rows in one section. A voice button in
// the search field only opens the search. Main thread.
class TSRBaseSearchTableViewController : public TSRBaseTableViewController,
                                         public platform::ui::SearchBarDelegate,
                                         public platform::ui::SearchDisplayDelegate {
public:
    using Row = std::shared_ptr<TSRContactNameRow>;
    // One element of the data source.
    using Section = std::vector<Row>;

    std::vector<Row>& filteredDataSource() { return filteredDataSource_; }
    const std::vector<std::string>& sectionIndexTitles() const { return sectionIndexTitles_; }
    void setSectionIndexTitles(std::vector<std::string> titles) { sectionIndexTitles_ = std::move(titles); }
    platform::ui::SearchBar& aSearchBar();
    platform::ui::SearchDisplayController* searchController() const { return searchController_.get(); }
    // The rows of a data-source element (none for an element that is not a Section).
    const Section& sectionRows(std::size_t section);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void configureSearchBarLeftIconButton();
    void voiceButtonClicked(platform::ui::Button& sender);
    std::string getSearchBarText();
    void filterContentForSearchText(const std::string& searchText, const std::optional<std::string>& scope);
    bool enableForSearchTableView(const platform::ui::TableView& table);

    // Search display.
    bool searchDisplayControllerShouldReloadTableForSearchString(platform::ui::SearchDisplayController&,
                                                                 const std::string& searchString) override;
    bool searchDisplayControllerShouldReloadTableForSearchScope(platform::ui::SearchDisplayController&,
                                                                int scope) override;
    void searchBarCancelButtonClicked(platform::ui::SearchBar&) override {}

    // Tables (the main table and the results table).
    int numberOfSectionsInTableView(platform::ui::TableView& table) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::ui::TableView& table, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView&) override;
    int tableViewSectionForSectionIndexTitleAtIndex(platform::ui::TableView&, const std::string& title,
                                                    int index) override;

private:
    std::optional<std::string> scopeTitle(int index) const;

    std::vector<Row> filteredDataSource_;
    std::vector<std::string> sectionIndexTitles_;
    std::shared_ptr<platform::ui::SearchBar> aSearchBar_;
    std::shared_ptr<platform::ui::SearchDisplayController> searchController_;
};
