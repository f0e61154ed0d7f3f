/*
 * Adds a search bar and a results table to a sectioned contact list. The same data source methods
 * serve both tables and tell them apart with enableForSearchTableView: the main table reads
 * dataSource() through sectionRows, the results table reads filteredDataSource_. A change of
 * search text or scope refills filteredDataSource_ and then asks for a reload. Section titles and
 * index jumps come from the current collation, so the sections in dataSource() have to follow its
 * order.
 */
#include "unreached/TSRBaseSearchTableViewController.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/IndexedCollation.h"

#include <any>

// Made on first use, together with the search controller that needs it. The bar takes its width
// from the view at that moment, and the controller sends its search, bar and table callbacks to
// this object.
platform::ui::SearchBar& TSRBaseSearchTableViewController::aSearchBar() {
    if (!aSearchBar_) {
        const double w = view()->bounds().width();
        aSearchBar_ = std::make_shared<platform::ui::SearchBar>(platform::ui::Rect(0, -5, w, 44));
        aSearchBar_->setBackgroundColor(platform::ui::Color::clear());
        aSearchBar_->setScopeButtonTitles({});
        aSearchBar_->setDelegate(static_cast<platform::ui::SearchBarDelegate*>(this));
        aSearchBar_->setAccessibilityIdentifier("aSearchBar");
        tableView().setTableHeaderView(aSearchBar_);
        searchController_ = std::make_shared<platform::ui::SearchDisplayController>(aSearchBar_, this);
        searchController_->setDelegate(static_cast<platform::ui::SearchDisplayDelegate*>(this));
        searchController_->setSearchBarDelegate(static_cast<platform::ui::SearchBarDelegate*>(this));
        searchController_->setSearchResultsDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
        searchController_->setSearchResultsDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    }
    return *aSearchBar_;
}

// Gives an empty section, not an error, when the number is past the end or the entry holds another
// type: any_cast on a pointer returns null instead of throwing. The result is a reference into
// dataSource(), so it mustn't be kept across a change to that list.
const TSRBaseSearchTableViewController::Section& TSRBaseSearchTableViewController::sectionRows(std::size_t section) {
    static const Section kNone;
    auto& all = dataSource();
    if (section >= all.size()) return kNone;
    const auto* rows = std::any_cast<Section>(&all[section]);
    return rows ? *rows : kNone;
}

void TSRBaseSearchTableViewController::viewDidLoad() {
    TSRBaseTableViewController::viewDidLoad();
    configuraSectionIndexBackgroundColorWithTableView(tableView());
    tableView().setTableHeaderView(aSearchBar().sharedView());
}

void TSRBaseSearchTableViewController::viewDidAppear(bool animated) {
    TSRBaseTableViewController::viewDidAppear(animated);
    configureSearchBarLeftIconButton();
}

// Looks for the text field as the last view inside the bar's first subview. If the bar is built
// differently, the method leaves it as it is. It runs at each appearance and sets a new button as
// the right view.
void TSRBaseSearchTableViewController::configureSearchBarLeftIconButton() {
    auto& bar = aSearchBar();
    const auto first = bar.subviews();
    if (first.empty()) return;
    const auto inner = first.front()->subviews();
    if (inner.empty()) return;
    auto* field = dynamic_cast<platform::ui::TextField*>(inner.back().get());
    if (!field) return;
    auto voice = std::make_shared<platform::ui::Button>(platform::ui::Rect(0, 0, 22, 22));
    voice->setImage(platform::ui::Image::named("VoiceSearchStartBtn"));
    voice->setImage(platform::ui::Image::named("VoiceSearchStartBtn_HL"), platform::ui::ControlState::Highlighted);
    voice->addTarget(this, &TSRBaseSearchTableViewController::voiceButtonClicked,
                     platform::ui::ControlEvent::TouchUpInside);
    voice->setAccessibilityIdentifier("voiceButton");
    field->setRightView(voice);
    field->setRightViewMode(platform::ui::TextFieldViewMode::Always);
}

void TSRBaseSearchTableViewController::voiceButtonClicked(platform::ui::Button&) {
    // The button opens the search display; no sound is recorded here.
    if (searchController_) searchController_->setActive(true, true);
}

