/*
 * Answers HTTP requests on a loopback port with replies a test has laid out beforehand, and keeps
 * a log of what was asked. A connection's own thread reads a request, logs it, picks a reply by
 * path and mod, waits if the reply is held or delayed, and then answers, cuts the body short or
 * drops the connection. The test's thread and the connection threads meet in one State, under its
 * mutex, with one condition variable to wake the waits. Stopping must end those waits and shut the
 * connections before it joins the threads, which would otherwise block it.
 */
#include "platform/testing/FixtureServer.h"
#include "platform/testing/WaitLimit.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <dirent.h>
#include <list>
#include <mutex>
#include <sys/socket.h>
#include <netinet/in.h>
#include <thread>

namespace platform::testing {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
    // byte above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Cuts the parameters off and lowers the case, so that types compare with ==: "Text/HTML ;
// charset=utf-8" becomes "text/html". The loop removes the space left before the semicolon.
std::string bareType(std::string_view contentType) {
    std::string t = lower(contentType.substr(0, contentType.find(';')));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// Gives -1 for a character that is no hex digit; percentDecode() relies on that to leave a
// malformed escape as it stands.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Gives -1 for a socket that is neither IPv4 nor IPv6, which equals no real port, so
// acceptedSockets() passes over Unix sockets.
int portOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

// The descriptors of this process's connections whose local port is `localPort` (that is, the
// connections our server accepted), optionally only the one from `peerPort`. cpp-httplib keeps
// its sockets to itself; this is how the server drops a connection on purpose.
std::vector<int> acceptedSockets(int localPort, int peerPort = -1) {
    // Without /proc the list is empty, and a drop then shuts nothing.
    std::vector<int> found;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return found;
    while (dirent* e = ::readdir(dir)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        int fd = std::atoi(e->d_name);
        // The listing itself holds a descriptor open, which is in the folder too.
        if (fd == ::dirfd(dir)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        // Fails for descriptors that are not sockets, such as files and pipes. A client in this
        // same process is passed over by the next test: its end has the server's port as its peer,
        // not as its local port.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        if (portOf(local) != localPort) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;   // the listener
        if (peerPort >= 0 && portOf(peer) != peerPort) continue;
        found.push_back(fd);
    }
    ::closedir(dir);
    return found;
}

// One thread per connection, so that idle keep-alive connections and held requests never
// starve new ones (a fixed pool would make later requests wait for keep-alive time-outs).
class ThreadPerConnection final : public httplib::TaskQueue {
public:
    // Joins the threads that have finished before it adds one, so that the list does not grow with
    // every connection of a long run. The flag is shared between the thread and its list entry,
    // and is set once the connection's work has returned.
    void enqueue(std::function<void()> fn) override {
        std::lock_guard l(m_);
        reapLocked();
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back({std::thread([fn = std::move(fn), done] {
                                fn();
                                done->store(true);
                            }),
                            done});
    }

    // Takes the list out under the lock and joins outside it. It blocks until every connection's
    // work has returned, so holds must have been woken and sockets shut by then, as
    // FixtureServer::stop() does.
    void shutdown() override {
        std::list<Worker> all;
        {
            std::lock_guard l(m_);
            all.swap(workers_);
        }
        for (auto& w : all) w.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void reapLocked() {
        for (auto it = workers_.begin(); it != workers_.end();) {
            // A set flag means the work is over, so the join waits only for the thread's last
            // steps and enqueue() is not held up.
            if (it->done->load()) {
                it->thread.join();
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex m_;
    std::list<Worker> workers_;
};

using Key = std::pair<std::string, std::optional<std::string>>;

}  // namespace

FixtureReply FixtureReply::json(std::string body, int status) {
    FixtureReply r;
    r.body = std::move(body);
    r.status = status;
    return r;
}

FixtureReply FixtureReply::text(std::string body, std::string contentType, int status) {
    FixtureReply r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.status = status;
    return r;
}

FixtureReply FixtureReply::withStatus(int status, std::string body, std::string contentType) {
    return text(std::move(body), std::move(contentType), status);
}

FixtureReply FixtureReply::neverAnswer() {
    FixtureReply r;
    r.action = Action::NeverAnswer;
    return r;
}

// Only marks the reply: serve() waits for the release, clears the mark, and then goes on to the
// reply's own delay and action.
FixtureReply FixtureReply::heldUntilReleased(FixtureReply reply) {
    reply.untilReleased = true;
    return reply;
}

// `make` runs on the connection's thread once the request is let go, without the state's lock, so
// it may call the server's methods. When it returns nothing, the request gets a 404.
FixtureReply FixtureReply::madeWhenReleased(std::function<std::optional<FixtureReply>()> make) {
    FixtureReply r;
    r.untilReleased = true;
    r.madeOnRelease = std::move(make);
    return r;
}

FixtureReply FixtureReply::dropConnection() {
    FixtureReply r;
    r.action = Action::DropConnection;
    return r;
}

FixtureReply FixtureReply::cutShort(std::string bodyStart, std::size_t declaredLength, std::string contentType) {
    FixtureReply r;
    r.action = Action::CutShort;
    r.body = std::move(bodyStart);
    // Keeps the declared length above what is sent, whatever the caller passed: 10 bytes declared
    // as 4 are declared as 11, so the client is still left waiting for more.
    r.declaredLength = std::max(declaredLength, r.body.size() + 1);
    r.contentType = std::move(contentType);
    return r;
}

// Body fields win over query fields, and the first of a repeated name wins. A missing field and an
// empty one both give an empty string; hasField() tells them apart.
std::string FixtureRequest::field(std::string_view name) const {
    for (const auto& [k, v] : fields) {
        if (k == name) return v;
    }
    for (const auto& [k, v] : queryFields) {
        if (k == name) return v;
    }
    return {};
}

bool FixtureRequest::hasField(std::string_view name) const {
    auto named = [&](const auto& kv) { return kv.first == name; };
    return std::any_of(fields.begin(), fields.end(), named) ||
           std::any_of(queryFields.begin(), queryFields.end(), named);
}

// Decodes "+" as a space and leaves an incomplete or malformed escape as it is: "a%20b+c%4"
// becomes "a b c%4", as the last "%" has only one digit after it.
std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Splits before it decodes, so an escaped "&" or "=" stays inside its value: "a=1%262&&b" gives a
// = "1&2" and b = "", the empty pair between being skipped. Order and repeated names are kept.
FixtureFields decodeFormFields(std::string_view encoded) {
    FixtureFields out;
    while (!encoded.empty()) {
        auto amp = encoded.find('&');
        std::string_view pair = encoded.substr(0, amp);
        encoded = amp == std::string_view::npos ? std::string_view{} : encoded.substr(amp + 1);
        if (pair.empty()) continue;
        auto eq = pair.find('=');
        if (eq == std::string_view::npos) out.emplace_back(percentDecode(pair), std::string());
        else out.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
    }
    return out;
}

// What the test's thread and the connection threads share. The server and its listener thread are
// not under the mutex, so start(), stop() and isRunning() must not run at the same time as one
// another.
struct FixtureServer::State {
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    std::atomic<int> port{0};

    // Guards the fields below it. It is not recursive: a handler or maker that calls back into the
    // server must run with it unlocked.
    mutable std::mutex m;
    std::condition_variable wake;
    bool stopping = false;
    std::uint64_t releases = 0;   // bumped by releaseHeld()
    // Can be larger than `holding` for a moment: a request let go whose reply is still being made
    // has left that list but counts here until actedOn().
    std::size_t held = 0;
    // The holds under way by number, oldest first, with the client port of each one's
    // connection, and those releaseOneHeld() let go.
    struct Hold {
        std::uint64_t number;
        int clientPort;
    };
    // The number the next hold takes; numbers are not reused, so an entry in `letGo` can mean one
    // hold only.
    std::uint64_t holds = 0;
    std::deque<Hold> holding;
    std::vector<std::uint64_t> letGo;
    std::map<Key, std::deque<FixtureReply>> once;
    std::map<Key, FixtureReply> standing;
    Handler fallback;
    std::vector<FixtureRequest> log;

    FixtureRequest read(const httplib::Request& req, const httplib::ContentReader* reader) {
        FixtureRequest r;
        r.method = req.method;
        r.path = req.path;
        auto q = req.target.find('?');
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        // Names are lowered so that lookups need not mind case; of a repeated header one value
        // remains.
        for (const auto& [name, value] : req.headers) r.headers[lower(name)] = value;
        r.contentType = req.get_header_value("Content-Type");
        r.queryFields = decodeFormFields(r.query);

        // With a reader the library has not filled req.body, so the body has to be read here. A
        // multipart body goes into `fields` and `files`, and `body` stays empty.
        if (reader && req.is_multipart_form_data()) {
            std::vector<httplib::MultipartFormData> parts;
            (*reader)(
                [&](const httplib::MultipartFormData& part) {
                    parts.push_back(part);
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    // The library announces a part before it hands over the part's data, so there
                    // is a last part to append to; the data may come in several pieces.
                    parts.back().content.append(data, length);
                    return true;
                });
            for (auto& p : parts) {
                // A part with neither a file name nor a type is a plain form field; one with
                // either is taken as a file.
                if (p.filename.empty() && p.content_type.empty()) {
                    r.fields.emplace_back(std::move(p.name), std::move(p.content));
                } else {
                    r.files.push_back({std::move(p.name), std::move(p.filename), std::move(p.content_type),
                                       std::move(p.content)});
                }
            }
        } else {
            if (reader) {
                (*reader)([&](const char* data, std::size_t length) {
                    r.body.append(data, length);
                    return true;
                });
            } else {
                r.body = req.body;
            }
            if (bareType(r.contentType) == "application/x-www-form-urlencoded") r.fields = decodeFormFields(r.body);
        }
        return r;
    }

    // Looks first for a one-time reply for the exact mod, then a one-time reply for any mod, then
    // the standing ones in the same order, and last asks the fallback. So a reply queued for the
    // whole path is used before a standing one for "login".
    std::optional<FixtureReply> choose(const FixtureRequest& r) {
        Handler fallbackCopy;
        {
            std::lock_guard l(m);
            const Key exact{r.path, r.mod()};
            const Key anyMod{r.path, std::nullopt};
            for (const Key& k : {exact, anyMod}) {
                auto it = once.find(k);
                if (it != once.end() && !it->second.empty()) {
                    // A one-time reply is moved out and its emptied queue erased, under the lock,
                    // so two requests at once cannot get the same one.
                    FixtureReply reply = std::move(it->second.front());
                    it->second.pop_front();
                    if (it->second.empty()) once.erase(it);
                    return reply;
                }
            }
            for (const Key& k : {exact, anyMod}) {
                auto it = standing.find(k);
                if (it != standing.end()) return it->second;
            }
            fallbackCopy = fallback;
        }
        // Called on a copy after the lock is released, so a fallback may itself queue replies or
        // read the log without a deadlock.
        if (fallbackCopy) return fallbackCopy(r);
        return std::nullopt;
    }

    // How a wait ended. When the server stops and a release come together, Stopped is reported, so
    // the request is dropped rather than answered.
    enum class HoldEnd { TimeUp, Released, Stopped };

    // Waits (real time) until `limit` passes, the server stops or held requests are released.
    // With `countedUntilMade` (a request madeWhenReleased), one let go still counts as held until
    // actedOn(): a test that saw heldCount() drop finds it acted on.
    HoldEnd hold(const httplib::Request& req, std::optional<Duration> limit, bool countedUntilMade = false) {
        std::unique_lock l(m);
        // Taken on entry, so that a release frees only the requests held at that time: one that
        // enters at 3 goes on when the count reaches 4, while one that enters after that waits for
        // 5.
        const std::uint64_t generation = releases;
        const std::uint64_t number = holds++;
        holding.push_back({number, req.remote_port});
        ++held;
        auto released = [&] {
            return stopping || releases != generation || std::find(letGo.begin(), letGo.end(), number) != letGo.end();
        };
        // Stays true for a wait without a limit; wait_for() makes it false when time ran out with
        // nothing released. Both check the condition first, so a hold begun while the server stops
        // ends at once.
        bool cut = true;
        if (limit) cut = wake.wait_for(l, *limit, released);
        else wake.wait(l, released);
        // Both entries go whatever ended the wait; a number left in `letGo` would have no hold to
        // remove it.
        std::erase_if(holding, [number](const Hold& h) { return h.number == number; });
        std::erase(letGo, number);
        const HoldEnd end = !cut ? HoldEnd::TimeUp : stopping ? HoldEnd::Stopped : HoldEnd::Released;
        // A released request counted until made keeps its count here, and the caller must then
        // call actedOn() once, or heldCount() would not get back to zero.
        if (!countedUntilMade || end != HoldEnd::Released) --held;
        return end;
    }
    // A request madeWhenReleased has been acted on: no longer counted as held.
    void actedOn() {
        std::lock_guard l(m);
        --held;
    }

    void drop(const httplib::Request& req, httplib::Response& res) {
        // Shuts the connection down without closing the descriptor, which the library still owns
        // and closes itself. Both ports are matched, so other clients' connections go on.
        for (int fd : acceptedSockets(req.local_port, req.remote_port)) ::shutdown(fd, SHUT_RDWR);
        // Whatever cpp-httplib now tries to write goes nowhere.
        res.status = 500;
    }

    void serve(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
        FixtureRequest request = read(req, reader);
        {
            // Logged before a reply is chosen, so a test can see a request arrive while its answer
            // is still held.
            std::lock_guard l(m);
            log.push_back(request);
        }
        std::optional<FixtureReply> chosen = choose(request);
        if (!chosen) {
            res.status = 404;
            res.set_content("no fixture reply for " + request.path + " mod \"" + request.mod() + "\"", "text/plain");
            return;
        }
        FixtureReply reply = std::move(*chosen);
        // A reply made once its request is let go may be held again on its way.
        while (reply.untilReleased) {
            // Read before the reply is replaced by the one made. A reply that was only held leaves
            // the loop after one wait; a made one is looked at again, as it may be marked as held
            // too.
            const bool madeOnRelease = bool(reply.madeOnRelease);
            if (hold(req, std::nullopt, madeOnRelease) == HoldEnd::Stopped) return drop(req, res);
            reply.untilReleased = false;
            if (!madeOnRelease) break;
            std::optional<FixtureReply> made = reply.madeOnRelease();
            // Comes after the maker has returned, so whoever sees heldCount() fall finds the
            // maker's effects in place. The answer itself may not have been sent yet.
            actedOn();
            if (!made) {
                res.status = 404;
                res.set_content("no reply made for " + request.path + " mod \"" + request.mod() + "\"", "text/plain");
                return;
            }
            reply = std::move(*made);
        }
        // A delay is a hold with a limit, so it shows in heldCount() and heldConnections(). Only a
        // delay that runs its full time is answered: a release or a stop during it drops the
        // connection.
        if (reply.delay > Duration::zero() && hold(req, reply.delay) != HoldEnd::TimeUp) return drop(req, res);

        switch (reply.action) {
        case FixtureReply::Action::NeverAnswer:
            // How the wait ended makes no difference: released or stopped, the connection is
            // dropped without an answer.
            hold(req, std::nullopt);
            return drop(req, res);
        case FixtureReply::Action::DropConnection:
            return drop(req, res);
        case FixtureReply::Action::CutShort: {
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            // The provider runs after serve() has returned and `reply` is gone, so it must capture
            // its own copy of the bytes.
            std::string start = reply.body;
            res.set_content_provider(reply.declaredLength, reply.contentType,
                                     [start](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset == 0 && !start.empty()) sink.write(start.data(), start.size());
                                         return false;   // ends the connection short of the length
                                     });
            return;
        }
        case FixtureReply::Action::Answer:
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            // cpp-httplib adds "text/plain" to a body without a type; an empty header is as close
            // to "no type" as it lets a reply get.
            if (reply.contentType.empty()) {
                res.set_header("Content-Type", "");
                res.body = std::move(reply.body);
            } else {
                res.set_content(std::move(reply.body), reply.contentType);
            }
            return;
        }
    }
};

FixtureServer::FixtureServer() : state_(std::make_unique<State>()) {}

// The connection threads use the State by reference, so they must have ended before it is freed.
FixtureServer::~FixtureServer() { stop(); }

// Does nothing when already running, even if another port is asked for. Replies and the log
// outlast a stop, so a server started again still has them.
Result<void> FixtureServer::start(int preferredPort) {
    if (isRunning()) return {};
    State& s = *state_;
    {
        std::lock_guard l(s.m);
        // Must be cleared before requests come in, or each hold of a restarted server would end at
        // once as stopped.
        s.stopping = false;
    }
    s.server = std::make_unique<httplib::Server>();
    httplib::Server& server = *s.server;
    // The library takes ownership of the queue it is given.
    server.new_task_queue = [] { return new ThreadPerConnection(); };
    server.set_keep_alive_max_count(1'000'000);
    // Headers and body go out in separate writes; without this they wait on delayed ACKs.
    server.set_tcp_nodelay(true);
    // GET is served without a body reader, and the other methods with one, which makes read()
    // collect their body. The signature of the handler is what selects this in the library.
    auto plain = [&s](const httplib::Request& req, httplib::Response& res) { s.serve(req, res, nullptr); };
    auto withBody = [&s](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        s.serve(req, res, &reader);
    };
    server.Get(".*", plain);
    server.Post(".*", withBody);
    server.Put(".*", withBody);
    server.Patch(".*", withBody);
    server.Delete(".*", withBody);
    // An exception thrown while serving, from a fallback or a maker for instance, becomes a plain
    // 500.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("fixture server error", "text/plain");
    });

    // Not the library's default SO_REUSEPORT, which would let two servers share a port: a
    // preferred port that another server holds must be refused, not split with it.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // A preferred port that is taken is no failure: the system then picks a free one. Callers must
    // therefore ask port() or url() for the real one.
    int port = preferredPort > 0 && server.bind_to_port("127.0.0.1", preferredPort) ? preferredPort : 0;
    if (port == 0) port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        // Without this, stop() would take the unbound server for a started one.
        s.server.reset();
        return Error(ErrorCode::IoError, "cannot bind a loopback port");
    }
    s.port = port;
    // The reference stays valid for the thread's whole life, as stop() joins the listener before
    // it frees the server.
    s.listener = std::thread([&server] { server.listen_after_bind(); });
    // stop() only takes effect once the accept loop runs.
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (!server.is_running()) {
        stop();
        return Error(ErrorCode::IoError, "the fixture server did not start");
    }
    return {};
}

// May be called again or without a start. The order matters: end the holds, shut the connections,
// stop accepting, join the listener, and only then free the server its threads use.
void FixtureServer::stop() {
    State& s = *state_;
    if (!s.server) return;
    {
        std::lock_guard l(s.m);
        // Set under the lock, so that a hold between checking its condition and going to sleep
        // cannot miss the wake that follows.
        s.stopping = true;
    }
    s.wake.notify_all();
    // Idle keep-alive connections would otherwise hold their threads for seconds.
    for (int fd : acceptedSockets(s.port)) ::shutdown(fd, SHUT_RDWR);
    s.server->stop();
    if (s.listener.joinable()) s.listener.join();
    s.server.reset();
}

bool FixtureServer::isRunning() const { return state_->server && state_->server->is_running(); }

// Is 0 before the first start, and keeps the last port after a stop.
int FixtureServer::port() const { return state_->port; }

std::string FixtureServer::url(std::string_view path) const {
    std::string u = "http://127.0.0.1:" + std::to_string(state_->port);
    if (path.empty() || path.front() != '/') u.push_back('/');
    u.append(path);
    return u;
}

// Replies queued for the same path and mod are used in the order they were added, one request
// each.
void FixtureServer::replyOnce(const std::string& path, const std::string& mod, FixtureReply reply) {
    std::lock_guard l(state_->m);
    state_->once[Key{path, mod}].push_back(std::move(reply));
}

void FixtureServer::replyOnce(const std::string& path, FixtureReply reply) {
    std::lock_guard l(state_->m);
    state_->once[Key{path, std::nullopt}].push_back(std::move(reply));
}

// Replaces the standing reply set before for the same path and mod, and serves any number of
// requests.
void FixtureServer::setReply(const std::string& path, const std::string& mod, FixtureReply reply) {
    std::lock_guard l(state_->m);
    state_->standing[Key{path, mod}] = std::move(reply);
}

void FixtureServer::setReply(const std::string& path, FixtureReply reply) {
    std::lock_guard l(state_->m);
    state_->standing[Key{path, std::nullopt}] = std::move(reply);
}

void FixtureServer::setFallback(Handler handler) {
    std::lock_guard l(state_->m);
    state_->fallback = std::move(handler);
}

// A request that has already been given its reply, held ones included, keeps it, as choose()
// handed it out of these maps.
void FixtureServer::clearReplies() {
    std::lock_guard l(state_->m);
    state_->once.clear();
    state_->standing.clear();
    state_->fallback = nullptr;
}

// Counts replies, not paths: queues of 2 and 1 give 3. Standing replies are left out, as they are
// not used up.
std::size_t FixtureServer::unusedReplyCount() const {
    std::lock_guard l(state_->m);
    std::size_t n = 0;
    for (const auto& [key, queue] : state_->once) n += queue.size();
    return n;
}

// Returns a copy, so the caller can walk it while connection threads go on logging.
std::vector<FixtureRequest> FixtureServer::requests() const {
    std::lock_guard l(state_->m);
    return state_->log;
}

std::vector<FixtureRequest> FixtureServer::requestsTo(std::string_view path) const {
    std::lock_guard l(state_->m);
    std::vector<FixtureRequest> out;
    for (const auto& r : state_->log) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

std::size_t FixtureServer::requestCount() const {
    std::lock_guard l(state_->m);
    return state_->log.size();
}

std::optional<FixtureRequest> FixtureServer::lastRequest() const {
    std::lock_guard l(state_->m);
    if (state_->log.empty()) return std::nullopt;
    return state_->log.back();
}

void FixtureServer::clearRequests() {
    std::lock_guard l(state_->m);
    state_->log.clear();
}

std::size_t FixtureServer::heldCount() const {
    std::lock_guard l(state_->m);
    return state_->held;
}

// The client ports of the connections, oldest hold first, to be matched with a client's own local
// ports.
std::vector<int> FixtureServer::heldConnections() const {
    std::lock_guard l(state_->m);
    std::vector<int> ports;
    for (const State::Hold& h : state_->holding) ports.push_back(h.clientPort);
    return ports;
}

// `index` counts only holds not yet let go, oldest first. With 4, 5 and 6 held and 5 let go but
// its thread not yet awake, index 1 means 6, so quick calls in a row do not pick the same one
// twice.
bool FixtureServer::releaseOneHeld(std::size_t index) {
    {
        std::lock_guard l(state_->m);
        std::vector<std::uint64_t> waiting;
        for (const State::Hold& h : state_->holding) {
            if (std::find(state_->letGo.begin(), state_->letGo.end(), h.number) == state_->letGo.end())
                waiting.push_back(h.number);
        }
        if (index >= waiting.size()) return false;
        state_->letGo.push_back(waiting[index]);
    }
    // All holds share one condition variable, so all are woken; those whose number was not let go
    // sleep again.
    state_->wake.notify_all();
    return true;
}

void FixtureServer::releaseHeld() {
    {
        std::lock_guard l(state_->m);
        // Raising the count ends each hold that began under a lower one, delays included; requests
        // held afterwards wait for the next release.
        ++state_->releases;
    }
    state_->wake.notify_all();
}

}  // namespace platform::testing
