#include "platform/net/HttpClient.h"

#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/LoopLink.h"
#include "platform/foundation/RunLoop.h"
#include "platform/modules/CurlLibrary.h"
#include "platform/net/CurlEngine.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace platform::net {

namespace {

std::atomic<RequestId> gNextRequestId{1};
// Requests of every client started and not yet ended, with their transfers (none for a request
// that could not start). Main thread. Never destroyed: a client dropped at exit still leaves it.
std::map<RequestId, std::shared_ptr<CurlTransfer>>& inFlight() {
    static auto* requests = new std::map<RequestId, std::shared_ptr<CurlTransfer>>;
    return *requests;
}

constexpr std::string_view kAcceptedJsonTypes[] = {
    "application/json", "text/json", "text/javascript", "text/plain", "text/html",
};

// A client without a time-out still arms a timer, this far off, because the timer is what
// ties the request to its run loop: it holds the guard of the link through which the transfer
// thread reaches the loop (LoopLink.h), and a loop that goes away with the request still running
// drops the request from its client's table.
constexpr Duration kNoTimeout = std::chrono::hours(24 * 365 * 50);

// One transfer at a time (HttpClient::setOneTransferAtATime), kept on the main thread: the
// transfers wait their turn in the order their requests started, and the one under way runs to
// its end even when its request is given up, so that the server has each request whole or not at
// all, in that order, and the next begins only once the main loop has heard the end.
struct Turns {
    bool oneAtATime = false;
    std::shared_ptr<LoopLink> link;   // the main loop, where the ends are told
    std::deque<std::shared_ptr<CurlTransfer>> waiting;
    std::shared_ptr<CurlTransfer> underWay;
    bool abandoned = false;   // its request was given up (time-out, cancel)
};

Turns& turns() {
    static Turns& kept = ProcessState::keep("net.turns", new Turns, [](Turns& t) {
        if (t.link) t.link->clear();
        t = Turns{};
    });
    return kept;
}

void beginNextTurn() {
    auto& t = turns();
    if (t.underWay || t.waiting.empty()) return;
    t.underWay = std::move(t.waiting.front());
    t.waiting.pop_front();
    t.abandoned = false;
    CurlEngine::shared().start(t.underWay);
}

// Hands a transfer to the engine, or to its turn.
void startTransfer(std::shared_ptr<CurlTransfer> transfer) {
    auto& t = turns();
    if (!t.oneAtATime) return CurlEngine::shared().start(std::move(transfer));
    // The end is told after the transfer's own completion, even for a request given up.
    transfer->onDone = [done = std::move(transfer->onDone), link = t.link](const std::shared_ptr<CurlTransfer>& ended) {
        if (done) done(ended);
        link->post([ended] {
            auto& t = turns();
            if (t.underWay != ended) return;
            t.underWay.reset();
            beginNextTurn();
        });
    };
    t.waiting.push_back(std::move(transfer));
    beginNextTurn();
}

// The transfer of a request given up: one that waits its turn never begins; the one under way
// runs to its end. Others stop at once.
void stopTransfer(const std::shared_ptr<CurlTransfer>& transfer) {
    auto& t = turns();
    if (t.underWay == transfer) {
        t.abandoned = true;
        return;
    }
    if (auto it = std::find(t.waiting.begin(), t.waiting.end(), transfer); it != t.waiting.end()) {
        t.waiting.erase(it);
        return;
    }
    CurlEngine::shared().cancel(transfer);
}

bool isSuccessStatus(int status) { return status >= 200 && status <= 299; }

Error errorForCurlCode(int code, const std::string& message) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return Error(ErrorCode::Unreachable, message);
    // The request, or some of it, went out: the server may have acted on it.
    case CURLE_GOT_NOTHING:       // the server closed the connection without a reply
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return Error(ErrorCode::NoReply, message);
    case CURLE_OPERATION_TIMEDOUT:
        return Error(ErrorCode::TimedOut, message);
    case CURLE_PARTIAL_FILE:       // the reply stopped before its announced length
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_WEIRD_SERVER_REPLY:
        return Error(ErrorCode::BadReply, message);
    case CURLE_WRITE_ERROR:
        return Error(ErrorCode::IoError, message);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Error(ErrorCode::InvalidArgument, message);
    default:
        return Error(ErrorCode::Unknown, message);
    }
}

