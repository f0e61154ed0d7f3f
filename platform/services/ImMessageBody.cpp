/*
 * Builds message bodies through factories and turns them into JSON and back, for the wire and for
 * the local store. A factory fills the fields its kind uses and leaves the rest at their defaults;
 * toJson leaves out most empty or zero attachment fields, and fromJson puts the same defaults
 * back. A body of an unknown kind is kept as the JSON it came in and written out again unchanged.
 * Image options and a picture still to be encoded live in memory only and are not part of the
 * JSON.
 */
#include "platform/services/ImMessageBody.h"

namespace platform::im {

namespace {

// The range must match ImBodyType. A kind added there also needs this bound raised and a case in
// toJson, or its bodies take the path for unknown kinds.
bool isKnown(int type) { return type >= 1 && type <= 6; }

// Turns a stored number back into a state. 0 (Downloading) comes back as Pending, and so does a
// number outside the enum.
ImDownloadStatus statusFrom(int n) {
    switch (n) {
    case 1: return ImDownloadStatus::Downloaded;
    case 2: return ImDownloadStatus::Failed;
    // A download that was running when the store was closed never finished.
    default: return ImDownloadStatus::Pending;
    }
}

}  // namespace

std::shared_ptr<ImMessageBody> ImMessageBody::text(std::string text) {
    // The constructor is private, so std::make_shared cannot reach it and the factories use new.
    std::shared_ptr<ImMessageBody> b(new ImMessageBody(ImBodyType::Text));
    b->text_ = std::move(text);
    return b;
}

std::shared_ptr<ImMessageBody> ImMessageBody::image(media::Bitmap picture, std::string displayName,
                                                    std::shared_ptr<const ImImageOptions> options) {
    std::shared_ptr<ImMessageBody> b(new ImMessageBody(ImBodyType::Image));
    b->displayName_ = std::move(displayName);
    // Read before the picture is moved into pendingPicture_ below.
    b->size_ = {double(picture.width), double(picture.height)};
    b->imageOptions_ = std::move(options);
    b->pendingPicture_ = std::make_shared<const media::Bitmap>(std::move(picture));
    return b;
}

std::shared_ptr<ImMessageBody> ImMessageBody::imageFile(std::filesystem::path file, std::string displayName,
                                                        ImSize size) {
    std::shared_ptr<ImMessageBody> b(new ImMessageBody(ImBodyType::Image));
    b->displayName_ = std::move(displayName);
    b->localPath_ = file.string();
    b->size_ = size;
    return b;
}

std::shared_ptr<ImMessageBody> ImMessageBody::voice(std::filesystem::path file, int durationSeconds,
                                                    std::string displayName) {
    std::shared_ptr<ImMessageBody> b(new ImMessageBody(ImBodyType::Voice));
    b->localPath_ = file.string();
    b->duration_ = durationSeconds;
    b->displayName_ = std::move(displayName);
    return b;
}

std::shared_ptr<ImMessageBody> ImMessageBody::video(std::filesystem::path file, std::string displayName) {
    std::shared_ptr<ImMessageBody> b(new ImMessageBody(ImBodyType::Video));
    b->localPath_ = file.string();
    b->displayName_ = std::move(displayName);
    return b;
}

std::shared_ptr<ImMessageBody> ImMessageBody::location(double latitude, double longitude, std::string address) {
    std::shared_ptr<ImMessageBody> b(new ImMessageBody(ImBodyType::Location));
    b->latitude_ = latitude;
    b->longitude_ = longitude;
    b->address_ = std::move(address);
    return b;
}

std::shared_ptr<ImMessageBody> ImMessageBody::command(std::string action) {
    std::shared_ptr<ImMessageBody> b(new ImMessageBody(ImBodyType::Command));
    // A command keeps its action in text_, so it shares the "text" key with text bodies and
    // action() reads the same field.
    b->text_ = std::move(action);
    return b;
}

bool ImMessageBody::hasAttachment() const {
    return type_ == ImBodyType::Image || type_ == ImBodyType::Voice || type_ == ImBodyType::Video;
}

nlohmann::json ImMessageBody::toJson(bool forWire) const {
    // forWire has no effect here: the body goes out exactly as fromJson received it.
    if (!isKnown(typeNumber())) return unknown_;
    nlohmann::json j = nlohmann::json::object();
    j["type"] = typeNumber();
    switch (type_) {
    case ImBodyType::Text:
    case ImBodyType::Command:
        j["text"] = text_;
        break;
    case ImBodyType::Location:
        j["lat"] = latitude_;
        j["lng"] = longitude_;
        j["addr"] = address_;
        break;
    case ImBodyType::Image:
    case ImBodyType::Video:
    case ImBodyType::Voice:
        j["name"] = displayName_;
        if (duration_) j["len"] = duration_;
        // Written as a two-element array when either side is set: 640 by 480 gives [640.0, 480.0].
        // A size of 0 by 0 is left out and reads back as 0 by 0.
        if (size_.width || size_.height) j["size"] = {size_.width, size_.height};
        if (thumbnailSize_.width || thumbnailSize_.height) j["thumbSize"] = {thumbnailSize_.width, thumbnailSize_.height};
        if (fileLength_) j["bytes"] = fileLength_;
        if (!remotePath_.empty()) j["remote"] = remotePath_;
        if (!thumbnailRemotePath_.empty()) j["thumbRemote"] = thumbnailRemotePath_;
        if (!forWire) {
            if (!localPath_.empty()) j["local"] = localPath_;
            if (!thumbnailLocalPath_.empty()) j["thumbLocal"] = thumbnailLocalPath_;
            j["status"] = static_cast<int>(attachmentStatus_);
            j["thumbStatus"] = static_cast<int>(thumbnailStatus_);
        }
        break;
    }
    return j;
}

Result<std::shared_ptr<ImMessageBody>> ImMessageBody::fromJson(const nlohmann::json& j) {
    // contains must come before the lookups, because operator[] on a const object requires the key
    // to exist.
    if (!j.is_object() || !j.contains("type") || !j["type"].is_number_integer())
        return Error(ErrorCode::BadReply, "message body without a type");
    try {
        int type = j["type"].get<int>();
        // The enum has int as its fixed underlying type, so it can hold a number without an
        // enumerator: type 42 still gives 42 from typeNumber().
        std::shared_ptr<ImMessageBody> b(new ImMessageBody(static_cast<ImBodyType>(type)));
        if (!isKnown(type)) {
            b->unknown_ = j;
            return b;
        }
        // The lambda can only return a size, so it reports a wrong shape through this flag. A
        // missing key is fine and gives 0 by 0; [640] sets the flag, and a non-number inside a
        // pair throws into the catch below.
        bool badSize = false;
        auto size = [&](const char* key) {
            ImSize s;
            if (j.contains(key)) {
                const auto& a = j.at(key);
                if (a.is_array() && a.size() == 2) s = {a[0].get<double>(), a[1].get<double>()};
                else badSize = true;
            }
            return s;
        };
        // The keys are read whatever the kind is. An absent key gives the default, while one
        // holding the wrong type throws and the whole body is refused.
        b->text_ = j.value("text", std::string());
        b->latitude_ = j.value("lat", 0.0);
        b->longitude_ = j.value("lng", 0.0);
        b->address_ = j.value("addr", std::string());
        b->displayName_ = j.value("name", std::string());
        b->duration_ = j.value("len", 0);
        b->size_ = size("size");
        b->thumbnailSize_ = size("thumbSize");
        b->fileLength_ = j.value("bytes", 0LL);
        b->remotePath_ = j.value("remote", std::string());
        b->thumbnailRemotePath_ = j.value("thumbRemote", std::string());
        b->localPath_ = j.value("local", std::string());
        b->thumbnailLocalPath_ = j.value("thumbLocal", std::string());
        // Without a status key the field keeps its initial Downloaded. That is the case for JSON
        // made with forWire, which carries no states.
        if (j.contains("status")) b->attachmentStatus_ = statusFrom(j.at("status").get<int>());
        if (j.contains("thumbStatus")) b->thumbnailStatus_ = statusFrom(j.at("thumbStatus").get<int>());
        if (badSize) return Error(ErrorCode::BadReply, "damaged message body: size");
        return b;
    } catch (const nlohmann::json::exception& e) {
        return Error(ErrorCode::BadReply, std::string("damaged message body: ") + e.what());
    }
}

}  // namespace platform::im
