/*
 * Presents a folder on disk as a photo library: files directly in it make up the saved photos
 * album, and each plainly named subfolder is an album of its own. An asset is known by a URL
 * carrying its path within that folder, which asset() turns back into a file after checking each
 * part. Queries and writes first pass usableFolder(), which reads the settings afresh, and do
 * their disk work on the calling thread. The callbacks of group enumeration, URL lookup and saving
 * are queued on the main run loop instead. A successful write also queues a notification, so
 * watchers know to ask again.
 */
#include "platform/services/PhotoLibrary.h"

#include "platform/foundation/Text.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace platform::services {

namespace {

constexpr const char* kAssetPrefix = "assets-library://asset/asset.";
constexpr const char* kGroupPrefix = "assets-library://group/?id=";
constexpr const char* kSavedPhotosName = "相机胶卷";

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for a negative char, which a byte of a UTF-8
    // name can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Judges by the extension alone, ignoring case, without touching the disk: "a.JPG" is a photo,
// "a.mov" a video, "a.gif" nothing.
std::optional<PhotoAssetType> typeOf(const std::filesystem::path& file) {
    std::string ext = lower(file.extension().string());
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".png") return PhotoAssetType::Photo;
    if (ext == ".mp4" || ext == ".mov" || ext == ".m4v") return PhotoAssetType::Video;
    return std::nullopt;
}

// What the library lists: a video by its name, a photo only when its header reads as a picture
// the decoders take (the header alone: listing a folder of large photos decodes none of them).
std::optional<PhotoAssetType> listedTypeOf(const std::filesystem::path& file) {
    auto type = typeOf(file);
    // Videos and unknown extensions leave here without the file being opened.
    if (type != PhotoAssetType::Photo) return type;
    if (auto probed = media::probeImageFile(file); !probed) {
        logLine("photos", "not listed: " + probed.error().message);
        return std::nullopt;
    }
    return type;
}

// An asset id is "<file>" or "<album>/<file>": plain names only, so a URL can never reach
// outside the photo folder.
bool plainName(const std::string& name) {
    // Refusing a leading dot covers "." and ".." as well as hidden files. An embedded NUL is
    // refused because the system would end the path there, and so open a different file from the
    // one checked.
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string assetUrl(const std::string& id, const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    return kAssetPrefix + ext + "?id=" + net::urlEncode(id) + "&ext=" + ext;
}

// `idPrefix` is empty for the top folder and "<album>/" for a subfolder, so the ids match what
// asset() takes apart. A folder that cannot be listed gives an empty list, not an error.
std::vector<PhotoAsset> assetsIn(const std::filesystem::path& folder, const std::string& idPrefix) {
    std::vector<PhotoAsset> assets;
    auto names = files::list(folder);
    if (!names) return assets;
    for (const auto& name : *names) {
        if (!plainName(name)) continue;
        auto path = folder / name;
        bool isDirectory = false;
        if (!files::exists(path, &isDirectory) || isDirectory) continue;
        auto type = listedTypeOf(path);
        if (!type) continue;
        PhotoAsset asset;
        asset.type = *type;
        asset.file = path;
        asset.url = assetUrl(idPrefix + name, path);
        assets.push_back(std::move(asset));
    }
    return assets;
}

template <typename F>
void later(F&& f) {
    RunLoop::main().post(std::forward<F>(f));
}

}  // namespace

Result<media::Bitmap> PhotoAsset::fullResolutionImage() const {
    // Each call decodes the file again; nothing is kept between calls.
    if (type != PhotoAssetType::Photo) return Error(ErrorCode::Unsupported, "a video has no still image");
    return media::decodeImageFile(file);
}

// The album holds the list it was given, so files added to the folder later show up only in albums
// fetched afterwards.
PhotoAlbum::PhotoAlbum(std::string name, std::uint32_t type, std::string url, std::vector<PhotoAsset> assets)
    : name_(std::move(name)), type_(type), url_(std::move(url)), all_(std::move(assets)) {}