// The failure of a finished transfer before its body is looked at: transport, then status.
std::optional<Error> replyError(const CurlTransfer& t) {
    if (t.fileWriteFailed) return Error(ErrorCode::IoError, "could not write " + t.filePath.string());
    if (t.curlCode != CURLE_OK) return errorForCurlCode(t.curlCode, t.curlMessage);
    if (!isSuccessStatus(t.response.status)) {
        return Error(ErrorCode::HttpStatus, "HTTP status " + std::to_string(t.response.status),
                     t.response.status);
    }
    return std::nullopt;
}

// Removes a download's temporary file at once, on the main thread, rather than whenever the
// transfer thread lets go of the transfer: once a failure has been reported the file is gone.
void discardFile(CurlTransfer& t) {
    if (t.filePath.empty() || t.committed) return;
    std::error_code ec;
    std::filesystem::remove(t.filePath, ec);
    t.filePath.clear();
}

bool isAcceptedJsonType(const std::string& type) {
    for (auto accepted : kAcceptedJsonTypes) {
        if (type == accepted) return true;
    }
    return false;
}

// Turns a finished transfer into one call of the success or the failure handler.
using Deliver = std::function<void(CurlTransfer&, const HttpClient::Failure&)>;
// Works on a finished transfer on the transfer thread, before the main thread hears of it.
using Prepare = std::function<void(CurlTransfer&)>;

// Why a finished transfer's body is no JSON reply at all (transport, status, type, emptiness);
// nullopt when it may be one.
std::optional<Error> jsonReplyError(const CurlTransfer& done) {
    if (auto e = replyError(done)) return e;
    const HttpResponse& r = done.response;
    if (!isAcceptedJsonType(r.contentType)) return Error(ErrorCode::BadReply, "unexpected content type \"" + r.contentType + "\"");
    if (r.body.empty()) return Error(ErrorCode::BadReply, "empty reply");
    return std::nullopt;
}

// A JSON reply: decoded on the transfer thread, so that a large reply does not hold the main
// thread (its frames) for as long as decoding takes, and handed on on the main thread.
struct JsonReply {
    Prepare decode;
    Deliver deliver;
};

JsonReply jsonReply(HttpClient::JsonSuccess ok) {
    // Written by the transfer thread before the completion is posted, read after it runs.
    auto decoded = std::make_shared<std::optional<nlohmann::json>>();
    auto decode = [decoded](CurlTransfer& done) {
        if (!jsonReplyError(done)) *decoded = nlohmann::json::parse(done.response.body, nullptr, false);
    };
    auto deliver = [ok = std::move(ok), decoded, decode](CurlTransfer& done, const HttpClient::Failure& failed) {
        if (auto e = jsonReplyError(done)) return failed(*e);
        if (!*decoded) decode(done);
        // Only an object or an array at the top, as the platform's JSON reader accepts by default.
        nlohmann::json json = std::move(**decoded);
        if (json.is_discarded() || !(json.is_object() || json.is_array())) {
            return failed(Error(ErrorCode::BadReply, "reply is not JSON"));
        }
        if (ok) ok(done.response, json);
    };
    return {std::move(decode), std::move(deliver)};
}

HttpClient::Failure orNothing(HttpClient::Failure fail) {
    if (fail) return fail;
    return [](const Error&) {};
}

}  // namespace

// The client's table of requests in flight. It is owned by the client and, while a request is
// pending, also by that request's time-out timer, so dropping the client does not end its
// requests. Main thread only.
struct HttpClient::Impl : std::enable_shared_from_this<HttpClient::Impl> {
    struct Pending {
        std::shared_ptr<CurlTransfer> transfer;   // none for a request that could not start
        RunLoop* loop = nullptr;
        std::shared_ptr<LoopLink> link;
        TimerId timer = 0;
        Deliver deliver;
        Failure fail;
    };

    std::map<RequestId, Pending> pending;

    ~Impl() {
        // Only reached with requests pending when their run loop went away first.
        for (auto& [id, p] : pending) {
            if (p.transfer) stopTransfer(p.transfer);
            inFlight().erase(id);
        }
    }

