#pragma once

#include "platform/foundation/Result.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/ImImageOptions.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace platform::im {

// The kind of a message body, numbered as the chat reads them. A body of a kind this client
// does not know keeps its number and passes through untouched.
enum class ImBodyType : int {
    Text = 1,
    Image = 2,
    Video = 3,
    Location = 4,
    Voice = 5,
    Command = 6,
};

// State of an attachment or a thumbnail on this device.
enum class ImDownloadStatus : int {
    Downloading = 0,
    Downloaded = 1,
    Failed = 2,
    Pending = 3,   // received, not fetched yet
};

struct ImSize {
    double width = 0;
    double height = 0;
    bool operator==(const ImSize&) const = default;
};

// One body of a message: text, picture, voice, video, location or command. Made by the factories
// below and handed to ImMessage::create; the client fills the paths and states as it sends,
// receives and downloads. The voice body is also what playback is given (its localPath and
// duration). Main thread only.
class ImMessageBody final {
public:
    static std::shared_ptr<ImMessageBody> text(std::string text);
    // A picture to send: encoded as JPEG with the options' quality (default 0.6) when the
    // message is sent, with a thumbnail of at most kThumbnailSide pixels a side.
    static std::shared_ptr<ImMessageBody> image(media::Bitmap picture, std::string displayName,
                                                std::shared_ptr<const ImImageOptions> options = nullptr);
    // A picture already encoded in a file; `size` is its pixel size. No thumbnail is made.
    static std::shared_ptr<ImMessageBody> imageFile(std::filesystem::path file, std::string displayName,
                                                    ImSize size = {});
    // A finished recording: the file and its length in whole seconds.
    static std::shared_ptr<ImMessageBody> voice(std::filesystem::path file, int durationSeconds,
                                                std::string displayName = "audio.amr");
    static std::shared_ptr<ImMessageBody> video(std::filesystem::path file, std::string displayName);
    static std::shared_ptr<ImMessageBody> location(double latitude, double longitude, std::string address);
    static std::shared_ptr<ImMessageBody> command(std::string action);

    static constexpr int kThumbnailSide = 200;

    ImBodyType messageBodyType() const { return type_; }
    int typeNumber() const { return static_cast<int>(type_); }
    bool hasAttachment() const;   // image, voice, video

    const std::string& text() const { return text_; }
    const std::string& action() const { return text_; }   // command bodies
    const std::string& displayName() const { return displayName_; }
    const std::string& address() const { return address_; }
    double latitude() const { return latitude_; }
    double longitude() const { return longitude_; }
    int duration() const { return duration_; }
    ImSize size() const { return size_; }
    ImSize thumbnailSize() const { return thumbnailSize_; }
    long long fileLength() const { return fileLength_; }

    // Files on this device; empty until the attachment is here.
    const std::string& localPath() const { return localPath_; }
    const std::string& thumbnailLocalPath() const { return thumbnailLocalPath_; }
    // Addresses on the service; empty until uploaded.
    const std::string& remotePath() const { return remotePath_; }
    const std::string& thumbnailRemotePath() const { return thumbnailRemotePath_; }

    ImDownloadStatus attachmentDownloadStatus() const { return attachmentStatus_; }
    ImDownloadStatus thumbnailDownloadStatus() const { return thumbnailStatus_; }

    const std::shared_ptr<const ImImageOptions>& imageOptions() const { return imageOptions_; }

    // Wire and store form. `forWire` leaves out what is local to this device.
    nlohmann::json toJson(bool forWire) const;
    [[nodiscard]] static Result<std::shared_ptr<ImMessageBody>> fromJson(const nlohmann::json& json);

    // Set by the client as it works the attachment.
    void setLocalPath(std::string p) { localPath_ = std::move(p); }
    void setThumbnailLocalPath(std::string p) { thumbnailLocalPath_ = std::move(p); }
    void setRemotePath(std::string p) { remotePath_ = std::move(p); }
    void setThumbnailRemotePath(std::string p) { thumbnailRemotePath_ = std::move(p); }
    void setAttachmentDownloadStatus(ImDownloadStatus s) { attachmentStatus_ = s; }
    void setThumbnailDownloadStatus(ImDownloadStatus s) { thumbnailStatus_ = s; }
    void setSize(ImSize s) { size_ = s; }
    void setThumbnailSize(ImSize s) { thumbnailSize_ = s; }
    void setFileLength(long long n) { fileLength_ = n; }
    // The picture still to be encoded (image bodies made from a bitmap, before sending).
    const std::shared_ptr<const media::Bitmap>& pendingPicture() const { return pendingPicture_; }
    void clearPendingPicture() { pendingPicture_.reset(); }

private:
    explicit ImMessageBody(ImBodyType type) : type_(type) {}

    ImBodyType type_;
    std::string text_;
    std::string displayName_;
    std::string address_;
    double latitude_ = 0;
    double longitude_ = 0;
    int duration_ = 0;
    ImSize size_;
    ImSize thumbnailSize_;
    long long fileLength_ = 0;
    std::string localPath_;
    std::string thumbnailLocalPath_;
    std::string remotePath_;
    std::string thumbnailRemotePath_;
    ImDownloadStatus attachmentStatus_ = ImDownloadStatus::Downloaded;
    ImDownloadStatus thumbnailStatus_ = ImDownloadStatus::Downloaded;
    std::shared_ptr<const ImImageOptions> imageOptions_;
    std::shared_ptr<const media::Bitmap> pendingPicture_;
    nlohmann::json unknown_;   // the whole body of a kind this client does not know
};

}  // namespace platform::im
