/*
 * Shows one photo of a list at a time in a zoomable scroll view, with arrows, swipes and a double
 * tap as controls. Index changes and reloads meet in showCurrentPhoto(), which displays an image
 * at once or starts a load; the picture then goes through displayImage() to layoutPhoto(), which
 * works out the resting scale. The page's minimum zoom scale doubles as the record of that scale,
 * so the swipe and double-tap handlers compare against it. loadSerial_ ties a load to the page
 * that asked for it, so a late answer is dropped. The views exist from viewDidLoad() on; the
 * setters may be called earlier because the shared helpers check for that.
 */
#include "platform/ui/PhotoBrowser.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Path.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr std::string_view kFileUrlPrefix = "file://";
constexpr double kArrowButtonSide = 44;
// A double tap zooms to this many times the resting scale, which is also the most zoom.
constexpr double kDoubleTapZoom = 2;

// A chevron pointing left (or right), drawn in `colour`.
std::shared_ptr<Image> arrowImage(bool pointsLeft, const Color& colour) {
    // The right chevron mirrors the left one in the 24-point square: tip 7 becomes 24 - 7 = 17,
    // back 16 becomes 24 - 16 = 8.
    return Image::drawn({24, 24}, 2, [&](GraphicsContext& context) {
        Path chevron;
        const double tip = pointsLeft ? 7 : 17;
        const double back = pointsLeft ? 16 : 8;
        chevron.moveTo({back, 4});
        chevron.lineTo({tip, 12});
        chevron.lineTo({back, 20});
        context.stroke(chevron, colour, 2.5);
    });
}

// The disabled state has its own faint image, so the button's automatic dimming is switched off;
// otherwise both would apply.
std::shared_ptr<Button> arrowButton(bool pointsLeft) {
    auto button = std::make_shared<Button>(Rect(0, 0, kArrowButtonSide, kArrowButtonSide));
    button->setImage(arrowImage(pointsLeft, Color::white()));
    button->setImage(arrowImage(pointsLeft, Color::grey(1, 0.3)), ControlState::Disabled);
    button->setAdjustsImageWhenDisabled(false);
    return button;
}

}  // namespace

// The data source is held weakly, so its owner has to keep it alive; once it is gone, reloadData()
// counts no photos. Automatic insets are off because layoutPhoto() centres the photo against the
// page's full bounds.
PhotoBrowser::PhotoBrowser(WeakRef<PhotoBrowserDataSource> dataSource) : dataSource_(std::move(dataSource)) {
    setEdgesForExtendedLayout(RectEdge::All);
    setAutomaticallyAdjustsScrollViewInsets(false);
}

PhotoBrowser::~PhotoBrowser() = default;

// Hides or shows the whole foot bar, not just its buttons. Before the view is loaded the flag is
// only stored, and the reloadData() in viewDidLoad() applies it.
void PhotoBrowser::setDisplayNavArrows(bool display) {
    displayNavArrows_ = display;
    updateControls();
}

// Rests the photo anew under the other rule, which also drops any zoom the user had.
void PhotoBrowser::setZoomPhotosToFill(bool fill) {
    zoomPhotosToFill_ = fill;
    layoutPhoto();
}

void PhotoBrowser::loadView() {
    ViewController::loadView();
    view()->setBackgroundColor(Color::black());
    view()->setClipsToBounds(true);
}