// The filter is applied to a copy on each call and `all_` stays whole, so changing the filter
// brings back assets hidden before.
std::vector<PhotoAsset> PhotoAlbum::assets() const {
    std::vector<PhotoAsset> out;
    for (const auto& a : all_) {
        if (filter_ == PhotoAssetsFilter::AllPhotos && a.type != PhotoAssetType::Photo) continue;
        if (filter_ == PhotoAssetsFilter::AllVideos && a.type != PhotoAssetType::Video) continue;
        out.push_back(a);
    }
    return out;
}

// Counts what the current filter lets through, copying the filtered list to do so; a caller that
// also needs the assets does better to call assets() once.
std::size_t PhotoAlbum::numberOfAssets() const { return assets().size(); }

void PhotoAlbum::enumerateAssets(bool reverse,
                                 const std::function<void(const PhotoAsset&, std::size_t, bool&)>& each) const {
    // One list serves the whole walk, so a callback that changes the filter does not shift the
    // indexes.
    auto list = assets();
    bool stop = false;
    for (std::size_t k = 0; k < list.size() && !stop; ++k) {
        // The index is the position in forward order either way: three assets in reverse arrive as
        // 2, 1, 0. The loop condition keeps an empty list from reaching the unsigned subtraction.
        std::size_t index = reverse ? list.size() - 1 - k : k;
        each(list[index], index, stop);
    }
}

std::shared_ptr<PhotoLibrary> PhotoLibrary::shared() {
    static ProcessInstance<PhotoLibrary> instance("services.photoLibrary",
                                                  [] { return std::shared_ptr<PhotoLibrary>(new PhotoLibrary()); });
    return instance.shared();
}

PhotoAuthorization PhotoLibrary::authorizationStatus() {
    // Any value but "denied" grants access, as does a missing setting.
    return settings::string("photos.access", "granted") == "denied" ? PhotoAuthorization::Denied
                                                                     : PhotoAuthorization::Authorized;
}

std::filesystem::path PhotoLibrary::folder() const {
    std::filesystem::path configured = settings::string("photos.folder");
    // An empty path also counts as relative, so without the first test an unset folder would
    // become the home folder itself instead of being reported by usableFolder().
    if (!configured.empty() && configured.is_relative()) configured = paths::home() / configured;
    return configured;
}

Result<std::filesystem::path> PhotoLibrary::usableFolder() const {
    // Access is checked before the folder, so a denied caller gets PermissionDenied whether or not
    // the folder exists.
    if (authorizationStatus() != PhotoAuthorization::Authorized) {
        return Error(ErrorCode::PermissionDenied, "no access to the photos");
    }
    auto dir = folder();
    bool isDirectory = false;
    if (dir.empty() || !files::exists(dir, &isDirectory) || !isDirectory) {
        return Error(ErrorCode::NotFound, "no photo folder" + (dir.empty() ? std::string() : " at " + dir.string()));
    }
    return dir;
}

// `types` is a bit mask. With both bits set the saved photos come first, then the subfolders in
// listing order; an album without assets is still included.
Result<std::vector<std::shared_ptr<PhotoAlbum>>> PhotoLibrary::albums(std::uint32_t types) const {
    auto dir = usableFolder();
    if (!dir) return dir.error();
    std::vector<std::shared_ptr<PhotoAlbum>> out;
    if (types & kPhotoAlbumSavedPhotos) {
        out.push_back(std::make_shared<PhotoAlbum>(kSavedPhotosName, kPhotoAlbumSavedPhotos,
                                                   std::string(kGroupPrefix) + net::urlEncode(kSavedPhotosName),
                                                   assetsIn(*dir, "")));
    }
    if (types & kPhotoAlbumAlbum) {
        auto names = files::list(*dir);
        // Failing to list the top folder fails the whole call here, while a subfolder that cannot
        // be listed just yields an empty album.
        if (!names) return names.error();
        for (const auto& name : *names) {
            bool isDirectory = false;
            if (!plainName(name) || !files::exists(*dir / name, &isDirectory) || !isDirectory) continue;
            out.push_back(std::make_shared<PhotoAlbum>(name, kPhotoAlbumAlbum, std::string(kGroupPrefix) + net::urlEncode(name),
                                                       assetsIn(*dir / name, name + "/")));
        }
    }
    return out;
}

