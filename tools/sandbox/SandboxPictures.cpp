#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Paths.h"
#include "platform/media/ImageCodec.h"

#include <string_view>

// The pictures the sandbox hands out and serves: members' avatars, the mall's goods, merchants'
// logos and banners, drawn once by resources/images/sources/sandbox_pictures.py into
// <fixtures>/pictures; and the addresses of its fixture replies, which name the real site.

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;

namespace {

// The fixture replies are written as the real server sends them, with addresses on its site.
constexpr std::string_view kFixtureSite = "https://api.tessaro.example/";
constexpr std::string_view kAttachmentFolder = "/data/attachment/";
constexpr const char* kAvatarScript = "/uc_server/avatar.php";
constexpr const char* kNoAvatarPicture = "/uc_server/images/noavatar_client.gif";
constexpr double kJpegQuality = 0.9;

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::optional<FixtureReply> pictureFile(const std::filesystem::path& file, const char* type = "image/png") {
    auto bytes = file.empty() ? platform::Result<std::string>(platform::Error(platform::ErrorCode::NotFound))
                              : platform::files::read(file);
    if (!bytes) return std::nullopt;
    return FixtureReply::text(std::move(*bytes), type);
}

// The site's picture for a member without an avatar.
std::optional<FixtureReply> noAvatar() {
    return pictureFile(platform::bundle::pathForResource("user_default_avatar@2x", "png"));
}

}  // namespace

std::string SandboxServer::onOwnSite(std::string text) const { return replaceAll(std::move(text), kFixtureSite, url("/")); }

std::filesystem::path SandboxServer::picturesFolder() const { return options_.fixtures / "pictures"; }

std::string SandboxServer::avatarUrlOf(const std::string& userId) const {
    if (!isToken(userId) || !platform::files::exists(picturesFolder() / "avatars" / (userId + ".png"))) return {};
    return url(std::string(kAvatarScript) + "?uid=" + userId + "&size=middle");
}

std::string SandboxServer::noAvatarUrl() const { return url(kNoAvatarPicture); }

void SandboxServer::addPictureRoutes() {
    // Avatars members uploaded with their profile.
    handlers_.addRoute("/avatars/", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        const std::string id = between(r.path, "/avatars/", ".jpg");
        if (id.empty()) return std::nullopt;
        return pictureFile(options_.folder / "avatars" / (id + ".jpg"), "image/jpeg");
    });
    handlers_.addRoute(kNoAvatarPicture, [](const FixtureRequest&) { return noAvatar(); });
    // A member's drawn avatar, any size; one without a picture gets the "no avatar" picture.
    handlers_.addRoute(kAvatarScript, [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        const std::string uid = r.field("uid");
        if (isToken(uid)) {
            if (auto picture = pictureFile(picturesFolder() / "avatars" / (uid + ".png"))) return picture;
        }
        return noAvatar();
    });
    // "/data/attachment/<folder>/<name>.jpg" (or .png): the picture drawn for it, as asked.
    handlers_.addRoute(std::string(kAttachmentFolder), [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        std::string rest = r.path.substr(kAttachmentFolder.size());
        const bool jpeg = rest.ends_with(".jpg");
        if (!jpeg && !rest.ends_with(".png")) return std::nullopt;
        rest.resize(rest.size() - 4);
        std::filesystem::path file = picturesFolder() / "attachment";
        for (std::size_t from = 0; from <= rest.size();) {
            const auto slash = std::min(rest.find('/', from), rest.size());
            const std::string part = rest.substr(from, slash - from);
            if (!isToken(part)) return std::nullopt;
            file /= slash == rest.size() ? part + ".png" : part;
            from = slash + 1;
        }
        auto png = pictureFile(file);
        if (!png || !jpeg) return png;
        auto bitmap = platform::media::decodeImage(png->body);
        auto encoded = bitmap ? platform::media::encodeJpeg(*bitmap, kJpegQuality) : platform::Result<std::string>(bitmap.error());
        if (!encoded) return std::nullopt;
        return FixtureReply::text(std::move(*encoded), "image/jpeg");
    });
}

}  // namespace sandbox
