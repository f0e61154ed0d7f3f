#pragma once

#include "platform/ui/TextField.h"

#include <memory>

// A search field on a stretchable field background with a magnifier at its left, system font
// 13, a clear button always shown and a search return key enabled only while it holds text.
// Main thread.
class IWSearchBar : public platform::ui::TextField {
public:
    explicit IWSearchBar(const platform::ui::Rect& frame = {});
    static std::shared_ptr<IWSearchBar> searchBar();

    void layoutSubviews() override;
};
