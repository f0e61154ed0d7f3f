// The profile form's editing: captions that rise and rest, the form sliding over the keyboard
// for the lower rows, the region and industry pickers, the submit button's enabling, the sex
// and the way back.
#include "namecard/TSRPersonInfoViewController.h"

#include "namecard/IndustryView.h"
#include "namecard/TSLocateView.h"
#include "namecard/TSRProfileFormRules.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

using platform::ui::Rect;

namespace {

constexpr double kLift = 0.3;
constexpr double kRest = 0.5;
constexpr double kFormSlide = 0.5;
constexpr double kPickerHeight = 260;

using Row = TSRPersonInfoViewController::Row;

// How far the form slides up while a lower row is edited.
double slideOf(int r) {
    switch (r) {
    case Row::Degree: return -60;
    case Row::School: return -100;
    case Row::Salary: return -140;
    case Row::Hobby: return -220;
    case Row::Company: return -220;
    case Row::Job: return -240;
    case Row::Signature: return -255;
    default: return 0;
    }
}

// The choice is held in the process-wide state and not in the form, so it does not end with one
// form object. It is empty until a radio button is chosen or the state is reset, and infoToModel()
// then falls back to "2".
std::optional<std::string>& sexCode() {
    static auto& kept = platform::ProcessState::keep("namecard.chosenSexCode", new std::optional<std::string>,
                                                     [](std::optional<std::string>& v) { v.reset(); });
    return kept;
}

}  // namespace

std::optional<std::string> TSRPersonInfoViewController::chosenSexCode() { return sexCode(); }

// Compares addresses, not contents, so two rows with equal text are still told apart. A field that
// is no row of the form gives -1.
int TSRPersonInfoViewController::rowOf(const platform::ui::TextField& field) const {
    for (int r = 0; r < kRowCount; ++r) {
        if (rows_[static_cast<std::size_t>(r)].get() == &field) return r;
    }
    return -1;
}

// The translation is set outright and not added to the present one, so raising a caption that is
// already raised leaves it where it is.
void TSRPersonInfoViewController::diminishTextName(platform::ui::Label& label) {
    platform::ui::View::animate(kLift, [&label] {
        label.setTransform(platform::ui::AffineTransform::translation(0, -16));
        label.setFont(platform::ui::Font::systemFont(9));
    });
}

// chang_ is true when the field is empty. restoreTextName() refreshes it just before reading it,
// so it describes the last field looked at and not the whole form.
void TSRPersonInfoViewController::textFieldTextChange(platform::ui::TextField& field) {
    chang_ = field.text().empty();
}

// Lowers the caption only over an empty row; over a filled one it would cover the text, so it
// stays raised and small.
void TSRPersonInfoViewController::restoreTextName(platform::ui::Label& label, platform::ui::TextField& field) {
    textFieldTextChange(field);
    if (!chang_) return;
    platform::ui::View::animate(kRest, [&label] {
        label.setTransform(platform::ui::AffineTransform());
        label.setFont(platform::ui::Font::systemFont(16));
    });
}

// Passing -1 matches no row, which is how touchesBegan() visits the whole form.
void TSRPersonInfoViewController::restoreAllExcept(int except) {
    for (int r = 0; r < kRowCount; ++r) {
        if (r == except) continue;
        restoreTextName(*captions_[static_cast<std::size_t>(r)], *rows_[static_cast<std::size_t>(r)]);
    }
}

bool TSRPersonInfoViewController::textFieldShouldBeginEditing(platform::ui::TextField& field) {
    const int r = rowOf(field);
    if (r < 0) return true;
    // The picker rows take no typing, so whatever edit is open in the window is ended before the
    // sheet comes up.
    if (r == Address || r == Industry) {
        if (auto* window = platform::ui::Application::shared().keyWindow()) window->endEditing(true);
    }
    if (r != OurCrop && r != Sex) diminishTextName(*captions_[static_cast<std::size_t>(r)]);
    restoreAllExcept(r);
    return true;
}