void PhotoLibrary::enumerateGroups(std::uint32_t types, std::function<void(std::shared_ptr<PhotoAlbum>)> each,
                                   std::function<void(const Error&)> failure) {
    // The scan, photo headers included, is done before this returns; only the callbacks wait for
    // the run loop.
    auto found = albums(types);
    later([found = std::move(found), each = std::move(each), failure = std::move(failure)] {
        if (!found) {
            logLine("photos", "albums unavailable: " + found.error().message);
            if (failure) failure(found.error());
            return;
        }
        if (!each) return;
        for (const auto& album : *found) each(album);
        // A null album marks the end of the enumeration. After a failure it is not sent; `failure`
        // alone is called.
        each(nullptr);
    });
}

// An error means the library cannot be used; an empty optional means the library is usable but the
// URL names no asset in it.
Result<std::optional<PhotoAsset>> PhotoLibrary::asset(const std::string& url) const {
    auto dir = usableFolder();
    if (!dir) return dir.error();
    if (url.rfind(kAssetPrefix, 0) != 0) return std::optional<PhotoAsset>();
    auto q = url.find("?id=");
    if (q == std::string::npos) return std::optional<PhotoAsset>();
    auto idEnd = url.find('&', q + 4);
    auto id = platform::text::percentDecode(std::string_view(url).substr(q + 4, idEnd == std::string::npos ? std::string::npos : idEnd - q - 4));
    if (!id) return std::optional<PhotoAsset>();
    std::filesystem::path file = *dir;
    auto slash = id->find('/');
    if (slash == std::string::npos) {
        if (!plainName(*id)) return std::optional<PhotoAsset>();
        file /= *id;
    } else {
        // Splits at the first slash only: "a/b/c.jpg" leaves the name "b/c.jpg", which plainName()
        // refuses, so ids reach one album deep at most.
        std::string album = id->substr(0, slash), name = id->substr(slash + 1);
        if (!plainName(album) || !plainName(name)) return std::optional<PhotoAsset>();
        file = file / album / name;
    }
    bool isDirectory = false;
    // The extension and existence are tested before listedTypeOf() opens the file, so a URL for a
    // deleted photo is not logged as an unreadable picture.
    if (!typeOf(file) || !files::exists(file, &isDirectory) || isDirectory) return std::optional<PhotoAsset>();
    auto type = listedTypeOf(file);
    if (!type) return std::optional<PhotoAsset>();
    PhotoAsset found;
    found.type = *type;
    found.file = file;
    // The URL is built anew from the id, so it has the same form as in a listing even when the
    // caller's was written differently.
    found.url = assetUrl(*id, file);
    return std::optional<PhotoAsset>(std::move(found));
}

void PhotoLibrary::assetForUrl(const std::string& url, std::function<void(std::optional<PhotoAsset>)> result,
                               std::function<void(const Error&)> failure) {
    auto found = asset(url);
    later([found = std::move(found), result = std::move(result), failure = std::move(failure)] {
        if (!found) {
            if (failure) failure(found.error());
        } else if (result) {
            // An asset that was not found also arrives here, as an empty optional; `failure` is
            // for a library that cannot be used.
            result(*found);
        }
    });
}

