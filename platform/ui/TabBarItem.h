/*
 * Holds what a tab shows and tells observers when it changes. The setters that notify store the
 * new value first and then call changed(), so an observer already reads it through the getter.
 * They do not compare with the old value: setting the same title twice calls back twice.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class Image;

// A tab's title, images and badge. Changes can be observed (the platform's key-value
// observation): observe() calls back with the changed key ("badgeValue", "title", "image",
// "selectedImage", "enabled") after each change. Main thread.
class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, std::shared_ptr<const Image> image, std::shared_ptr<const Image> selectedImage = nullptr)
        : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); changed("title"); }
    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> i) { image_ = std::move(i); changed("image"); }
    const std::shared_ptr<const Image>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<const Image> i) { selectedImage_ = std::move(i); changed("selectedImage"); }
    // nullopt: no badge.
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> v) { badge_ = std::move(v); changed("badgeValue"); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; changed("enabled"); }
    int tag() const { return tag_; }
    // Has no key and calls nobody back, unlike the other setters.
    void setTag(int t) { tag_ = t; }

    [[nodiscard]] ObserverToken observe(std::function<void(const std::string& key)> observer);

private:
    void changed(const std::string& key);

    std::string title_;
    std::shared_ptr<const Image> image_;
    std::shared_ptr<const Image> selectedImage_;
    std::optional<std::string> badge_;
    bool enabled_ = true;
    int tag_ = 0;
    // Shared pointers let changed() keep a function alive while it runs, even if its entry is
    // erased meanwhile. Being a map, it calls observers in the order they were added.
    std::map<std::uint64_t, std::shared_ptr<std::function<void(const std::string&)>>> observers_;
    std::uint64_t nextObserver_ = 1;
    // Tokens hold this weakly and check it before they touch observers_.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::ui
