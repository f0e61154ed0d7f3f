#pragma once

#include "platform/foundation/Result.h"
#include "platform/media/ImageCodec.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::services {

// Album types as the platform numbers them (a mask when enumerating).
enum PhotoAlbumType : std::uint32_t {
    kPhotoAlbumLibrary = 1,
    kPhotoAlbumAlbum = 2,
    kPhotoAlbumEvent = 4,
    kPhotoAlbumFaces = 8,
    kPhotoAlbumSavedPhotos = 16,
    kPhotoAlbumPhotoStream = 32,
    kPhotoAlbumAll = 0xFFFFFFFFu,
};

enum class PhotoAssetType { Photo, Video };
enum class PhotoAssetsFilter { AllAssets, AllPhotos, AllVideos };
enum class PhotoAuthorization { NotDetermined, Restricted, Denied, Authorized };

struct PhotoAsset {
    std::string url;               // the asset's URL text, stable across enumerations
    PhotoAssetType type = PhotoAssetType::Photo;
    std::filesystem::path file;
    double scale = 1.0;
    int orientation = 0;           // 0: up

    // The picture at full resolution (a video has none: Unsupported).
    Result<media::Bitmap> fullResolutionImage() const;
};

// One album: a snapshot of its folder taken when the album was enumerated.
class PhotoAlbum {
public:
    PhotoAlbum(std::string name, std::uint32_t type, std::string url, std::vector<PhotoAsset> assets);

    const std::string& name() const { return name_; }
    std::uint32_t type() const { return type_; }
    const std::string& url() const { return url_; }
    void setFilter(PhotoAssetsFilter filter) { filter_ = filter; }
    PhotoAssetsFilter filter() const { return filter_; }
    // Under the current filter.
    std::size_t numberOfAssets() const;
    std::vector<PhotoAsset> assets() const;
    // Stored order (oldest first), or newest first with `reverse`. `each` may set stop.
    void enumerateAssets(bool reverse, const std::function<void(const PhotoAsset&, std::size_t index, bool& stop)>& each) const;

private:
    std::string name_;
    std::uint32_t type_;
    std::string url_;
    std::vector<PhotoAsset> all_;
    PhotoAssetsFilter filter_ = PhotoAssetsFilter::AllAssets;
};

// The photo library: albums from a folder of images ("photos.folder" in the settings, relative
// to $TESSARO_HOME when not absolute). The pictures and videos directly in the folder form the
// saved-photos album, named "相机胶卷" as a Chinese-language phone names it; each subfolder is
// an album of its own. JPEG and PNG files are photos, MP4/MOV/M4V files videos, in file-name
// order; a photo file whose header does not read as a picture the decoders take (damaged, another
// format, too large) is not listed, as a phone's library would not list it. Access is the setting "photos.access"
// ("granted" or "denied"; granted when unset). No access, or a missing folder, reaches the
// failure callback. Writing a picture or video puts a new file into the folder and posts
// kChangedNotification on the default notification centre. Callbacks run on later main-loop
// turns. One shared instance per process, dropped by ProcessState::resetAll(). Main thread only.
class PhotoLibrary {
public:
    static std::shared_ptr<PhotoLibrary> shared();

    static constexpr const char* kChangedNotification = "ALAssetsLibraryChangedNotification";
    static constexpr const char* kUpdatedAssetsKey = "ALAssetLibraryUpdatedAssetsKey";
    static constexpr const char* kUpdatedAssetGroupsKey = "ALAssetLibraryUpdatedAssetGroupsKey";
    static constexpr const char* kDeletedAssetGroupsKey = "ALAssetLibraryDeletedAssetGroupsKey";
    static constexpr const char* kInsertedAssetGroupsKey = "ALAssetLibraryInsertedAssetGroupsKey";

    static PhotoAuthorization authorizationStatus();
    std::filesystem::path folder() const;

    // Each album of the given types, then nullptr once at the end; or `failure` only.
    void enumerateGroups(std::uint32_t types, std::function<void(std::shared_ptr<PhotoAlbum>)> each,
                         std::function<void(const Error&)> failure);
    // The asset for a URL from an enumeration; nullopt when it has gone.
    void assetForUrl(const std::string& url, std::function<void(std::optional<PhotoAsset>)> result,
                     std::function<void(const Error&)> failure);
    // The completion gets the new asset's URL.
    void writeImageToSavedPhotosAlbum(const media::Bitmap& image, const nlohmann::json& metadata,
                                      std::function<void(Result<std::string>)> completion);
    void writeVideoAtPathToSavedPhotosAlbum(const std::filesystem::path& video,
                                            std::function<void(Result<std::string>)> completion);

    // A picture or video arriving from outside the client (as from a computer syncing the
    // device): a copy of `file` under its own name in the saved-photos album; the library's
    // watchers hear of it like a write. Returns the new asset's URL. A name already in the album,
    // or a file that is not a JPEG, PNG or video, is refused. For the scenario runner and tests.
    [[nodiscard]] Result<std::string> importFile(const std::filesystem::path& file);

    // Synchronous forms of the above, for tests and the picker.
    Result<std::vector<std::shared_ptr<PhotoAlbum>>> albums(std::uint32_t types) const;
    Result<std::optional<PhotoAsset>> asset(const std::string& url) const;

private:
    PhotoLibrary() = default;
    Result<std::filesystem::path> usableFolder() const;
    Result<std::string> addFile(const std::string& extension, const std::string& bytes);
    void finishWrite(Result<std::string> url, std::function<void(Result<std::string>)> completion);
    void announceNewAsset(const std::string& url);
};

}  // namespace platform::services
