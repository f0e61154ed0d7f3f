#include "namecard/TSLocateView.h"

#include "namecard/TSRPickerList.h"

namespace {

const nlohmann::json& citiesOf(const nlohmann::json& province) {
    static const nlohmann::json kNone = nlohmann::json::array();
    if (!province.is_object()) return kNone;
    auto it = province.find("Cities");
    return it != province.end() && it->is_array() ? *it : kNone;
}

}  // namespace

std::shared_ptr<TSLocateView> TSLocateView::initWithTitle(const std::string& title,
                                                          platform::WeakRef<platform::ui::ActionSheetDelegate> delegate) {
    auto provinces = TSRPickerList::load("ProvincesAndCities.plist");
    if (TSRPickerList::count(citiesOf(TSRPickerList::entry(provinces, 0))) == 0) return nullptr;
    return std::make_shared<TSLocateView>(title, std::move(delegate), std::move(provinces));
}

TSLocateView::TSLocateView(const std::string& title, platform::WeakRef<platform::ui::ActionSheetDelegate> delegate,
                           nlohmann::json provinces)
    : TSRWheelSheet(title, std::move(delegate)), provinces_(std::move(provinces)) {
    const auto& first = TSRPickerList::entry(provinces_, 0);
    cities_ = citiesOf(first);
    mutableLocate().state = TSRPickerList::text(first, "State");
    chooseCity(TSRPickerList::entry(cities_, 0));
    locatePicker()->setDataSource(this);
    locatePicker()->setDelegate(this);
}

int TSLocateView::pickerViewNumberOfRowsInComponent(platform::ui::PickerView&, int component) {
    if (component == 0) return TSRPickerList::count(provinces_);
    if (component == 1) return TSRPickerList::count(cities_);
    return 0;
}

std::optional<std::string> TSLocateView::pickerViewTitleForRowForComponent(platform::ui::PickerView&, int row,
                                                                           int component) {
    if (component == 0) return TSRPickerList::text(TSRPickerList::entry(provinces_, row), "State");
    if (component == 1) return TSRPickerList::text(TSRPickerList::entry(cities_, row), "city");
    return std::nullopt;
}

void TSLocateView::pickerViewDidSelectRowInComponent(platform::ui::PickerView& picker, int row, int component) {
    if (component == 0) {
        const auto& province = TSRPickerList::entry(provinces_, row);
        cities_ = citiesOf(province);
        picker.selectRow(0, 1, false);
        picker.reloadComponent(1);
        mutableLocate().state = TSRPickerList::text(province, "State");
        chooseCity(TSRPickerList::entry(cities_, 0));
    } else if (component == 1) {
        chooseCity(TSRPickerList::entry(cities_, row));
    }
}

void TSLocateView::chooseCity(const nlohmann::json& city) {
    auto& locate = mutableLocate();
    locate.city = TSRPickerList::text(city, "city");
    locate.latitude = TSRPickerList::number(city, "lat");
    locate.longitude = TSRPickerList::number(city, "lon");
}
