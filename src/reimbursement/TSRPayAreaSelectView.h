#pragma once

#include "namecard/ProvinceCityWheels.h"
#include "namecard/TSLocation.h"
#include "reimbursement/TSRPayColumnsSelectView.h"

#include "platform/foundation/WeakRef.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

// The receiver of the province and city picker's choice.
class TSRPayAreaSelectViewDelegate {
public:
    virtual ~TSRPayAreaSelectViewDelegate() = default;
    // The area text: the city alone for "直辖市" and "特别行政区", else "省|市".
    virtual void finishPickingAreaWithArea(const std::string& area) = 0;
};

// Where a purchase was made: provinces of "ProvincesAndCities.plist" on the left, the cities
// of the chosen province on the right, over the key window (TSRPaySelectOverlayView). The
// caller sets currentArea (an area text, possibly empty) and itself as delegate, then calls
// show(); the wheels open on that area, else on the first province and its first city. A text
// without "|" opens on the municipality or special region it names ("上海", "香港"), the only
// places an area text names alone. Made with std::make_shared, one per opening. Main thread.
class TSRPayAreaSelectView final : public TSRPayColumnsSelectView {
public:
    TSRPayAreaSelectView();

    static constexpr const char* kMunicipalities = "直辖市";
    static constexpr const char* kSpecialRegions = "特别行政区";

    const std::optional<std::string>& currentArea() const { return currentArea_; }
    void setCurrentArea(std::optional<std::string> area) { currentArea_ = std::move(area); }
    void setDelegate(platform::WeakRef<TSRPayAreaSelectViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const TSLocation& locate() const { return wheels_.choice(); }

    // The preselection that show() runs.
    void updateAreaPickerView();
    // The area text of a choice.
    static std::string areaText(const TSLocation& locate);

    int pickerViewNumberOfRowsInComponent(platform::ui::PickerView&, int component) override;
    void pickerViewDidSelectRowInComponent(platform::ui::PickerView& picker, int row, int component) override;

protected:
    std::string titleForRow(int row, int component) override;
    void didShow() override { updateAreaPickerView(); }
    void report() override;
    void didClose() override;

private:
    // The group ("直辖市" or "特别行政区") and city a city text alone names, if any.
    std::optional<std::pair<std::string, std::string>> groupCity(const std::string& text) const;

    ProvinceCityWheels wheels_;
    std::optional<std::string> currentArea_;
    platform::WeakRef<TSRPayAreaSelectViewDelegate> delegate_;
};