    RequestId start(std::shared_ptr<CurlTransfer> transfer, Duration timeout, Deliver deliver, Failure fail,
                    Prepare prepare = {}) {
        // libcurl is loaded with the first transfer; without it every request fails, saying why.
        if (auto curl = CurlEngine::library(); !curl) return failLater(curl.error(), std::move(fail));
        const RequestId id = gNextRequestId++;
        RunLoop& loop = RunLoop::main();
        auto link = std::make_shared<LoopLink>(&loop);

        std::weak_ptr<Impl> weak = weak_from_this();
        transfer->onDone = [link, weak, id, prepare = std::move(prepare)](const std::shared_ptr<CurlTransfer>& done) {
            if (prepare) prepare(*done);
            link->post([weak, id, done] {
                if (auto self = weak.lock()) self->complete(id, done);
            });
        };

        auto guard = std::make_shared<LoopLinkGuard>(link, [weak, id] {
            if (auto self = weak.lock()) self->forget(id);
        });
        const Duration delay = timeout > Duration::zero() ? timeout : kNoTimeout;
        TimerId timer = loop.schedule(delay, [self = shared_from_this(), id, guard] { self->timeOut(id); });

        pending.emplace(id, Pending{transfer, &loop, std::move(link), timer, std::move(deliver), std::move(fail)});
        inFlight().emplace(id, transfer);
        startTransfer(std::move(transfer));
        return id;
    }

    // A request that fails before any transfer (a bad destination): it is pending like any
    // other until its failure runs on a later turn, and cancel() still wins over it.
    RequestId failLater(Error error, Failure fail) {
        const RequestId id = gNextRequestId++;
        RunLoop& loop = RunLoop::main();
        pending.emplace(id, Pending{nullptr, &loop, nullptr, 0, nullptr, std::move(fail)});
        inFlight().emplace(id, nullptr);
        loop.post([self = shared_from_this(), id, error = std::move(error)] {
            auto p = self->take(id);
            if (p && p->fail) p->fail(error);
        });
        return id;
    }

    // Ends the request's ties to the loop and the transfer thread; its handlers stay in `p`.
    static void retire(Pending& p) {
        if (p.link) (void)p.link->clear();
        if (p.timer) p.loop->cancel(p.timer);
    }

    std::optional<Pending> take(RequestId id) {
        auto it = pending.find(id);
        if (it == pending.end()) return std::nullopt;
        Pending p = std::move(it->second);
        pending.erase(it);
        inFlight().erase(id);
        return p;
    }

    // The request's loop went away: nothing can run its handlers any more.
    void forget(RequestId id) {
        auto p = take(id);
        if (!p || !p->transfer) return;
        discardFile(*p->transfer);
        stopTransfer(p->transfer);
    }

    void complete(RequestId id, const std::shared_ptr<CurlTransfer>& transfer) {
        auto self = shared_from_this();   // cancelling the timer drops the timer's hold
        auto p = take(id);
        if (!p) return;   // cancelled or timed out first
        retire(*p);
        p->deliver(*transfer, p->fail);
    }

    void timeOut(RequestId id) {
        auto self = shared_from_this();
        auto p = take(id);
        if (!p) return;
        if (p->link) (void)p->link->clear();
        if (p->transfer) {
            discardFile(*p->transfer);
            stopTransfer(p->transfer);
        }
        if (p->fail) p->fail(Error(ErrorCode::TimedOut, "no reply in time"));
    }

    void cancel(RequestId id) {
        auto self = shared_from_this();
        auto p = take(id);
        if (!p) return;
        retire(*p);
        if (p->transfer) {
            discardFile(*p->transfer);
            stopTransfer(p->transfer);
        }
        p->loop->post([fail = std::move(p->fail)] {
            if (fail) fail(Error(ErrorCode::Cancelled, "cancelled"));
        });
    }
};

std::shared_ptr<HttpClient> HttpClient::create(std::string baseUrl) {
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(baseUrl)));
}

HttpClient::Impl& HttpClient::impl() {
    if (!impl_) impl_ = std::make_shared<Impl>();
    return *impl_;
}

namespace {

// A path made only of unreserved characters ("member.php") resolves against a folder URL by
// plain concatenation; anything else goes through libcurl's resolver.
bool isPlainName(std::string_view path) {
    if (path.empty() || path == "." || path == "..") return false;
    for (unsigned char c : path) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '_' || c == '~')) {
            return false;
        }
    }
    return true;
}