// The page is added first so that the spinner, failure label and toolbar lie above it.
// reloadData() has to stay last: it reaches showCurrentPhoto(), which uses all of these views.
void PhotoBrowser::viewDidLoad() {
    ViewController::viewDidLoad();
    const Rect bounds = view()->bounds();

    page_ = std::make_shared<ScrollView>(bounds);
    page_->setAutoresizingMask(Autoresizing::FlexibleSize);
    page_->setBackgroundColor(Color::black());
    page_->setShowsHorizontalScrollIndicator(false);
    page_->setShowsVerticalScrollIndicator(false);
    page_->setDelegate(this);
    page_->setAccessibilityIdentifier("photoBrowserPage");
    photoView_ = std::make_shared<ImageView>(Rect());
    photoView_->setContentMode(ContentMode::ScaleToFill);
    photoView_->setAccessibilityIdentifier("photoBrowserPhoto");
    page_->addSubview(photoView_);
    view()->addSubview(page_);

    auto doubleTap = std::make_shared<TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    // The location is in the page's scrolled coordinates; toggleZoom() relies on that when it
    // subtracts the content offset.
    doubleTap->addAction([this](GestureRecognizer& g) { toggleZoom(g.locationInView(page_.get())); });
    page_->addGestureRecognizer(doubleTap);
    for (unsigned direction : {SwipeGestureRecognizer::Left, SwipeGestureRecognizer::Right}) {
        auto swipe = std::make_shared<SwipeGestureRecognizer>();
        swipe->setDirection(direction);
        swipe->addAction([this, direction](GestureRecognizer&) {
            // A zoomed-in photo is panned by the finger, not turned.
            if (page_->zoomScale() > page_->minimumZoomScale()) return;
            if (direction == SwipeGestureRecognizer::Left) showNextPhoto();
            else showPreviousPhoto();
        });
        page_->addGestureRecognizer(swipe);
    }

    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    spinner_->setHidesWhenStopped(true);
    view()->addSubview(spinner_);
    failureLabel_ = std::make_shared<Label>(Rect(0, 0, bounds.width(), 20));
    failureLabel_->setText("图片无法显示");
    failureLabel_->setTextColor(Color::lightGray());
    failureLabel_->setTextAlignment(TextAlignment::Center);
    failureLabel_->setBackgroundColor(Color::clear());
    failureLabel_->setHidden(true);
    view()->addSubview(failureLabel_);

    toolbar_ = std::make_shared<View>(Rect(0, bounds.height() - kToolbarHeight, bounds.width(), kToolbarHeight));
    toolbar_->setBackgroundColor(Color::grey(0, 0.5));
    toolbar_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    previousButton_ = arrowButton(true);
    previousButton_->setAccessibilityIdentifier("photoBrowserPrevious");
    previousButton_->addAction([this](Control&) { showPreviousPhoto(); }, ControlEvent::TouchUpInside);
    nextButton_ = arrowButton(false);
    nextButton_->setAccessibilityIdentifier("photoBrowserNext");
    nextButton_->addAction([this](Control&) { showNextPhoto(); }, ControlEvent::TouchUpInside);
    toolbar_->addSubview(previousButton_);
    toolbar_->addSubview(nextButton_);
    view()->addSubview(toolbar_);

    navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Done, this, &PhotoBrowser::done));
    reloadData();
}

void PhotoBrowser::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) {
        navigation->navigationBar()->setBarStyle(BarStyle::BlackTranslucent);
        navigation->navigationBar()->setTintColor(Color::white());
    }
    // Read before the next line overwrites it, since viewWillDisappear() puts this value back.
    statusBarStyleBefore_ = Application::shared().statusBarStyle();
    Application::shared().setStatusBarStyle(preferredStatusBarStyle());
}

void PhotoBrowser::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    Application::shared().setStatusBarStyle(statusBarStyleBefore_);
}

// The arrows are centred at a quarter and three quarters of the width: at 320 points they start at
// 58 and 218. The photo is laid out last because its resting scale depends on the page's new size,
// so a layout pass also returns a zoomed photo to rest.
void PhotoBrowser::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const Rect bounds = view()->bounds();
    previousButton_->setFrame(Rect(bounds.width() / 4 - kArrowButtonSide / 2, 0, kArrowButtonSide, kArrowButtonSide));
    nextButton_->setFrame(Rect(bounds.width() * 3 / 4 - kArrowButtonSide / 2, 0, kArrowButtonSide, kArrowButtonSide));
    spinner_->setCenter(bounds.center());
    failureLabel_->setFrame(Rect(0, bounds.midY() - 10, bounds.width(), 20));
    layoutPhoto();
}

// A list that shrank to 3 photos moves index 4 back to 2. The current photo is shown again even
// when nothing changed, which starts its load afresh.
void PhotoBrowser::reloadData() {
    auto source = dataSource_.lock();
    count_ = source ? source->numberOfPhotosInPhotoBrowser(*this) : 0;
    if (index_ >= count_) index_ = count_ == 0 ? 0 : count_ - 1;
    showCurrentPhoto();
}

