/*
 * Builds the one-field screen and sends its text through NameCardOrders, with the screen as
 * watcher. finishAction() only starts the order; leaving happens later in orderMovedOn(), once the
 * order took. tapAction() is the way out that sends nothing.
 */
#include "namecard/TSRNameCardNoteViewController.h"

#include "core/Prompts.h"
#include "namecard/NameCardOrders.h"
#include "namecard/TSRNameCardDoneButton.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Rect;

void TSRNameCardNoteViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("备注信息");
    const double w = view()->bounds().width();
    auto caption = std::make_shared<platform::ui::Label>(Rect(12, 16, w - 24, 24));
    caption->setText("备注名");
    caption->setFont(platform::ui::Font::systemFont(15));
    caption->setBackgroundColor(platform::ui::Color::clear());
    view()->addSubview(caption);

    noteTextField_ = TSRUITextField::initWithFrame(Rect(12, 44, w - 24, 24), std::nullopt, std::nullopt);
    noteTextField_->setPlaceholder("请在此处输入");
    noteTextField_->setText(targetUserElement_ ? targetUserElement_->userNote.value_or("") : "");
    noteTextField_->setAccessibilityIdentifier("noteTextField");
    view()->addSubview(noteTextField_);

    // A tap on the field edits it; anywhere else it leaves the screen.
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Holds the touch back from the field while the tap is being recognized, which is why the
    // handler focuses the field itself.
    tap->setDelaysTouchesBegan(true);
    tap->addAction([this](platform::ui::GestureRecognizer& g) {
        // Both sides are in the coordinates of view(): at a width of 320 the field spans x 12 to
        // 308 and y 44 to 68.
        if (noteTextField_->frame().contains(g.locationInView(view().get()))) {
            noteTextField_->becomeFirstResponder();
            return;
        }
        tapAction();
    });
    view()->addGestureRecognizer(tap);

    TSRNameCardDoneButton::install(*this, "完成", [this] { finishAction(); });
}

void TSRNameCardNoteViewController::finishAction() {
    const std::string note = noteTextField_->text();
    // An empty field sends nothing and the screen stays, so an existing note cannot be erased from
    // here.
    if (note.empty()) return;
    // The callback captures a copy of the weak delegate and not `this`, so it can still run after
    // the screen has gone.
    NameCardOrders::setNote(targetUserElement_, note, this, [delegate = delegate_] {
        if (auto d = delegate.lock()) d->finishAddingUserNote();
    });
}

void TSRNameCardNoteViewController::orderMovedOn(UnsettledOrder& order) {
    NameCardOrders::sayNoted(order);
    // An order that did not take leaves the screen open with the typed text still in the field.
    if (!NameCardOrders::took(order)) return;
    // Pops whatever is on top, so this has to run only while this screen shows; showsOrder()
    // answers by visibility for that reason.
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRNameCardNoteViewController::tapAction() {
    view()->endEditing(true);
    if (auto* nav = navigationController()) nav->popViewController(true);
}
