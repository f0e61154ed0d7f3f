#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/PhotoLibrary.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::services {

enum class PickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

inline constexpr const char* kPickerMediaTypeImage = "public.image";
inline constexpr const char* kPickerMediaTypeMovie = "public.movie";

// What a finished pick hands over (the platform's info dictionary).
struct PickedMedia {
    std::string mediaType;                       // kPickerMediaTypeImage or kPickerMediaTypeMovie
    std::optional<media::Bitmap> originalImage;  // photos
    std::optional<media::Bitmap> editedImage;    // photos, when editing is allowed
    std::filesystem::path mediaUrl;              // movies
    std::string assetUrl;                        // picks from the library
    nlohmann::json metadata;                     // camera pictures; null otherwise
};

class PhotoLibraryPicker;

class PhotoLibraryPickerDelegate {
public:
    virtual ~PhotoLibraryPickerDelegate() = default;
    virtual void imagePickerDidFinishPickingMediaWithInfo(PhotoLibraryPicker&, const PickedMedia&) {}
    virtual void imagePickerDidCancel(PhotoLibraryPicker&) {}
};

// The image picker: picks a photo or movie from the photo library or takes one with the camera.
// The camera exists only when the setting "camera.available" is true; the library sources when
// the photo library can be read. A presented picker waits for its answer from the window's UI
// (through onPresent) or a test: pickImage(), pickAsset(), pickMovie() or cancel(). The
// delegate (held weakly) hears on a later main-loop turn, once. A presented picker keeps
// itself alive until answered. Main thread only.
class PhotoLibraryPicker : public std::enable_shared_from_this<PhotoLibraryPicker> {
public:
    static bool isSourceTypeAvailable(PickerSourceType source);
    static std::vector<std::string> availableMediaTypes(PickerSourceType source);
    static std::shared_ptr<PhotoLibraryPicker> create();

    void setSourceType(PickerSourceType source) { source_ = source; }
    PickerSourceType sourceType() const { return source_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    bool allowsEditing() const { return allowsEditing_; }
    void setVideoQuality(std::string quality) { videoQuality_ = std::move(quality); }
    void setDelegate(WeakRef<PhotoLibraryPickerDelegate> delegate) { delegate_ = std::move(delegate); }

    // What the picker offers from the library: the albums of its source (the saved photos
    // only, or every album) with their assets of its media types, in the library's order.
    // Nothing for the camera.
    struct Offer {
        std::string album;
        PhotoAsset asset;
    };
    [[nodiscard]] Result<std::vector<Offer>> offeredAssets() const;

    // False (nothing shown) when the source is not available.
    bool present();
    bool isPresented() const { return presented_; }

    // The user's answers. A picture from the camera (with its metadata) or handed in directly.
    void pickImage(media::Bitmap image, nlohmann::json metadata = nullptr);
    // A library asset: a photo is decoded (an unreadable one cancels the pick), a video handed
    // over by its file.
    void pickAsset(const PhotoAsset& asset);
    void pickMovie(std::filesystem::path movie);
    void cancel();

    // The window's UI shows pickers through this hook. Process-wide, like the picker on screen;
    // ProcessState::resetAll() clears both.
    static void setOnPresent(std::function<void(const std::shared_ptr<PhotoLibraryPicker>&)> hook);
    static std::shared_ptr<PhotoLibraryPicker> presentedPicker();

private:
    PhotoLibraryPicker() = default;
    void finish(std::optional<PickedMedia> media);

    PickerSourceType source_ = PickerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{kPickerMediaTypeImage};
    bool allowsEditing_ = false;
    std::string videoQuality_;
    WeakRef<PhotoLibraryPickerDelegate> delegate_;
    bool presented_ = false;
};

}  // namespace platform::services
