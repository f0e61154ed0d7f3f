#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::testing {

// What the fixture server does with one request.
struct FixtureReply {
    enum class Action {
        Answer,          // status, headers and body as given
        NeverAnswer,     // hold the connection, unanswered, until releaseHeld() or stop()
        DropConnection,  // close the connection without a byte of reply
        CutShort,        // announce `declaredLength` bytes, send `body`, then close
    };

    Action action = Action::Answer;
    int status = 200;
    std::string contentType = "application/json";   // empty: an empty Content-Type header
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t declaredLength = 0;   // CutShort only
    // Real time to wait before acting. For demos and the sandbox; tests use NeverAnswer and the
    // virtual clock instead.
    Duration delay{};
    // Held until releaseHeld(), then acted on as given (stop() drops it instead): lets a test
    // look at the client while its request is out, whatever the machine's speed.
    bool untilReleased = false;
    // With untilReleased: what is done with the request is decided only once it is let go, by
    // calling this (on the server's thread); nullopt then answers 404.
    std::function<std::optional<FixtureReply>()> madeOnRelease;

    static FixtureReply json(std::string body, int status = 200);
    static FixtureReply text(std::string body, std::string contentType = "text/plain", int status = 200);
    static FixtureReply withStatus(int status, std::string body = {}, std::string contentType = "text/html");
    static FixtureReply neverAnswer();
    // `reply`, sent only once releaseHeld() lets it go.
    static FixtureReply heldUntilReleased(FixtureReply reply);
    // The request held before anything is done with it: once releaseHeld() lets it go, `make`
    // says how it is answered (a server that acts on a request late, after later ones). stop()
    // drops it without calling `make`.
    static FixtureReply madeWhenReleased(std::function<std::optional<FixtureReply>()> make);
    static FixtureReply dropConnection();
    static FixtureReply cutShort(std::string bodyStart, std::size_t declaredLength,
                                 std::string contentType = "application/json");
};

struct FixtureFilePart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string data;

    bool operator==(const FixtureFilePart&) const = default;
};

using FixtureFields = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct FixtureRequest {
    std::string method;
    std::string path;                // without the query
    std::string query;               // raw, without "?"
    std::map<std::string, std::string> headers;   // lower-case names
    std::string contentType;         // the header as sent, parameters included
    FixtureFields queryFields;       // decoded, in order
    // The body's form fields, decoded, in order: a URL-encoded body's pairs or a multipart
    // body's text parts.
    FixtureFields fields;
    std::vector<FixtureFilePart> files;   // a multipart body's file parts, in order
    std::string body;                // the raw body (empty for multipart, read as parts)

    // The first value of a body field, else of a query field; empty when absent.
    std::string field(std::string_view name) const;
    bool hasField(std::string_view name) const;
    std::string mod() const { return field("mod"); }
};

// A loopback HTTP server for tests, tools and the sandbox, on cpp-httplib: bound to 127.0.0.1
// on a free port, serving on its own threads from start() to stop().
//
// Replies are scripted per script path ("/api/member.php") and "mod" value (a body, query or
// multipart field): first a queue of one-shot replies for (path, mod), then one for the path
// with any mod, then the standing replies in the same order, then the fallback handler; what
// none of them answers gets a 404. Every request is recorded before it is answered, so a test
// can see a request the server holds. All methods are thread-safe.
class FixtureServer {
public:
    // Answers an unscripted request, or declines with nullopt (the server then sends 404).
    // Runs on a server thread.
    using Handler = std::function<std::optional<FixtureReply>(const FixtureRequest&)>;

    FixtureServer();
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    // Listens on `preferredPort` when it is free, else on any free port.
    Result<void> start(int preferredPort = 0);
    // Releases held requests, closes every connection and joins the server's threads.
    void stop();
    bool isRunning() const;
    int port() const;
    // "http://127.0.0.1:<port>" followed by `path` (which should start with "/").
    std::string url(std::string_view path = "/") const;

    void replyOnce(const std::string& path, const std::string& mod, FixtureReply reply);
    void replyOnce(const std::string& path, FixtureReply reply);          // any mod
    void setReply(const std::string& path, const std::string& mod, FixtureReply reply);
    void setReply(const std::string& path, FixtureReply reply);           // any mod
    void setFallback(Handler handler);
    void clearReplies();
    // One-shot replies not yet used.
    std::size_t unusedReplyCount() const;

    std::vector<FixtureRequest> requests() const;
    std::vector<FixtureRequest> requestsTo(std::string_view path) const;
    std::size_t requestCount() const;
    std::optional<FixtureRequest> lastRequest() const;
    void clearRequests();

    // Requests held by NeverAnswer, heldUntilReleased or a delay right now; one held by
    // madeWhenReleased counts until it has been acted on, after it is let go.
    std::size_t heldCount() const;
    // The client ports of the connections those came on (a client that gave its request up
    // has closed its end; the port stays until the hold ends).
    std::vector<int> heldConnections() const;
    // Lets every held request go: one held until released is answered as scripted, any other
    // ends by dropping its connection.
    void releaseHeld();
    // Lets one held request go, as releaseHeld() does, and no other: the one held longest
    // (`index` 0), the next (1)...; held replies then arrive in the order a test chooses. False
    // when there is no such request.
    bool releaseOneHeld(std::size_t index = 0);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Form helpers the server uses, exposed for tests: "a=1&b=%E7%89%B9" -> {{"a","1"},{"b","特"}};
// "+" reads as a space.
FixtureFields decodeFormFields(std::string_view encoded);
std::string percentDecode(std::string_view s);

}  // namespace platform::testing
