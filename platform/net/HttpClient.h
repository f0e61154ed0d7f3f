#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

// Form fields in the order they are sent.
using Form = std::vector<std::pair<std::string, std::string>>;

struct FilePart {
    std::string name;       // part name, e.g. "avatarFile"
    std::string fileName;   // e.g. "avatarFile.jpg"
    std::string mimeType;   // e.g. "image/jpeg"
    std::string data;       // the bytes
};

struct HttpResponse {
    int status = 0;
    std::string contentType;   // without parameters, lower case
    std::string body;
    std::map<std::string, std::string> headers;   // lower-case names
};

using RequestId = std::uint64_t;

// An HTTP client bound to a base URL (empty: paths are full URLs), one per request object as
// the platform's session managers are. Transfers run on a worker thread; every completion runs
// on the main run loop, exactly once, success or failure. A JSON reply is accepted when the
// status is 200-299 and the content type is one of application/json, text/json,
// text/javascript, text/plain, text/html and the body parses; anything else (refused,
// timed out, wrong status, wrong type, empty or not JSON) reaches the failure handler.
// Handlers keep what they capture alive until one of them has run. Time-outs (60 s by
// default) are main-loop timers, so a virtual clock drives them. Main thread only.
//
// Failures, by ErrorCode: Unreachable (refused, no route, name not found: the request never
// went out), NoReply (the connection ended, closed or reset, once the request or some of it
// had gone out: the server may have acted on it), TimedOut (the client's time-out passed; the
// request may have gone out), Cancelled (cancel/cancelAll),
// HttpStatus (status outside 200-299, kept in Error::status), BadReply (wrong content type,
// empty, not a JSON object or array, reply cut short), IoError (a download that cannot be
// written), InvalidArgument (a URL that cannot be used). Nothing is retried by the client; the
// transfer library itself sends a request once more, on a new connection, when the kept
// connection it went out on turns out dead, which the server may have acted on: a client whose
// requests must never arrive twice (orders) asks for fresh connections.
//
// The requests in flight belong to the client's table, which each pending request also holds:
// dropping the client does not end them, and their handlers still run. Only http and https
// URLs are fetched, redirects included. One transfer thread serves every client and opens at
// most four connections to a host at once; further requests to it wait their turn (their
// time-outs run meanwhile).
class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    using JsonSuccess = std::function<void(const HttpResponse&, const nlohmann::json&)>;
    using RawSuccess = std::function<void(const HttpResponse&)>;
    using Failure = std::function<void(const Error&)>;

    static std::shared_ptr<HttpClient> create(std::string baseUrl = {});
    virtual ~HttpClient() = default;

    const std::string& baseUrl() const { return baseUrl_; }
    // Applies to requests started afterwards; zero or less means no time-out.
    void setTimeout(Duration d) { timeout_ = d; }
    Duration timeout() const { return timeout_; }
    // Applies to requests started afterwards: each goes out on a connection of its own, made for
    // it and closed after it, so that it is never sent again on another (see above).
    void setFreshConnections(bool fresh) { freshConnections_ = fresh; }

    // application/x-www-form-urlencoded, UTF-8.
    RequestId postForm(const std::string& path, const Form& form, JsonSuccess ok, Failure fail);
    // multipart/form-data with text parts then file parts.
    RequestId postMultipart(const std::string& path, const Form& form, const std::vector<FilePart>& files,
                            JsonSuccess ok, Failure fail);
    // Form POST handing back the raw reply whatever its content type (status 200-299 only).
    RequestId postFormRaw(const std::string& path, const Form& form, RawSuccess ok, Failure fail);
    // GET streamed into `destination`: written to a temporary name beside it and moved into
    // place only when complete (replacing what was there); on any failure the temporary file
    // is removed and `destination` is left as it was. `url` may be relative to the base URL.
    RequestId download(const std::string& url, const std::filesystem::path& destination,
                       std::function<void(const std::filesystem::path&)> ok, Failure fail);

    // GET handing back the reply's bytes whatever their content type (status 200-299 only), kept
    // in memory: for what must show though it cannot be written anywhere. `url` may be relative
    // to the base URL.
    RequestId fetch(const std::string& url, RawSuccess ok, Failure fail);

    // Cancels the transfer; its failure handler runs with ErrorCode::Cancelled on a later turn
    // of the main loop. An id that already completed (or another client's) does nothing.
    void cancel(RequestId id);
    void cancelAll();
    std::size_t pendingCount() const;
    // Requests of all clients that have started and not yet ended (main thread).
    static std::size_t requestsInFlight();
    // The connection each of those went out on, by port (loopback tools tell requests apart by
    // it); zeros for one that has none yet.
    struct Connection {
        int localPort = 0;
        int serverPort = 0;
    };
    static std::vector<Connection> connectionsInFlight();
    // For a tool that replays a run exactly (the monkey): the transfers of requests started from
    // now on run one at a time, in the order started, each begun once the main loop has heard
    // the end of the one before; a transfer under way runs to its end even when its request is
    // given up (its handlers are told at once, as ever). So the server has every request whole,
    // or not at all, in that order, and the handlers run in that order. A transfer the server
    // never ends holds those after it. Main thread; needs RunLoop::main(). Off by default.
    static void setOneTransferAtATime(bool one);
    enum class TransferUnderWay {
        None,
        Awaited,     // its request waits for the reply
        Abandoned,   // its request was given up (time-out, cancel); the next waits for its end
    };
    // The transfer whose turn it is, one at a time.
    static TransferUnderWay transferUnderWay();

    // The full URL for a path: the path resolved against the base URL as a folder
    // ("http://h/api" and "http://h/api/" both give "http://h/api/member.php" for "member.php");
    // a full URL stays as it is.
    std::string urlFor(const std::string& path) const;

protected:
    explicit HttpClient(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}

private:
    struct Impl;
    friend struct Impl;
    Impl& impl();
    std::string baseUrl_;
    mutable std::string folderBase_;   // baseUrl_ normalised as a folder, made on first use
    Duration timeout_ = std::chrono::seconds(60);
    bool freshConnections_ = false;
    std::shared_ptr<Impl> impl_;
};

// Form encoding as sent (exposed for tests and the fixture server).
std::string urlEncode(std::string_view s);
std::string encodeForm(const Form& form);

}  // namespace platform::net