std::string TSRBaseSearchTableViewController::getSearchBarText() {
    return platform::text::lowercase(aSearchBar().text());
}

void TSRBaseSearchTableViewController::filterContentForSearchText(const std::string& searchText,
                                                                  const std::optional<std::string>&) {
    // Cleared first, so a search without matches leaves an empty list and not the previous
    // results.
    filteredDataSource_.clear();
    using platform::text::Compare;
    // Only the beginning of a name counts, without regard to case or accents: "jos" finds "José",
    // but "ana" doesn't find "Diana". The scope title has no effect on the result.
    const Compare folding = Compare::CaseInsensitive | Compare::DiacriticInsensitive;
    const std::size_t wanted = platform::text::length(searchText);
    auto& all = dataSource();
    for (std::size_t s = 0; s < all.size(); ++s) {
        for (const auto& row : sectionRows(s)) {
            const auto name = row ? row->contactName() : std::nullopt;
            // A row without a name matches nothing; a name shorter than the text neither.
            if (!name || platform::text::length(*name) < wanted) continue;
            if (platform::text::hasPrefix(*name, searchText, folding)) filteredDataSource_.push_back(row);
        }
    }
}

bool TSRBaseSearchTableViewController::enableForSearchTableView(const platform::ui::TableView& table) {
    // Tables are compared by address; before the search controller exists, every table counts as
    // the main one.
    return searchController_ && searchController_->searchResultsTableView() == &table;
}

std::optional<std::string> TSRBaseSearchTableViewController::scopeTitle(int index) const {
    // Reads the member directly, as this const method can't create the bar. aSearchBar() sets an
    // empty list of scope titles, and as long as it stays empty the answer is nullopt for every
    // index.
    if (!aSearchBar_) return std::nullopt;
    const auto& titles = aSearchBar_->scopeButtonTitles();
    if (index < 0 || index >= int(titles.size())) return std::nullopt;
    return titles[std::size_t(index)];
}

bool TSRBaseSearchTableViewController::searchDisplayControllerShouldReloadTableForSearchString(
    platform::ui::SearchDisplayController&, const std::string& searchString) {
    // The list has to be refilled before true is returned, because the reload then reads its row
    // count and rows from it.
    filterContentForSearchText(searchString, scopeTitle(aSearchBar().selectedScopeButtonIndex()));
    return true;
}

bool TSRBaseSearchTableViewController::searchDisplayControllerShouldReloadTableForSearchScope(
    platform::ui::SearchDisplayController&, int scope) {
    // Uses the scope passed in, with the text taken from the bar.
    filterContentForSearchText(aSearchBar().text(), scopeTitle(scope));
    return true;
}

int TSRBaseSearchTableViewController::numberOfSectionsInTableView(platform::ui::TableView& table) {
    // Results form one flat list, whatever sections the matches came from.
    if (enableForSearchTableView(table)) return 1;
    return int(dataSource().size());
}

int TSRBaseSearchTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) {
    if (enableForSearchTableView(table)) return int(filteredDataSource_.size());
    // A negative section is caught before the cast, which would turn it into a huge unsigned
    // number.
    return section < 0 ? 0 : int(sectionRows(std::size_t(section)).size());
}

std::optional<std::string> TSRBaseSearchTableViewController::tableViewTitleForHeaderInSection(
    platform::ui::TableView& table, int section) {
    if (enableForSearchTableView(table) || section < 0) return std::nullopt;
    // An empty section gets no title, so letters without contacts show no header text.
    if (sectionRows(std::size_t(section)).empty()) return std::nullopt;
    const auto& titles = platform::ui::IndexedCollation::current().sectionTitles();
    if (std::size_t(section) >= titles.size()) return std::nullopt;
    return titles[std::size_t(section)];
}

std::vector<std::string> TSRBaseSearchTableViewController::sectionIndexTitlesForTableView(platform::ui::TableView&) {
    return sectionIndexTitles_;
}

int TSRBaseSearchTableViewController::tableViewSectionForSectionIndexTitleAtIndex(platform::ui::TableView&,
                                                                                 const std::string&, int index) {
    // Turns a position in the index strip into a section number; the two can differ, so the index
    // isn't returned as it is.
    return platform::ui::IndexedCollation::current().sectionForSectionIndexTitleAtIndex(index);
}