void TSRPersonInfoViewController::textFieldDidBeginEditing(platform::ui::TextField& field) {
    // Leaves no earlier sheet open beside the row now edited. Taking a sheet out this way bypasses
    // its close(), so no choice is reported. The references are weak and lock to null once a sheet
    // has gone.
    if (auto sheet = locateView_.lock()) sheet->removeFromSuperview();
    if (auto sheet = industryView_.lock()) sheet->removeFromSuperview();
    const int r = rowOf(field);
    // Resigning here ends the edit at once, which is harmless to the form's position because
    // slideOf() is 0 for these rows.
    if (r == Address || r == Industry) {
        field.resignFirstResponder();
        view()->endEditing(true);
        openPicker(r);
    } else if (r == Sex) {
        field.resignFirstResponder();
    } else if (const double slide = slideOf(r); slide != 0) {
        moveView(slide);
    }
}

// The members hold the new sheet weakly, so the local `sheet` is what keeps it alive until
// showInView() adds it to the form's view.
void TSRPersonInfoViewController::openPicker(int r) {
    std::shared_ptr<TSRWheelSheet> sheet;
    if (r == Address) {
        auto locate = TSLocateView::initWithTitle("定位城市", this);
        locateView_ = locate;
        sheet = locate;
    } else {
        auto industry = IndustryView::initWithTitle("行业选择", this);
        industryView_ = industry;
        sheet = industry;
    }
    if (!sheet) return;
    // The size must be set before showInView(), which reads the sheet's height to place it at the
    // foot.
    sheet->setFrame(Rect(0, 0, view()->bounds().width(), kPickerHeight));
    sheet->showInView(view().get());
}

void TSRPersonInfoViewController::textFieldDidEndEditing(platform::ui::TextField& field) {
    // Undoes the slide made when editing began: Company moves by -220 and then by +220. The moves
    // are relative, so a begin without its matching end would leave the form displaced.
    if (const double slide = slideOf(rowOf(field)); slide != 0) moveView(-slide);
}

void TSRPersonInfoViewController::moveView(double offset) {
    auto root = view();
    // The block holds the root view by shared pointer and reads its frame when it runs, so the
    // offset is added to the position the view has then.
    platform::ui::View::animate(kFormSlide, [root, offset] {
        Rect f = root->frame();
        f.origin.y += offset;
        root->setFrame(f);
    });
}

void TSRPersonInfoViewController::textFieldDidChange() {
    const TSRProfileFormRules::RequiredRows required{text(Address), text(User), text(Industry), text(Company),
                                                     text(Job)};
    const bool enabled = TSRProfileFormRules::submitEnabled(required);
    if (auto item = navigationItem().rightBarButtonItem()) item->setEnabled(enabled);
    submitBtn_->setEnabled(enabled);
}

void TSRPersonInfoViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == 0) return;
    auto* wheel = dynamic_cast<TSRWheelSheet*>(&sheet);
    if (!wheel) return;
    // The sheet's identity tells which row it fills. A region is composed by regionText(), while
    // an industry is carried in the location's `state` alone, empty when there is none.
    if (wheel == locateView_.lock().get()) {
        rows_[Address]->setText(TSRProfileFormRules::regionText(wheel->locate()));
    } else {
        rows_[Industry]->setText(wheel->locate().state.value_or(""));
    }
    // The row was filled by code and not by typing, so the submit buttons are brought up to date
    // here.
    textFieldDidChange();
}

void TSRPersonInfoViewController::didSelectedRadioButton(platform::ui::RadioButton& button, const std::string&) {
    // The button's visible title decides the code, so changing that caption changes what is
    // stored. A missing title gives "2".
    sexCode() = button.title(platform::ui::ControlState::Normal).value_or("") == "男" ? "1" : "2";
}

void TSRPersonInfoViewController::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    ViewController::touchesBegan(touches, event);
    scrollView_->endEditing(true);
    restoreAllExcept(-1);
}

void TSRPersonInfoViewController::returnback() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}