// `reference` resolved against `base`; empty when libcurl cannot parse them.
std::string resolveUrl(const std::string& base, const std::string* reference, bool asFolder) {
    auto library = CurlEngine::library();
    if (!library) return {};
    const modules::CurlLibrary& curl = **library;
    CURLU* u = curl.curl_url();
    if (!u) return {};
    std::string result;
    if (curl.curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK) {
        bool ok = true;
        if (asFolder) {
            char* path = nullptr;
            if (curl.curl_url_get(u, CURLUPART_PATH, &path, 0) == CURLUE_OK && path) {
                std::string p = path;
                curl.curl_free(path);
                if (p.empty() || p.back() != '/') ok = curl.curl_url_set(u, CURLUPART_PATH, (p + "/").c_str(), 0) == CURLUE_OK;
            }
            curl.curl_url_set(u, CURLUPART_QUERY, nullptr, 0);
            curl.curl_url_set(u, CURLUPART_FRAGMENT, nullptr, 0);
        }
        // Setting a relative reference on a handle that holds a URL resolves it against that URL.
        if (ok && reference) ok = curl.curl_url_set(u, CURLUPART_URL, reference->c_str(), 0) == CURLUE_OK;
        char* full = nullptr;
        if (ok && curl.curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full) {
            result = full;
            curl.curl_free(full);
        }
    }
    curl.curl_url_cleanup(u);
    return result;
}

}  // namespace

std::string HttpClient::urlFor(const std::string& path) const {
    if (baseUrl_.empty()) return path;
    // The base names a folder, as the platform's session managers treat it: "…/api" and
    // "…/api/" both put "member.php" under "api".
    if (folderBase_.empty()) {
        folderBase_ = resolveUrl(baseUrl_, nullptr, true);
        if (folderBase_.empty()) folderBase_ = baseUrl_.back() == '/' ? baseUrl_ : baseUrl_ + "/";
    }
    if (isPlainName(path)) return folderBase_ + path;
    std::string resolved = resolveUrl(folderBase_, &path, false);
    // Not a URL libcurl can parse: the transfer will report it.
    return resolved.empty() ? folderBase_ + path : resolved;
}

namespace {

// A POST of the form, URL-encoded, to the resolved url.
std::shared_ptr<CurlTransfer> formPostTransfer(std::string url, const Form& form) {
    auto t = std::make_shared<CurlTransfer>();
    t->kind = CurlTransfer::Kind::Post;
    t->url = std::move(url);
    t->body = encodeForm(form);
    t->contentType = "application/x-www-form-urlencoded; charset=utf-8";
    return t;
}

}  // namespace

RequestId HttpClient::postForm(const std::string& path, const Form& form, JsonSuccess ok, Failure fail) {
    auto t = formPostTransfer(urlFor(path), form);
    auto reply = jsonReply(std::move(ok));
    t->freshConnection = freshConnections_;
    return impl().start(std::move(t), timeout_, std::move(reply.deliver), orNothing(std::move(fail)), std::move(reply.decode));
}

RequestId HttpClient::postMultipart(const std::string& path, const Form& form, const std::vector<FilePart>& files,
                                    JsonSuccess ok, Failure fail) {
    auto t = std::make_shared<CurlTransfer>();
    t->kind = CurlTransfer::Kind::Multipart;
    t->url = urlFor(path);
    t->fields = form;
    t->files = files;
    auto reply = jsonReply(std::move(ok));
    t->freshConnection = freshConnections_;
    return impl().start(std::move(t), timeout_, std::move(reply.deliver), orNothing(std::move(fail)), std::move(reply.decode));
}

RequestId HttpClient::postFormRaw(const std::string& path, const Form& form, RawSuccess ok, Failure fail) {
    auto t = formPostTransfer(urlFor(path), form);
    auto deliver = [ok = std::move(ok)](CurlTransfer& done, const Failure& failed) {
        if (auto e = replyError(done)) return failed(*e);
        if (ok) ok(done.response);
    };
    t->freshConnection = freshConnections_;
    return impl().start(std::move(t), timeout_, std::move(deliver), orNothing(std::move(fail)));
}

