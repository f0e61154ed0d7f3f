/*
 * Moves a dialog relative to its current frame, so each raise needs one lower: two raises in a row
 * leave it 200 points up.
 */
#include "core/KeyboardLift.h"

namespace KeyboardLift {

namespace {

void moveDialogBy(const std::shared_ptr<platform::ui::View>& dialog, double dy) {
    if (!dialog) return;
    // The block shares ownership, keeping the dialog alive until it has run.
    platform::ui::View::animate(0.5, [dialog, dy] {
        platform::ui::Rect f = dialog->frame();
        f.origin.y += dy;
        dialog->setFrame(f);
    });
}

}  // namespace

void raise(const std::shared_ptr<platform::ui::View>& dialog) { moveDialogBy(dialog, -kLift); }

void lower(const std::shared_ptr<platform::ui::View>& dialog) { moveDialogBy(dialog, kLift); }

}  // namespace KeyboardLift
