// Filtering a searchable table of 10,000 rows by the prefix typed so far, one keystroke at a
// time ("l", "li", "lì", ...): the search base walks its sections and keeps the rows whose
// contact name begins with the text, case and accents ignored.
#include "BenchEnvironment.h"

#include "unreached/TSRBaseSearchTableViewController.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 10000;

class Contacts : public TSRBaseSearchTableViewController {
public:
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                                const platform::ui::IndexPath&) override {
        return nullptr;
    }
};

// Names over the 27 sections: Latin names with and without accents, Chinese names, digits.
std::string nameOf(int i) {
    static const char* const kStarts[] = {"Li ", "Lí", "LIU ", "Anna ", "Ángel ", "Bob ", "Zoë ", "王", "李", "7号 "};
    return std::string(kStarts[i % 10]) + std::to_string(i);
}

struct Environment : ScopedBenchEnvironment {
    std::shared_ptr<Contacts> screen = std::make_shared<Contacts>();

    Environment() : ScopedBenchEnvironment("100") {
        auto& data = screen->dataSource();
        std::vector<TSRBaseSearchTableViewController::Section> sections(27);
        for (int i = 0; i < kRows; ++i) {
            sections[std::size_t(i % 27)].push_back(TSRContactNameRow::fromDictionary({{"contactName", nameOf(i)}}));
        }
        for (auto& s : sections) data.push_back(std::move(s));
    }
};

void BM_FilterTenThousandRowsByPrefix(benchmark::State& state) {
    Environment env;
    const std::string typed[] = {"l", "li", "lí", "liu", "zo", "王", "7"};
    std::size_t i = 0;
    for (auto _ : state) {
        env.screen->filterContentForSearchText(typed[i++ % std::size(typed)], std::nullopt);
        benchmark::DoNotOptimize(env.screen->filteredDataSource().size());
    }
}
BENCHMARK(BM_FilterTenThousandRowsByPrefix)->Unit(benchmark::kMillisecond);

}  // namespace