// The empty list is handled apart because count_ - 1 would wrap round in an unsigned type. The
// clamp uses the count from the last reloadData(), so before the first one any index becomes 0.
void PhotoBrowser::setCurrentPhotoIndex(std::size_t index) {
    index_ = count_ == 0 ? 0 : std::min(index, count_ - 1);
    showCurrentPhoto();
}

// Adding to the index, rather than taking 1 from the count, keeps the comparison right for an
// empty list.
void PhotoBrowser::showNextPhoto() {
    if (index_ + 1 < count_) setCurrentPhotoIndex(index_ + 1);
}

void PhotoBrowser::showPreviousPhoto() {
    if (index_ > 0) setCurrentPhotoIndex(index_ - 1);
}

void PhotoBrowser::done() { dismissViewController(true); }

std::shared_ptr<const Image> PhotoBrowser::displayedImage() const {
    return photoView_ ? photoView_->image() : nullptr;
}

bool PhotoBrowser::isLoadingPhoto() const { return spinner_ && spinner_->isAnimating(); }

// The title and arrows are updated even without a view; the rest needs the views and is left to
// the reload in viewDidLoad().
void PhotoBrowser::showCurrentPhoto() {
    updateControls();
    if (!isViewLoaded() || !page_) return;
    // Raised for photos that need no load too, so that an earlier page's pending load cannot
    // replace them.
    const std::uint64_t serial = ++loadSerial_;
    spinner_->stopAnimating();
    failureLabel_->setHidden(true);
    auto source = dataSource_.lock();
    std::optional<PhotoBrowserPhoto> photo;
    if (source && index_ < count_) photo = source->photoBrowserPhotoAtIndex(*this, index_);
    // A missing photo leaves the page blank without the failure text; a ready image needs no load.
    if (!photo || photo->image) {
        displayImage(photo ? photo->image : nullptr);
        return;
    }
    // Done even when there is no placeholder, as it clears the previous page's photo.
    displayImage(photo->placeholder);
    // The weak reference keeps a slow load from holding the browser alive. It is empty unless a
    // shared_ptr owns the browser, and the answer is then ignored. The placeholder is captured to
    // tell a failure that leaves a picture on screen from one that needs the text.
    auto loaded = [weak = std::weak_ptr<Responder>(weak_from_this()), serial,
                   placeholder = photo->placeholder](std::shared_ptr<const Image> image) {
        auto self = std::static_pointer_cast<PhotoBrowser>(weak.lock());
        if (!self || self->loadSerial_ != serial) return;   // gone, or on another photo by now
        self->spinner_->stopAnimating();
        if (image) self->displayImage(std::move(image));
        else if (!placeholder) self->displayFailure();
    };
    if (imageLoader_) {
        // Started before the loader is called: a loader that answers at once stops the spinner
        // inside the call, and a later start would leave it turning.
        spinner_->startAnimating();
        imageLoader_(photo->url, std::move(loaded));
    } else if (photo->url.starts_with(kFileUrlPrefix)) {
        // Read in place and passed to the same callback, so a file that cannot be read ends like
        // any failed load.
        loaded(Image::fromFile(photo->url.substr(kFileUrlPrefix.size())));
    } else {
        loaded(nullptr);
    }
}

void PhotoBrowser::displayImage(std::shared_ptr<const Image> image) {
    photoView_->setImage(std::move(image));
    layoutPhoto();
}

void PhotoBrowser::displayFailure() {
    displayImage(nullptr);
    failureLabel_->setHidden(false);
}