RequestId HttpClient::fetch(const std::string& url, RawSuccess ok, Failure fail) {
    auto t = std::make_shared<CurlTransfer>();
    t->kind = CurlTransfer::Kind::Get;
    t->url = urlFor(url);
    auto deliver = [ok = std::move(ok)](CurlTransfer& done, const Failure& failed) {
        if (auto e = replyError(done)) return failed(*e);
        if (ok) ok(done.response);
    };
    t->freshConnection = freshConnections_;
    return impl().start(std::move(t), timeout_, std::move(deliver), orNothing(std::move(fail)));
}

RequestId HttpClient::download(const std::string& url, const std::filesystem::path& destination,
                               std::function<void(const std::filesystem::path&)> ok, Failure fail) {
    fail = orNothing(std::move(fail));
    if (destination.filename().empty()) {
        return impl().failLater(Error(ErrorCode::InvalidArgument, "no file name in " + destination.string()),
                                std::move(fail));
    }
    // The bytes go to a hidden file beside the destination, on the same file system, so that
    // the final rename is atomic and a failed transfer never leaves a partial file in place.
    std::filesystem::path dir = destination.parent_path();
    std::string pattern =
        ((dir.empty() ? std::filesystem::path(".") : dir) / ("." + destination.filename().string() + ".partXXXXXX"))
            .string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return impl().failLater(Error(ErrorCode::IoError, "cannot write into " + dir.string()), std::move(fail));
    }
    auto t = std::make_shared<CurlTransfer>();
    t->kind = CurlTransfer::Kind::Get;
    t->url = urlFor(url);
    t->fileDescriptor = fd;
    t->filePath = pattern;
    auto deliver = [ok = std::move(ok), destination](CurlTransfer& done, const Failure& failed) {
        if (auto e = replyError(done)) {
            discardFile(done);
            // A disk that has no room for it is told as every writer's is.
            return failed(done.fileWriteFailed ? files::writeFailure(destination, done.fileWriteErrno) : *e);
        }
        std::error_code ec;
        std::filesystem::rename(done.filePath, destination, ec);
        if (ec) {
            discardFile(done);
            return failed(Error(ErrorCode::IoError, "cannot move the download into " + destination.string()));
        }
        done.committed = true;
        disk::written(destination);
        if (ok) ok(destination);
    };
    t->freshConnection = freshConnections_;
    return impl().start(std::move(t), timeout_, std::move(deliver), std::move(fail));
}

void HttpClient::cancel(RequestId id) {
    if (impl_) impl_->cancel(id);
}

void HttpClient::cancelAll() {
    if (!impl_) return;
    std::vector<RequestId> ids;
    for (const auto& [id, p] : impl_->pending) ids.push_back(id);
    for (RequestId id : ids) impl_->cancel(id);
}

std::size_t HttpClient::pendingCount() const { return impl_ ? impl_->pending.size() : 0; }

std::size_t HttpClient::requestsInFlight() { return inFlight().size(); }

std::vector<HttpClient::Connection> HttpClient::connectionsInFlight() {
    std::vector<Connection> out;
    out.reserve(inFlight().size());
    for (const auto& [id, transfer] : inFlight()) {
        if (!transfer) {
            out.push_back({});
            continue;
        }
        const auto [local, server] = transfer->connection();
        out.push_back({local, server});
    }
    return out;
}

void HttpClient::setOneTransferAtATime(bool one) {
    auto& t = turns();
    if (t.oneAtATime == one) return;
    t.oneAtATime = one;
    if (one) {
        t.link = std::make_shared<LoopLink>(&RunLoop::main());
        return;
    }
    // Those still waiting go at once; the one under way ends as any other.
    t.link->clear();
    t.link.reset();
    t.underWay.reset();
    t.abandoned = false;
    auto waiting = std::move(t.waiting);
    t.waiting.clear();
    for (auto& transfer : waiting) CurlEngine::shared().start(std::move(transfer));
}

HttpClient::TransferUnderWay HttpClient::transferUnderWay() {
    const auto& t = turns();
    if (!t.underWay) return TransferUnderWay::None;
    return t.abandoned ? TransferUnderWay::Abandoned : TransferUnderWay::Awaited;
}

std::string urlEncode(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string encodeForm(const Form& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        if (!out.empty()) out.push_back('&');
        out += urlEncode(name);
        out.push_back('=');
        out += urlEncode(value);
    }
    return out;
}

}  // namespace platform::net
