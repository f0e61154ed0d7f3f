#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// One row of a settings-table kit screen (TSRSettingViewController): an icon and a title, a
// badge, and what a tap does. The plain item shows no accessory; the arrow, switch and label
// kinds below change what the row's cell shows. The factories make an item of the kind asked
// for (TSRSettingItem::itemWithTitle<TSRSettingSwitchItem>("...")). Main thread.
class TSRSettingItem {
public:
    using Operation = std::function<void()>;

    virtual ~TSRSettingItem() = default;

    template <class T = TSRSettingItem>
    static std::shared_ptr<T> item() {
        return std::make_shared<T>();
    }
    template <class T = TSRSettingItem>
    static std::shared_ptr<T> itemWithIcon(std::string icon, std::string title) {
        auto made = std::make_shared<T>();
        made->icon = std::move(icon);
        made->title = std::move(title);
        return made;
    }
    template <class T = TSRSettingItem>
    static std::shared_ptr<T> itemWithTitle(std::string title) {
        auto made = std::make_shared<T>();
        made->title = std::move(title);
        return made;
    }

    std::optional<std::string> icon;        // an image resource name
    std::optional<std::string> title;
    std::optional<std::string> subtitle;    // no cell shows it
    std::optional<std::string> badgeValue;
    Operation operation;                    // run when the row is tapped
};

// A row with an arrow, whose tap opens a screen of `destVcClass` (made anew, titled with the
// item's title) after running the item's operation.
class TSRSettingArrowItem : public TSRSettingItem {
public:
    using ScreenClass = std::function<std::shared_ptr<platform::ui::ViewController>()>;

    static std::shared_ptr<TSRSettingArrowItem> itemWithIcon(std::string icon, std::string title,
                                                             ScreenClass destVcClass) {
        auto made = TSRSettingItem::itemWithIcon<TSRSettingArrowItem>(std::move(icon), std::move(title));
        made->destVcClass = std::move(destVcClass);
        return made;
    }
    static std::shared_ptr<TSRSettingArrowItem> itemWithTitle(std::string title, ScreenClass destVcClass) {
        auto made = TSRSettingItem::itemWithTitle<TSRSettingArrowItem>(std::move(title));
        made->destVcClass = std::move(destVcClass);
        return made;
    }

    ScreenClass destVcClass;
};

// A row with an on/off switch. The kit ties the switch to nothing: it keeps whatever position
// the user leaves it in.
class TSRSettingSwitchItem : public TSRSettingItem {};

// A row shown as a plain item (no accessory).
class TSRSettingLabelItem : public TSRSettingItem {};