// Rests the photo at the scale that fits (or fills) the page, centred.
void PhotoBrowser::layoutPhoto() {
    if (!page_) return;
    const Size bounds = page_->bounds().size;
    const auto image = photoView_->image();
    const Size size = image ? image->size() : Size();
    // Without a picture or a page size the divisions below have no meaning, so the page is emptied
    // instead.
    if (size.width <= 0 || size.height <= 0 || bounds.width <= 0 || bounds.height <= 0) {
        photoView_->setTransform(AffineTransform());
        photoView_->setFrame(Rect());
        page_->setContentSize({});
        return;
    }
    const double xScale = bounds.width / size.width;
    const double yScale = bounds.height / size.height;
    // A 1000 x 1500 photo on a 320 x 568 page has scales 0.32 and 0.379. It fits at 0.32, as 320 x
    // 480. With filling on, the ratios 0.667 and 0.563 differ by 0.10, within the tolerance, so it
    // rests at 0.379, as 379 x 568.
    double rest = std::min(xScale, yScale);
    if (zoomPhotosToFill_ &&
        std::abs(bounds.width / bounds.height - size.width / size.height) < kFillRatioTolerance) {
        rest = std::max(xScale, yScale);
    }
    // The transform is cleared before the frame is set, because a frame describes the view after
    // its transform; the old scale would otherwise distort the new size.
    photoView_->setTransform(AffineTransform());
    photoView_->setFrame(Rect(0, 0, size.width, size.height));
    photoView_->setTransform(AffineTransform::scale(rest, rest));
    page_->setMaximumZoomScale(rest * kDoubleTapZoom);
    page_->setMinimumZoomScale(rest);
    page_->setZoomScale(rest);
    centrePhoto();
    // Read after centrePhoto(), which sets it. A filling photo overhangs the page and is scrolled
    // to its middle: 379 points on a 320 page gives an offset of about 29.
    const Size content = page_->contentSize();
    page_->setContentOffset({std::max(0.0, (content.width - bounds.width) / 2),
                             std::max(0.0, (content.height - bounds.height) / 2)});
    updateControls();
}

// A photo smaller than the page sits in its middle; a larger one starts at the content's origin.
void PhotoBrowser::centrePhoto() {
    const Size bounds = page_->bounds().size;
    // The frame, unlike the bounds, includes the zoom, so this is the size on screen.
    const Size shown = photoView_->frame().size;
    page_->setContentSize(shown);
    // A 200-point photo on a 320 page is centred at 160, leaving 60 each side; a 400-point one is
    // centred at 200, so its left edge is at 0.
    photoView_->setCenter({std::max(shown.width, bounds.width) / 2, std::max(shown.height, bounds.height) / 2});
}

// Zooming out is a plain layoutPhoto(), which restores scale and offset together.
void PhotoBrowser::toggleZoom(Point where) {
    const double rest = page_->minimumZoomScale();
    if (!photoView_->image()) return;
    if (page_->zoomScale() > rest) {
        layoutPhoto();
        return;
    }
    // The point of the photo under the finger stays under it.
    const Rect before = photoView_->frame();
    const Point onScreen{where.x - page_->contentOffset().x, where.y - page_->contentOffset().y};
    // In the photo's unscaled points; dividing by the resting scale is right because a zoomed-in
    // photo has already returned above.
    const Point inPhoto{(where.x - before.x()) / rest, (where.y - before.y()) / rest};
    const double zoomed = page_->maximumZoomScale();
    page_->setZoomScale(zoomed);
    centrePhoto();
    const Rect after = photoView_->frame();
    const Size bounds = page_->bounds().size;
    const Size content = page_->contentSize();
    // Continuing the 320 x 568 example at rest 0.32: a tap at (100, 144) is photo point (312.5,
    // 312.5). At 0.64 that lies at (200, 200), so the offset becomes (100, 56).
    const double x = after.x() + inPhoto.x * zoomed - onScreen.x;
    const double y = after.y() + inPhoto.y * zoomed - onScreen.y;
    // The inner max keeps the upper limit from going below 0 when the zoomed photo is still
    // smaller than the page, since std::clamp needs ordered limits.
    page_->setContentOffset({std::clamp(x, 0.0, std::max(0.0, content.width - bounds.width)),
                             std::clamp(y, 0.0, std::max(0.0, content.height - bounds.height))});
}

std::shared_ptr<View> PhotoBrowser::viewForZoomingInScrollView(ScrollView&) { return photoView_; }

// Runs before the toolbar exists as well, when only the title can be set. The title counts from 1
// and stays empty for a single photo; an empty list disables both arrows.
void PhotoBrowser::updateControls() {
    setTitle(count_ > 1 ? fmt::format("{} / {}", index_ + 1, count_) : std::string());
    if (!toolbar_) return;
    toolbar_->setHidden(!displayNavArrows_);
    previousButton_->setEnabled(index_ > 0);
    nextButton_->setEnabled(index_ + 1 < count_);
}

}  // namespace platform::ui
