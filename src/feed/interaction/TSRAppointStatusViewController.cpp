#include "feed/interaction/TSRAppointStatusViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

void TSRAppointStatusViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), messageElement_ ? messageElement_->messageContent.value_or("") : "");
}
