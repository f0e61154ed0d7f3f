/*
 * Puts one photo picker at a time on screen for the whole process and carries its answer to the
 * delegate. present() checks the source, cancels whichever other picker is up, records itself in
 * the shared state and calls the UI hook. The pick methods and cancel() all end in finish(), which
 * takes the picker down and posts the delegate call to the main run loop. An answer given before
 * present(), or after the first answer, is ignored.
 */
#include "platform/services/PhotoLibraryPicker.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <algorithm>

namespace platform::services {

namespace {

// The picker on screen and the UI's hook, for the whole process.
struct Pickers {
    // This strong reference is what keeps a presented picker alive; finish() lets it go.
    std::shared_ptr<PhotoLibraryPicker> presented;
    std::function<void(const std::shared_ptr<PhotoLibraryPicker>&)> onPresent;
};

// The reset function assigns an empty Pickers over the same object, so the reference cached in the
// static stays valid while the picker and the hook are dropped.
Pickers& pickers() {
    static Pickers& kept = ProcessState::keep("services.photoPicker", new Pickers, [](Pickers& p) { p = Pickers{}; });
    return kept;
}

}  // namespace

bool PhotoLibraryPicker::isSourceTypeAvailable(PickerSourceType source) {
    if (source == PickerSourceType::Camera) {
        auto v = settings::value("camera.available");
        // Only a JSON boolean or exactly "true", "YES" or "1" as text can switch the camera on; an
        // unset value, a number or "yes" leaves it off.
        if (v.is_boolean()) return v.get<bool>();
        if (v.is_string()) return v == "true" || v == "YES" || v == "1";
        return false;
    }
    // What counts is that listing the saved photos succeeds, not how many albums come back.
    return PhotoLibrary::shared()->albums(kPhotoAlbumSavedPhotos).has_value();
}

std::vector<std::string> PhotoLibraryPicker::availableMediaTypes(PickerSourceType source) {
    if (!isSourceTypeAvailable(source)) return {};
    return {kPickerMediaTypeImage, kPickerMediaTypeMovie};
}

std::shared_ptr<PhotoLibraryPicker> PhotoLibraryPicker::create() {
    return std::shared_ptr<PhotoLibraryPicker>(new PhotoLibraryPicker());
}

Result<std::vector<PhotoLibraryPicker::Offer>> PhotoLibraryPicker::offeredAssets() const {
    std::vector<Offer> offers;
    if (source_ == PickerSourceType::Camera) return offers;
    const auto types = source_ == PickerSourceType::SavedPhotosAlbum ? kPhotoAlbumSavedPhotos : kPhotoAlbumAll;
    auto albums = PhotoLibrary::shared()->albums(types);
    if (!albums) return albums.error();
    // Types are compared as whole strings, so with the default list of only "public.image" videos
    // are left out.
    auto offered = [&](const PhotoAsset& asset) {
        const char* type = asset.type == PhotoAssetType::Video ? kPickerMediaTypeMovie : kPickerMediaTypeImage;
        return std::find(mediaTypes_.begin(), mediaTypes_.end(), type) != mediaTypes_.end();
    };
    for (const auto& album : *albums)
        for (auto& asset : album->assets())
            if (offered(asset)) offers.push_back({album->name(), std::move(asset)});
    return offers;
}

bool PhotoLibraryPicker::present() {
    // Presenting again while already up succeeds without calling the hook a second time.
    if (presented_) return true;
    if (!isSourceTypeAvailable(source_)) {
        logLine("photos", "picker source not available");
        return false;
    }
    auto& shown = pickers();
    // The earlier picker must be cancelled before the slot is taken: its finish() empties the
    // slot, and its delegate hears of a cancel on a later turn.
    if (shown.presented && shown.presented.get() != this) shown.presented->cancel();
    presented_ = true;
    shown.presented = shared_from_this();
    // Called through a copy, so a hook that replaces itself with setOnPresent() does not destroy
    // the function that is running. Without a hook the picker still counts as presented.
    if (auto hook = shown.onPresent) hook(shown.presented);
    return true;
}

void PhotoLibraryPicker::pickImage(media::Bitmap image, nlohmann::json metadata) {
    if (!presented_) return;
    if (image.empty()) {
        finish(std::nullopt);
        return;
    }
    PickedMedia media;
    media.mediaType = kPickerMediaTypeImage;
    // The edited picture is a plain copy of the original, and it has to be made before the
    // original is moved away.
    if (allowsEditing_) media.editedImage = image;
    media.originalImage = std::move(image);
    media.metadata = std::move(metadata);
    finish(std::move(media));
}

void PhotoLibraryPicker::pickAsset(const PhotoAsset& asset) {
    if (!presented_) return;
    PickedMedia media;
    media.assetUrl = asset.url;
    if (asset.type == PhotoAssetType::Video) {
        media.mediaType = kPickerMediaTypeMovie;
        media.mediaUrl = asset.file;
    } else {
        auto image = asset.fullResolutionImage();
        if (!image) {
            logLine("photos", "picked photo unreadable: " + image.error().message);
            finish(std::nullopt);
            return;
        }
        media.mediaType = kPickerMediaTypeImage;
        if (allowsEditing_) media.editedImage = *image;
        media.originalImage = std::move(*image);
    }
    finish(std::move(media));
}

void PhotoLibraryPicker::pickMovie(std::filesystem::path movie) {
    if (!presented_) return;
    PickedMedia media;
    media.mediaType = kPickerMediaTypeMovie;
    media.mediaUrl = std::move(movie);
    finish(std::move(media));
}

void PhotoLibraryPicker::cancel() { finish(std::nullopt); }

// Common end of every answer, where nullopt means cancelled. Clearing presented_ first makes a
// second answer return at the check above it and lets the picker be presented again.
void PhotoLibraryPicker::finish(std::optional<PickedMedia> media) {
    if (!presented_) return;
    presented_ = false;
    // The shared slot may hold the last reference, so this one keeps the object alive past the
    // reset and until the posted call has run.
    auto self = shared_from_this();
    if (pickers().presented == self) pickers().presented.reset();
    RunLoop::main().post([self, media = std::move(media)] {
        // The delegate is looked up when the turn runs, so one destroyed in the meantime is simply
        // not called.
        auto delegate = self->delegate_.lock();
        if (!delegate) return;
        if (media) delegate->imagePickerDidFinishPickingMediaWithInfo(*self, *media);
        else delegate->imagePickerDidCancel(*self);
    });
}

void PhotoLibraryPicker::setOnPresent(std::function<void(const std::shared_ptr<PhotoLibraryPicker>&)> hook) {
    pickers().onPresent = std::move(hook);
}

std::shared_ptr<PhotoLibraryPicker> PhotoLibraryPicker::presentedPicker() { return pickers().presented; }

}  // namespace platform::services