Result<std::string> PhotoLibrary::addFile(const std::string& extension, const std::string& bytes) {
    auto dir = usableFolder();
    if (!dir) return dir.error();
    // After the highest number in use, so the new picture is the newest in file-name order.
    int highest = 0;
    if (auto names = files::list(*dir)) {
        for (const auto& existing : *names) {
            int n = 0;
            char dot = 0;
            // The number counts whatever the extension, but a dot must follow it: "IMG_0007.MOV"
            // gives 7, while "IMG_0007_b.JPG" and the five-digit "IMG_10000.JPG" are passed over.
            if (std::sscanf(existing.c_str(), "IMG_%4d%c", &n, &dot) == 2 && dot == '.') highest = std::max(highest, n);
        }
    }
    std::filesystem::path file;
    std::string name;
    // The existence check steps past names the scan did not count: with IMG_9999.JPG and
    // IMG_10000.JPG present, the scan gives 9999, the loop starts at 10000 and settles on 10001.
    for (int n = highest + 1;; ++n) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "IMG_%04d.%s", n, extension.c_str());
        name = buffer;
        file = *dir / name;
        if (!files::exists(file)) break;
    }
    TSR_TRY(files::writeAtomically(file, bytes));
    return assetUrl(name, file);
}

void PhotoLibrary::finishWrite(Result<std::string> url, std::function<void(Result<std::string>)> completion) {
    // The writer hears first; then everyone watching the library.
    later([url, completion = std::move(completion)] {
        if (completion) completion(url);
    });
    // announceNewAsset() queues its own post, which lands behind the completion. A failed write
    // reaches the completion only.
    if (url) announceNewAsset(*url);
}

void PhotoLibrary::announceNewAsset(const std::string& url) {
    // The group named is the saved photos album, because addFile() and importFile() both write
    // directly into the top folder.
    nlohmann::json info = {{kUpdatedAssetsKey, nlohmann::json::array({url})},
                           {kUpdatedAssetGroupsKey, nlohmann::json::array({std::string(kGroupPrefix) + net::urlEncode(kSavedPhotosName)})}};
    later([info] { NotificationCenter::defaultCenter().post(kChangedNotification, nullptr, info); });
}

// Keeps the file's own name, unlike addFile(), and so refuses a name already taken instead of
// replacing that file. The result is returned directly, with only the announcement queued.
Result<std::string> PhotoLibrary::importFile(const std::filesystem::path& file) {
    auto dir = usableFolder();
    if (!dir) return dir.error();
    const std::string name = file.filename().string();
    if (!plainName(name) || !typeOf(file)) return Error(ErrorCode::InvalidArgument, "not a photo or video: " + name);
    const auto target = *dir / name;
    if (files::exists(target)) return Error(ErrorCode::InvalidArgument, name + " is already in the library");
    auto bytes = files::read(file);
    if (!bytes) return bytes.error();
    TSR_TRY(files::writeAtomically(target, *bytes));
    const std::string url = assetUrl(name, target);
    announceNewAsset(url);
    return url;
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(const media::Bitmap& image, const nlohmann::json& metadata,
                                                std::function<void(Result<std::string>)> completion) {
    // Starts as the error for an empty picture, so every outcome leaves through finishWrite() and
    // the completion gets one answer.
    Result<std::string> url = Error(ErrorCode::InvalidArgument, "empty picture");
    if (!image.empty()) {
        auto jpeg = media::encodeJpeg(image, 0.9);
        url = jpeg ? addFile("JPG", *jpeg) : Result<std::string>(jpeg.error());
    }
    finishWrite(std::move(url), std::move(completion));
}

void PhotoLibrary::writeVideoAtPathToSavedPhotosAlbum(const std::filesystem::path& video,
                                                      std::function<void(Result<std::string>)> completion) {
    Result<std::string> url = Error(ErrorCode::InvalidArgument, "not a video file");
    if (typeOf(video) == PhotoAssetType::Video) {
        auto bytes = files::read(video);
        // Dropping the first character is sound because typeOf() found a video extension, which
        // begins with a dot. "clip.mov" is stored under the next free number, such as
        // IMG_0008.MOV, and the source file stays where it is.
        std::string ext = video.extension().string().substr(1);
        for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
        url = bytes ? addFile(ext, *bytes) : Result<std::string>(bytes.error());
    }
    finishWrite(std::move(url), std::move(completion));
}

}  // namespace platform::services
